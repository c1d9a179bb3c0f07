/*
 * Builds the text of the Qt style sheet for one scheme by filling a fixed template with colours,
 * text sizes and image paths. values() reads the scheme's tokens, derives the hover, pressed and
 * disabled shades and keys the results by placeholder name; compact() strips the template;
 * build_style_sheet() joins the two in a single pass. Light and dark share the same rules and
 * differ only in the values filled in. The stripped template and the placeholder pattern are made
 * on the first call and kept, while the values and the finished sheet are made anew on each call.
 */
#include "views/theme/style_sheet.h"

#include "views/theme/fonts.h"
#include "views/theme/oklch.h"

#include <QHash>
#include <QRegularExpression>

#include <algorithm>

namespace wisp::views {
namespace {

// Writes a colour in the sheet's rgba() form, with channels from 0 to 255 and alpha from 0 to 1.
// Fixed notation with three decimals keeps exponents out, and QString::number ignores the user's
// locale, so no decimal comma can split the list: white at alpha 0.35 gives
// rgba(255,255,255,0.350).
QString css(const QColor& color) {
    return QStringLiteral("rgba(%1,%2,%3,%4)")
        .arg(color.red())
        .arg(color.green())
        .arg(color.blue())
        .arg(QString::number(color.alphaF(), 'f', 3));
}

// Replaces the alpha, whatever it was, instead of scaling it. The colour comes in by value, so the
// token it was copied from stays unchanged.
QColor alpha(QColor color, double a) {
    color.setAlphaF(static_cast<float>(a));
    return color;
}

// Placeholders ${name} in the sheet below, each a colour, an image path or a text size.
QHash<QString, QString> values(Scheme scheme) {
    const Tokens& t = tokens(scheme);
    // Needed only where the tokens don't settle the matter: the strength of the soft tints and of
    // the selection, and the choice of icon files.
    const bool dark = scheme == Scheme::Dark;
    const auto shade = [&](const QColor& base, double amount) {
        // The amount is the share of the way to the foreground, so one number serves both schemes.
        // For example, a base of lightness 0.9 with a foreground of 0.2 moves at 0.12 to 0.9 - 0.7
        // * 0.12 = 0.816. Alpha is mixed too, so a translucent base also drifts toward the
        // foreground's alpha.
        return css(mix_oklab(base, t.foreground, amount));
    };
    // Hover and pressed fills move a step toward the foreground; the accent moves back toward
    // the background, since it already is the foreground's extreme.
    const auto accent_step = [&](double amount) { return css(mix_oklab(t.accent, t.background, amount)); };
    const SoftColors soft = soft_colors(Role::Accent, scheme);
    // This one pair feeds danger-soft, its hover tint and danger-text, so soft danger buttons,
    // disabled danger buttons and danger labels change together.
    const SoftColors soft_danger = soft_colors(Role::Danger, scheme);
    // Keys must match the names in the sheet and hold only lower-case letters and hyphens. The
    // pattern in build_style_sheet() matches nothing else, so a placeholder with a digit or an
    // underscore would stay in the output as written.
    QHash<QString, QString> v;
    // Text sizes from the application font by the type scale (see fonts.h).
    v[QStringLiteral("text-xs")] = QString::number(rem_to_px(rem::kExtraSmall)) + QStringLiteral("px");
    // The pixel size is worked out during the build and becomes plain text, so a later change of
    // the application font reaches these rules only through a newly built sheet.
    v[QStringLiteral("text-sm")] = QString::number(rem_to_px(rem::kSmall)) + QStringLiteral("px");
    v[QStringLiteral("background")] = css(t.background);
    v[QStringLiteral("foreground")] = css(t.foreground);
    v[QStringLiteral("surface")] = css(t.surface);
    v[QStringLiteral("surface-secondary")] = css(t.surface_secondary);
    v[QStringLiteral("surface-tertiary")] = css(t.surface_tertiary);
    // The fill of what floats above a window: tooltips, menus, combo box lists and dialogs share
    // it.
    v[QStringLiteral("overlay")] = css(t.overlay);
    v[QStringLiteral("muted")] = css(t.muted);
    v[QStringLiteral("scrollbar")] = css(t.scrollbar);
    v[QStringLiteral("scrollbar-hover")] = shade(t.scrollbar, 0.2);
    v[QStringLiteral("default")] = css(t.default_fill);
    // Hover is half the pressed step, so the fill moves the same way twice as a button is pointed
    // at and then pressed. Checked tool buttons use the pressed shade as well, which keeps them
    // apart from a hovered neighbour.
    v[QStringLiteral("default-hover")] = shade(t.default_fill, 0.06);
    v[QStringLiteral("default-pressed")] = shade(t.default_fill, 0.12);
    v[QStringLiteral("default-foreground")] = css(t.default_foreground);
    v[QStringLiteral("accent")] = css(t.accent);
    v[QStringLiteral("accent-hover")] = accent_step(0.12);
    v[QStringLiteral("accent-pressed")] = accent_step(0.22);
    // A disabled primary button fades 60% of the way to the background but keeps the accent's text
    // colour, unlike the other disabled buttons, whose text changes too.
    v[QStringLiteral("accent-disabled")] = accent_step(0.6);
    v[QStringLiteral("accent-foreground")] = css(t.accent_foreground);
    v[QStringLiteral("accent-divider")] = css(alpha(t.accent_foreground, 0.35));
    v[QStringLiteral("soft")] = css(soft.background);
    // Hover and pressed tints are the accent itself at a fixed alpha, so what lies under the
    // button still shows through. Pressed needs the higher alpha of the two to read as the
    // stronger state: 0.24 against 0.18 in dark, 0.3 against 0.22 in light.
    v[QStringLiteral("soft-hover")] = css(alpha(t.accent, dark ? 0.18 : 0.22));
    v[QStringLiteral("soft-pressed")] = css(alpha(t.accent, dark ? 0.24 : 0.3));
    v[QStringLiteral("soft-foreground")] = css(t.accent_soft_foreground);
    // A ghost button has no fill at rest, so the plain default fill is already a visible hover,
    // and pressed needs just a small step beyond it.
    v[QStringLiteral("ghost-hover")] = css(t.default_fill);
    v[QStringLiteral("ghost-pressed")] = shade(t.default_fill, 0.08);
    v[QStringLiteral("danger")] = css(t.danger);
    // The steps have the same size as the accent's, 0.12 and 0.22, but go toward the foreground,
    // where the accent goes toward the background.
    v[QStringLiteral("danger-hover")] = css(mix_oklab(t.danger, t.foreground, 0.12));
    v[QStringLiteral("danger-pressed")] = css(mix_oklab(t.danger, t.foreground, 0.22));
    v[QStringLiteral("danger-foreground")] = css(t.danger_foreground);
    v[QStringLiteral("danger-soft")] = css(soft_danger.background);
    v[QStringLiteral("danger-text")] = css(soft_danger.text);
    // Scales the tint's own alpha, so hover follows whatever strength the soft colours have: 0.15
    // would become 0.24. The cap matters from 0.625 upward, where the product would pass 1, the
    // top of the range setAlphaF() accepts.
    v[QStringLiteral("danger-soft-hover")] =
        css(alpha(soft_danger.background, std::min(1.0, soft_danger.background.alphaF() * 1.6)));
    // Slightly nearer to the background than to the foreground, so disabled text recedes in either
    // scheme. Buttons, fields, menu items and check boxes share it.
    v[QStringLiteral("disabled-text")] = css(mix_oklab(t.foreground, t.background, 0.55));
    v[QStringLiteral("disabled-fill")] = css(alpha(t.default_fill, 0.6));
    // An ordinary button keeps a transparent 2 px border at rest, so focus only has to recolour it
    // and the text does not shift.
    v[QStringLiteral("focus")] = css(t.focus);
    v[QStringLiteral("border")] = css(t.border);
    v[QStringLiteral("segment")] = css(t.segment);
    // One outline for text fields, combo boxes and check boxes; the secondary and bare looks turn
    // it transparent.
    v[QStringLiteral("control-edge")] = css(t.control_edge);
    // A field group is filled with the default fill, which is also the usual ghost hover, so a
    // ghost button on it would show no change. These larger steps, 0.1 and 0.16, set it off from
    // the group.
    v[QStringLiteral("field-group-hover")] = shade(t.default_fill, 0.1);
    v[QStringLiteral("field-group-pressed")] = shade(t.default_fill, 0.16);
    v[QStringLiteral("separator")] = css(t.separator);
    v[QStringLiteral("field-background")] = css(t.field_background);
    v[QStringLiteral("field-hover")] = shade(t.field_background, 0.03);
    // The same colour fills secondary text fields and field groups, so a change here alters both.
    v[QStringLiteral("field-secondary")] = css(t.default_fill);
    v[QStringLiteral("field-secondary-hover")] = shade(t.default_fill, 0.04);
    v[QStringLiteral("field-placeholder")] = css(t.field_placeholder);
    // An opaque mix, not a tint, so selected text and rows look alike whatever they lie on. Dark
    // takes the larger share of the foreground, 0.24 against 0.14.
    v[QStringLiteral("selection")] = css(mix_oklab(t.surface, t.foreground, dark ? 0.24 : 0.14));
    // The mark inside a filled check box must stand out from the accent, which lies at the
    // foreground's end of the scale. So it is black in dark and white in light, the reverse of the
    // menu's check mark below.
    v[QStringLiteral("check-on-accent")] = dark ? QStringLiteral(":/views/theme/check-black.svg")
                                                : QStringLiteral(":/views/theme/check-white.svg");
    // This mark is drawn on a menu's overlay fill, so it goes with the text: white in dark, ink in
    // light.
    v[QStringLiteral("check")] = dark ? QStringLiteral(":/views/theme/check-white.svg")
                                      : QStringLiteral(":/views/theme/check-ink.svg");
    v[QStringLiteral("chevron")] = dark ? QStringLiteral(":/views/theme/chevron-white.svg")
                                        : QStringLiteral(":/views/theme/chevron-ink.svg");
    return v;
}

// Buttons draw a 2 px ring outside their fill (the fill is clipped to the padding box), shown
// only with keyboard focus; the corner radius counts from the ring's outer edge.
const char* const kSheet = R"(
QToolTip {
    background: ${overlay}; color: ${foreground}; border: 1px solid ${border};
    border-radius: 4px; padding: 4px 8px; font-size: ${text-xs};
}

QPushButton, QToolButton {
    border: 2px solid transparent; border-radius: 6px; background-clip: padding;
    padding: 0 14px; min-height: 32px; font-weight: 500;
    background: ${default}; color: ${default-foreground}; outline: none;
}
QPushButton[small="true"], QToolButton[small="true"] { padding: 0 10px; min-height: 28px; }
/* A button that holds a layout of its own (the account button: avatar and two lines of text). */
QPushButton[large="true"] { min-height: 44px; }
QPushButton[iconOnly="true"], QToolButton[iconOnly="true"] { padding: 0; min-width: 32px; }
QPushButton[iconOnly="true"][small="true"], QToolButton[iconOnly="true"][small="true"] { min-width: 28px; }
QPushButton:hover, QToolButton:hover { background: ${default-hover}; }
QPushButton:pressed, QToolButton:pressed, QToolButton:checked { background: ${default-pressed}; }
QPushButton:disabled, QToolButton:disabled { background: ${disabled-fill}; color: ${disabled-text}; }
QPushButton:focus, QToolButton:focus { border-color: ${focus}; }
QPushButton::menu-indicator, QToolButton::menu-indicator { image: none; width: 0; }
QToolButton[popupMode="1"] { padding-right: 14px; }
/* The file chooser's tool buttons (back, up, new folder, the two views) hold an icon alone. */
QFileDialog QToolButton { padding: 0; min-width: 28px; min-height: 28px; }
/* A line edit's own icons (a leading action) are tool buttons too: not sized or filled as ours. */
QLineEdit QToolButton, QLineEdit QToolButton:hover, QLineEdit QToolButton:pressed,
QLineEdit QToolButton:disabled, QLineEdit QToolButton:focus {
    border: none; padding: 0; min-height: 0; min-width: 0; background: transparent;
}

QPushButton[variant="primary"], QToolButton[variant="primary"] {
    background: ${accent}; color: ${accent-foreground};
}
QPushButton[variant="primary"]:hover, QToolButton[variant="primary"]:hover { background: ${accent-hover}; }
QPushButton[variant="primary"]:pressed, QToolButton[variant="primary"]:pressed { background: ${accent-pressed}; }
QPushButton[variant="primary"]:disabled, QToolButton[variant="primary"]:disabled {
    background: ${accent-disabled}; color: ${accent-foreground};
}

QPushButton[variant="ghost"], QToolButton[variant="ghost"] { background: transparent; color: ${foreground}; }
QPushButton[variant="ghost"]:hover, QToolButton[variant="ghost"]:hover { background: ${ghost-hover}; }
QPushButton[variant="ghost"]:pressed, QToolButton[variant="ghost"]:pressed,
QToolButton[variant="ghost"]:checked { background: ${ghost-pressed}; }
QPushButton[variant="ghost"]:disabled, QToolButton[variant="ghost"]:disabled {
    background: transparent; color: ${disabled-text};
}

QPushButton[variant="soft"], QToolButton[variant="soft"] { background: ${soft}; color: ${soft-foreground}; }
QPushButton[variant="soft"]:hover, QToolButton[variant="soft"]:hover { background: ${soft-hover}; }
QPushButton[variant="soft"]:pressed, QToolButton[variant="soft"]:pressed { background: ${soft-pressed}; }
QPushButton[variant="soft"]:disabled, QToolButton[variant="soft"]:disabled {
    background: ${disabled-fill}; color: ${disabled-text};
}

QPushButton[variant="danger"], QToolButton[variant="danger"] {
    background: ${danger}; color: ${danger-foreground};
}
QPushButton[variant="danger"]:hover, QToolButton[variant="danger"]:hover { background: ${danger-hover}; }
QPushButton[variant="danger"]:pressed, QToolButton[variant="danger"]:pressed { background: ${danger-pressed}; }
QPushButton[variant="danger"]:disabled, QToolButton[variant="danger"]:disabled {
    background: ${danger-soft}; color: ${danger-text};
}

/* The soft style in the danger role: a faint danger tint behind danger-coloured text. */
QPushButton[variant="soft"][tone="danger"], QToolButton[variant="soft"][tone="danger"] {
    background: ${danger-soft}; color: ${danger-text};
}
QPushButton[variant="soft"][tone="danger"]:hover, QToolButton[variant="soft"][tone="danger"]:hover {
    background: ${danger-soft-hover};
}

/* The sidebar's page buttons read from the start, like a list. */
QPushButton[nav="true"] { text-align: left; padding-left: 8px; }

QPushButton[segment="start"], QToolButton[segment="start"] {
    border-right-width: 0; border-top-right-radius: 0; border-bottom-right-radius: 0;
}
QPushButton[segment="end"], QToolButton[segment="end"] {
    border-left: 1px solid ${accent-divider}; border-top-left-radius: 0; border-bottom-left-radius: 0;
    padding: 0 6px;
}
/* With the keyboard on one half, its ring closes on the side where the halves meet. */
QPushButton[segment="start"]:focus, QToolButton[segment="start"]:focus {
    border-right-width: 2px; padding-right: 8px;
}
QPushButton[segment="end"]:focus, QToolButton[segment="end"]:focus { border-left: 2px solid ${focus}; }
/* The same group in a right-to-left layout: the start on the right, the divider left of it. */
QPushButton[segment="start"][mirrored="true"], QToolButton[segment="start"][mirrored="true"] {
    border-right-width: 2px; border-top-right-radius: 6px; border-bottom-right-radius: 6px;
    border-left-width: 0; border-top-left-radius: 0; border-bottom-left-radius: 0;
}
QPushButton[segment="end"][mirrored="true"], QToolButton[segment="end"][mirrored="true"] {
    border-left: 2px solid transparent; border-top-left-radius: 6px; border-bottom-left-radius: 6px;
    border-right: 1px solid ${accent-divider}; border-top-right-radius: 0; border-bottom-right-radius: 0;
}
/* Mirrored, the halves meet on the other side, where the ring closes. */
QPushButton[segment="start"][mirrored="true"]:focus, QToolButton[segment="start"][mirrored="true"]:focus {
    border-left-width: 2px; padding-left: 8px;
}
QPushButton[segment="end"][mirrored="true"]:focus, QToolButton[segment="end"][mirrored="true"]:focus {
    border-left: 2px solid ${focus}; border-right: 2px solid ${focus};
}
QPushButton[segment="end"][iconOnly="true"], QToolButton[segment="end"][iconOnly="true"] { padding: 0; }

/* A choice of a segmented switch: the chosen one lifts out of its track in the segment colour. */
QPushButton[choice="true"] { background: transparent; color: ${muted}; }
QPushButton[choice="true"]:hover { background: ${field-group-hover}; color: ${foreground}; }
QPushButton[choice="true"]:checked { background: ${segment}; color: ${foreground}; }

/* Ghost buttons on a field group (Stage, Proof) step further than the group's own fill. */
QFrame[surface="field-group"] QPushButton[variant="ghost"]:hover,
QFrame[surface="field-group"] QToolButton[variant="ghost"]:hover { background: ${field-group-hover}; }
QFrame[surface="field-group"] QPushButton[variant="ghost"]:pressed,
QFrame[surface="field-group"] QToolButton[variant="ghost"]:pressed { background: ${field-group-pressed}; }

/* A rule between parts of a window, in the separator colour (not the frame's own line). */
QFrame[separator="true"] { background: ${separator}; border: none; }

/* A dialog panel painted by its rounded surface: nothing square behind the corners. */
QDialog[overlayPanel="true"] { background: transparent; }

/* Buttons that paint themselves (the icon buttons of rows and headers): none of the sheet's box. */
QToolButton[painted="true"], QToolButton[painted="true"]:hover, QToolButton[painted="true"]:pressed,
QToolButton[painted="true"]:disabled, QToolButton[painted="true"]:focus {
    background: transparent; border: none; padding: 0; min-width: 0; min-height: 0;
}

QFrame[surface="card"] { background: ${surface}; border-radius: 12px; }
QFrame[surface="field-group"] { background: ${field-secondary}; border-radius: 8px; }
QFrame[surface="sidebar"] { background: ${surface}; }
QFrame[surface="header"] { background: transparent; }
QFrame[surface="tooltip"] { background: ${overlay}; border: 1px solid ${border}; border-radius: 4px; }
QFrame[surface="overlay"] { background: ${overlay}; border: 1px solid ${border}; border-radius: 12px; }

/* The composer's proof chips lie on its own surface: nothing of the strip's own behind them. */
QScrollArea[proofStrip="true"], QScrollArea[proofStrip="true"] > QWidget,
QScrollArea[proofStrip="true"] > QWidget > QWidget#wisp-proof-strip { background: transparent; border: none; }
/* A chip's remove button: a small round target inside the chip, not one of the toolbar's buttons. */
QToolButton[chipRemove="true"], QToolButton[chipRemove="true"]:hover, QToolButton[chipRemove="true"]:pressed,
QToolButton[chipRemove="true"]:disabled, QToolButton[chipRemove="true"]:focus {
    background: transparent; border: none; padding: 0; min-width: 0; min-height: 0; border-radius: 6px;
}

QLabel[tone="muted"] { color: ${muted}; }
QLabel[tone="danger"] { color: ${danger-text}; }
QLabel[size="xs"] { font-size: ${text-xs}; }
QLabel[size="sm"] { font-size: ${text-sm}; }

QLineEdit, QPlainTextEdit, QTextEdit, QAbstractSpinBox {
    background: ${field-background}; color: ${foreground}; border: 1px solid ${control-edge};
    border-radius: 4px; selection-background-color: ${selection}; selection-color: ${foreground};
}
QLineEdit, QAbstractSpinBox { padding: 0 8px; min-height: 30px; }
QPlainTextEdit, QTextEdit { padding: 4px; }
QLineEdit:hover, QPlainTextEdit:hover, QTextEdit:hover, QAbstractSpinBox:hover { background: ${field-hover}; }
QLineEdit:focus, QPlainTextEdit:focus, QTextEdit:focus, QAbstractSpinBox:focus { border-color: ${focus}; }
QLineEdit:disabled, QPlainTextEdit:disabled, QTextEdit:disabled, QAbstractSpinBox:disabled { color: ${disabled-text}; }
QLineEdit[field="secondary"], QPlainTextEdit[field="secondary"], QTextEdit[field="secondary"] {
    background: ${field-secondary}; border-color: transparent;
}
QLineEdit[field="secondary"]:hover, QPlainTextEdit[field="secondary"]:hover,
QTextEdit[field="secondary"]:hover { background: ${field-secondary-hover}; }
QLineEdit[field="secondary"]:focus, QPlainTextEdit[field="secondary"]:focus,
QTextEdit[field="secondary"]:focus { border-color: ${focus}; }
QLineEdit[field="bare"], QPlainTextEdit[field="bare"], QTextEdit[field="bare"],
QLineEdit[field="bare"]:hover, QPlainTextEdit[field="bare"]:hover, QTextEdit[field="bare"]:hover,
QLineEdit[field="bare"]:focus, QPlainTextEdit[field="bare"]:focus, QTextEdit[field="bare"]:focus {
    background: transparent; border-color: transparent; padding: 0;
}

QComboBox {
    background: ${field-background}; color: ${foreground}; border: 1px solid ${control-edge};
    border-radius: 4px; padding: 0 8px; min-height: 30px; selection-background-color: ${selection};
}
QComboBox:hover { background: ${field-hover}; }
QComboBox:focus { border-color: ${focus}; }
QComboBox:disabled { color: ${disabled-text}; }
QComboBox::drop-down {
    subcontrol-origin: padding; subcontrol-position: center right; width: 20px; border: none;
}
QComboBox::down-arrow { image: url(${chevron}); width: 16px; height: 16px; }
QComboBox QLineEdit, QComboBox QLineEdit:hover, QComboBox QLineEdit:focus {
    background: transparent; border: none; padding: 0; min-height: 0;
}
QComboBox QAbstractItemView {
    background: ${overlay}; color: ${foreground}; border: 1px solid ${border}; padding: 4px;
    selection-background-color: ${default}; selection-color: ${foreground}; outline: none;
}

QMenu {
    background: ${overlay}; color: ${foreground}; border: 1px solid ${border};
    border-radius: 4px; padding: 4px;
}
QMenu::item { padding: 6px 12px 6px 8px; border-radius: 3px; background: transparent; }
QMenu::item:selected { background: ${default}; color: ${foreground}; }
QMenu::item:disabled { color: ${disabled-text}; }
QMenu::icon { padding-left: 8px; }
QMenu::indicator { width: 16px; height: 16px; padding-left: 6px; }
QMenu::indicator:checked { image: url(${check}); }
QMenu::separator { height: 1px; background: ${separator}; margin: 4px 0; }
QLabel[menuSection="true"] {
    color: ${muted}; font-size: ${text-xs}; font-weight: 500; padding: 6px 8px 2px 8px; background: transparent;
}

QCheckBox { spacing: 8px; color: ${foreground}; }
QCheckBox::indicator {
    width: 14px; height: 14px; border: 1px solid ${control-edge}; border-radius: 4px;
    background: ${field-background};
}
QCheckBox::indicator:hover { border-color: ${foreground}; }
QCheckBox::indicator:focus { border-color: ${focus}; }
QCheckBox::indicator:checked { background: ${accent}; border-color: ${accent}; image: url(${check-on-accent}); }
QCheckBox::indicator:disabled { background: ${disabled-fill}; border-color: ${border}; }
QCheckBox:disabled { color: ${disabled-text}; }

QScrollBar:vertical { background: transparent; width: 8px; margin: 2px; }
QScrollBar:horizontal { background: transparent; height: 8px; margin: 2px; }
QScrollBar::handle { background: ${scrollbar}; border-radius: 2px; }
QScrollBar::handle:hover { background: ${scrollbar-hover}; }
QScrollBar::handle:vertical { min-height: 24px; }
QScrollBar::handle:horizontal { min-width: 24px; }
QScrollBar::add-line, QScrollBar::sub-line { width: 0; height: 0; border: none; background: none; }
QScrollBar::add-page, QScrollBar::sub-page { background: none; }

QTableView, QTreeView, QListView {
    background: ${surface}; color: ${foreground}; border: none; gridline-color: ${separator};
    selection-background-color: ${selection}; selection-color: ${foreground};
    alternate-background-color: ${surface-secondary};
}
QTableView::item { padding: 0 8px; border-bottom: 1px solid ${separator}; }
QTableView::item:hover { background: ${surface-secondary}; }
QTableView::item:selected { background: ${selection}; color: ${foreground}; }
/* A list whose delegate paints hover, focus and the include state itself (the staged list). */
QTableView[paintedRows="true"] { selection-background-color: transparent; }
QTableView[paintedRows="true"]::item, QTableView[paintedRows="true"]::item:selected,
QTableView[paintedRows="true"]::item:hover { background: transparent; border: none; }
QHeaderView { background: transparent; border: none; }
QHeaderView::section {
    background: ${surface-secondary}; color: ${muted}; border: none; padding: 6px 8px;
    font-size: ${text-xs}; font-weight: 500;
}
QHeaderView::section:first { border-top-left-radius: 8px; border-bottom-left-radius: 8px; }
QHeaderView::section:last { border-top-right-radius: 8px; border-bottom-right-radius: 8px; }
QTableCornerButton::section { background: ${surface-secondary}; border: none; }

QDialog { background: ${overlay}; color: ${foreground}; }
)";

// The sheet as Qt reads it: without comments, and without the white space that only lays it out
// for the reader. Qt's parser makes a token of every run of white space and keeps the sheet's
// tokens for the life of the app; those runs were about a quarter of them. What is left is what
// separates words (a space between two selectors, or between two values, stays one space); strings
// and ${name} placeholders are kept as written.
QString compact(QStringView sheet) {
    // The output can't outgrow the input, because a space is written only in place of white space
    // or a comment already skipped. One reservation is therefore enough.
    QString out;
    out.reserve(sheet.size());
    // White space next to these characters carries no meaning and is dropped, except before a
    // colon. Others, such as the > between two selectors, keep one space on each side where the
    // sheet has any.
    const auto joins = [](QChar c) { return c == u'{' || c == u'}' || c == u';' || c == u',' || c == u':'; };
    // Remembers skipped white space until the next character shows whether it matters. A run of
    // any length so becomes one space at most, and white space at the end of the sheet is never
    // written.
    bool space = false;
    bool after_joiner = true; // at the start, as after a rule
    // Each turn takes one comment, one white-space character, or one piece to copy: a single
    // character, a whole string or a whole placeholder. For example, "a , b" becomes "a,b" and
    // "color: red; }" becomes "color:red;}", while "0 14px" keeps its space.
    for (qsizetype i = 0; i < sheet.size(); ++i) {
        const QChar c = sheet[i];
        // Strings are copied whole further down, so a comment opening inside one is never seen
        // here.
        if (c == u'/' && i + 1 < sheet.size() && sheet[i + 1] == u'*') {
            // The search starts after the opening mark, so its star can't also serve as the
            // closing one. `end` is the closing star and end + 1 the slash, which the loop's own
            // increment then passes. An unclosed comment swallows the rest of the sheet.
            const qsizetype end = sheet.indexOf(u"*/", i + 2);
            i = end < 0 ? sheet.size() : end + 1;
            // A comment counts as white space, so the words on either side of it don't run
            // together.
            space = true;
            continue;
        }
        if (c.isSpace()) {
            space = true;
            continue;
        }
        // A space before a colon stays: "A :hover" is not "A:hover".
        if (space && !after_joiner && (c == u':' || !joins(c)))
            out += u' ';
        space = false;
        // One past the end of the piece to copy; a plain character is a piece of length one.
        qsizetype stop = i + 1;
        if (c == u'"' || c == u'\'') {
            // Only the same kind of quote ends the string, so an apostrophe within double quotes
            // is kept as text. If none follows, the rest of the sheet is copied unchanged.
            const qsizetype end = sheet.indexOf(c, i + 1);
            stop = end < 0 ? sheet.size() : end + 1;
        } else if (c == u'$' && i + 1 < sheet.size() && sheet[i + 1] == u'{') {
            // Taken whole, because its braces would otherwise count as those of a rule and the
            // space after it would be lost.
            const qsizetype end = sheet.indexOf(u'}', i + 2);
            stop = end < 0 ? sheet.size() : end + 1;
        }
        out += sheet.mid(i, stop - i);
        // A string or placeholder counts as a word, even though a placeholder ends in a brace:
        // "${focus} 2px" keeps its space.
        after_joiner = stop == i + 1 && joins(c);
        // The loop's increment then lands on `stop`, the first character not yet copied.
        i = stop - 1;
    }
    return out;
}

} // namespace

QString build_style_sheet(Scheme scheme) {
    // Worked out on every call, since the colours depend on the scheme and the text sizes on the
    // font in use.
    const QHash<QString, QString> v = values(scheme);
    // Stripped before the placeholders are filled in, so the result doesn't depend on the scheme
    // and one copy serves both. Being static, it also outlives the views taken of it below.
    static const QString sheet = compact(QString::fromUtf8(kSheet));
    // The first group captures the bare name, which is the key to look up; the braces and the
    // dollar sign belong to the match, so they are replaced as well.
    static const QRegularExpression placeholder(QStringLiteral(R"(\$\{([a-z-]+)\})"));
    QString out;
    // Values tend to be longer than their placeholders: "${focus}" has 8 characters and
    // "rgba(0,0,0,1.000)" 17. The extra quarter saves regrowth, and the string still grows if that
    // is too little.
    out.reserve(sheet.size() + sheet.size() / 4);
    // The start of the text not yet copied, which is the end of the last placeholder.
    qsizetype at = 0;
    // Matches come from left to right in the template, not in the output, so filled-in text is
    // never searched again. In "color:${muted};" the match runs from 6 to 14: "color:" is copied,
    // then the value, and `at` becomes 14.
    for (auto it = placeholder.globalMatch(sheet); it.hasNext();) {
        const auto m = it.next();
        out += QStringView(sheet).mid(at, m.capturedStart() - at);
        // A name missing from the table gives an empty string, so its declaration is left without
        // a value and no error is raised here.
        out += v.value(m.captured(1));
        at = m.capturedEnd();
    }
    // Copies what follows the last placeholder, including the braces that close the final rule.
    // With no placeholder at all, this is the whole sheet.
    out += QStringView(sheet).mid(at);
    return out;
}

} // namespace wisp::views
