/*
 * Puts samples of the themed widgets on one scrolling page, with fixed texts and no application
 * data behind them. Small helpers each build one group and return it as a widget, and the Gallery
 * constructor stacks these under headings in two columns. The first show places the window and
 * raises two sample toasts, which a button on the page can raise again. An environment variable
 * tells whether the page is wanted.
 */
#include "views/gallery.h"

#include "views/theme/looks.h"
#include "views/theme/shadow.h"
#include "views/theme/theme.h"
#include "views/widgets/brand_mark.h"
#include "views/widgets/chip.h"
#include "views/widgets/empty_state.h"
#include "views/widgets/icons.h"
#include "views/widgets/key_caps.h"
#include "views/widgets/menu_section.h"
#include "views/widgets/skeleton.h"
#include "views/widgets/spinner.h"
#include "views/widgets/toast.h"

#include <QActionGroup>
#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QStandardItemModel>
#include <QTableView>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace wisp::views {
namespace {

// A card with the overlay shadow, painted the way the quick bar paints its own.
class ShadowSample : public QWidget {
public:
    // The minimum leaves a card of 304 by 90 once paintEvent has taken off its margins.
    explicit ShadowSample(QWidget* parent) : QWidget(parent) { setMinimumSize(360, 150); }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        // Room around the card for its shadow, most of it below: 28 at the sides, 18 above and 42
        // beneath.
        const QRectF card = QRectF(rect()).adjusted(28, 18, -28, -42);
        paint_overlay_card(p, card, measures::kCardRadius, Theme::instance().scheme());
        p.setPen(Theme::instance().colors().muted);
        p.drawText(card, Qt::AlignCenter, QStringLiteral("Card with the overlay shadow"));
    }
};

QLabel* heading(const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    // Tone and text size are separate looks, so each needs its own call.
    set_look(label, Tone::Muted);
    set_look(label, TextSize::Xs);
    return label;
}

QPushButton* button(const QString& text, Variant variant, bool small, QWidget* parent) {
    auto* b = new QPushButton(text, parent);
    set_variant(b, variant, small);
    return b;
}

// Lays the widgets side by side at their own widths, with the stretch at the end taking up the
// rest. The holder becomes their parent, so callers can pass widgets made without one. The parent
// may be null too, when the row itself is about to be placed in another layout.
QWidget* row(QWidget* parent, std::initializer_list<QWidget*> widgets, int spacing = 8) {
    auto* holder = new QWidget(parent);
    auto* layout = new QHBoxLayout(holder);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(spacing);
    for (QWidget* w : widgets) {
        w->setParent(holder);
        layout->addWidget(w);
    }
    layout->addStretch();
    return holder;
}

// One column for each variant: normal size on top, small in the middle, small and disabled at the
// bottom.
QWidget* buttons(QWidget* parent) {
    auto* box = new QWidget(parent);
    auto* grid = new QGridLayout(box);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(8);
    const std::pair<Variant, const char*> variants[] = {{Variant::Primary, "Primary"},
                                                        {Variant::Secondary, "Secondary"},
                                                        {Variant::Ghost, "Ghost"},
                                                        {Variant::Soft, "Soft"},
                                                        {Variant::Danger, "Danger"}};
    int column = 0;
    for (const auto& [variant, name] : variants) {
        grid->addWidget(button(QString::fromLatin1(name), variant, false, box), 0, column);
        grid->addWidget(button(QString::fromLatin1(name), variant, true, box), 1, column);
        auto* off = button(QString::fromLatin1(name), variant, true, box);
        off->setEnabled(false);
        grid->addWidget(off, 2, column);
        ++column;
    }
    // After the loop column is 5, one past the last variant. That empty column takes the spare
    // width, so the buttons are not pulled apart.
    grid->setColumnStretch(column, 1);
    return box;
}

QWidget* split_and_icons(QWidget* parent) {
    auto* commit = new QPushButton(icon(Icon::Commit), QStringLiteral("Commit 3"));
    set_variant(commit, Variant::Primary);
    // Marks this as the first half of the split button; the arrow button is marked as the end.
    commit->setProperty("segment", QStringLiteral("start"));
    auto* more = new QToolButton;
    more->setIcon(icon(Icon::ChevronDown));
    more->setAccessibleName(QStringLiteral("Commit type and domain"));
    set_variant(more, Variant::Primary);
    more->setProperty("segment", QStringLiteral("end"));
    more->setProperty("iconOnly", true);
    auto* menu = new QMenu(more);
    add_menu_section(menu, QStringLiteral("Type"));
    // An action group is exclusive by default, so choosing Insight unchecks Output. The domains
    // below are in no group, and several can be checked at once.
    auto* types = new QActionGroup(menu);
    for (const char* name : {"Output", "Insight"}) {
        QAction* a = menu->addAction(QString::fromLatin1(name));
        a->setCheckable(true);
        a->setChecked(QLatin1String(name) == QLatin1String("Output"));
        types->addAction(a);
    }
    add_menu_section(menu, QStringLiteral("Domain"));
    for (const char* name : {"Engineering", "Research", "Ops"})
        menu->addAction(QString::fromLatin1(name))->setCheckable(true);
    more->setMenu(menu);
    // A press opens the menu at once, as the arrow has no action of its own.
    more->setPopupMode(QToolButton::InstantPopup);
    // Qt does not look at style sheet selectors again when a dynamic property changes, so both
    // halves are repolished after their properties are set.
    repolish(commit);
    repolish(more);

    // No spacing, so that the two halves touch. The row has no parent yet; the outer row at the
    // end adopts it as a single item.
    auto* split = row(nullptr, {commit, more}, 0);
    auto* stage = new QPushButton(QStringLiteral("Stage"));
    set_variant(stage, Variant::Ghost);
    stage->setToolTip(QStringLiteral("Add to the checklist"));
    auto* unlink = new QToolButton;
    unlink->setIcon(icon(Icon::Cross));
    unlink->setAccessibleName(QStringLiteral("Unlink octo/app#12"));
    set_variant(unlink, Variant::Ghost);
    unlink->setProperty("iconOnly", true);
    repolish(unlink);
    auto* edit = new QToolButton;
    edit->setIcon(icon(Icon::Pencil));
    set_variant(edit, Variant::Secondary, false);
    edit->setProperty("iconOnly", true);
    repolish(edit);
    return row(parent, {split, stage, unlink, edit});
}

QWidget* icon_row(QWidget* parent) {
    auto* holder = new QWidget(parent);
    auto* layout = new QHBoxLayout(holder);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(12);
    // Goes through the enum by number, so it relies on values that run from 0 without gaps and on
    // Cross being the last. An icon added after Cross would not be drawn here.
    for (int i = 0; i <= static_cast<int>(Icon::Cross); ++i) {
        auto* label = new QLabel(holder);
        // The screen's pixel ratio is passed along to keep the icon sharp: at a ratio of 2, 16 by
        // 16 asks for 32 by 32 pixels.
        label->setPixmap(icon(static_cast<Icon>(i)).pixmap(QSize(16, 16), holder->devicePixelRatioF()));
        layout->addWidget(label);
    }
    layout->addStretch();
    return holder;
}

QWidget* chips(QWidget* parent) {
    // The glyph is optional, and just the linked pull request passes one. The chips are made
    // without a parent because row() gives them one.
    auto make = [](Role role, const QString& text, std::optional<Icon> glyph = std::nullopt) {
        auto* chip = new Chip(role);
        chip->set_text(text);
        chip->set_icon(glyph);
        return static_cast<QWidget*>(chip);
    };
    return row(parent,
               {make(Role::Success, QStringLiteral("Online")), make(Role::Accent, QStringLiteral("Syncing")),
                make(Role::Warning, QStringLiteral("3 waiting")),
                make(Role::Danger, QStringLiteral("Sync error")),
                make(Role::Neutral, QStringLiteral("Offline, 3 waiting")),
                make(Role::Neutral, QStringLiteral("Linked pull request octo/app#12"), Icon::PullRequest)});
}

QWidget* fields(QWidget* parent) {
    auto* plain = new QLineEdit;
    plain->setPlaceholderText(QStringLiteral("Plain field"));
    auto* secondary = new QLineEdit;
    set_look(secondary, Field::Secondary);
    secondary->setPlaceholderText(QStringLiteral("Secondary field"));
    auto* group = new QFrame(parent);
    set_look(group, Surface::FieldGroup);
    auto* inner = new QVBoxLayout(group);
    inner->setContentsMargins(12, 8, 12, 8);
    auto* text = new QPlainTextEdit(group);
    // The text area is bare because the group around it carries the field's look, the same pairing
    // as in the composer.
    set_look(text, Field::Bare);
    text->setPlaceholderText(QStringLiteral("What did you just do? Paste a link to attach it."));
    text->setFixedHeight(48);
    inner->addWidget(text);
    auto* box = new QWidget(parent);
    auto* layout = new QVBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    layout->addWidget(row(box, {plain, secondary}));
    layout->addWidget(group);
    auto* check = new QCheckBox(QStringLiteral("Checked"));
    check->setChecked(true);
    auto* unchecked = new QCheckBox(QStringLiteral("Unchecked"));
    auto* muted = new QLabel(QStringLiteral("Muted text"));
    set_look(muted, Tone::Muted);
    auto* danger = new QLabel(QStringLiteral("Danger text"));
    set_look(danger, Tone::Danger);
    set_look(danger, TextSize::Xs);
    layout->addWidget(row(box, {check, unchecked, muted, danger}, 16));
    return box;
}

QWidget* table(QWidget* parent) {
    // setModel does not take ownership, so the model is given the page as its parent and stays
    // alive along with the view.
    auto* model = new QStandardItemModel(3, 3, parent);
    model->setHorizontalHeaderLabels(
        {QStringLiteral("Title"), QStringLiteral("Repository"), QStringLiteral("State")});
    const char* rows[][3] = {{"Fix the login redirect", "northwind/api-gateway", "Open"},
                             {"Cache firm list", "northwind/web-app", "Merged"},
                             {"Dotfiles cleanup", "sam/dotfiles", "Closed"}};
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            model->setItem(r, c, new QStandardItem(QString::fromLatin1(rows[r][c])));
    auto* view = new QTableView(parent);
    view->setModel(model);
    view->verticalHeader()->hide();
    // The first two columns are set to 180 below; the last one fills what is left.
    view->horizontalHeader()->setStretchLastSection(true);
    view->setShowGrid(false);
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    // Selects the second row, "Cache firm list", to show the look of a selection. It needs the
    // model to be set already.
    view->selectRow(1);
    view->setColumnWidth(0, 180);
    view->setColumnWidth(1, 180);
    view->setFixedHeight(140);
    return view;
}

} // namespace

bool Gallery::requested() {
    // Only the exact value 1 counts: an unset variable reads as an empty string, and "true" is
    // refused as well.
    return qEnvironmentVariable("WISP_GALLERY") == QLatin1String("1");
}

Gallery::Gallery(QWidget* parent) : QWidget(parent) {
    setAccessibleName(QStringLiteral("Gallery"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* scroll = new QScrollArea(this);
    // The page follows the width of the window instead of keeping its own size.
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    outer->addWidget(scroll);
    // Made without a parent, as the scroll area takes ownership in setWidget.
    auto* page = new QWidget;
    scroll->setWidget(page);
    auto* columns = new QHBoxLayout(page);
    columns->setContentsMargins(24, 16, 24, 24);
    columns->setSpacing(32);
    auto* left = new QVBoxLayout;
    auto* right = new QVBoxLayout;
    left->setSpacing(8);
    right->setSpacing(8);
    // The spare width is shared 3 to 2. In a window 1180 wide, margins of 48 and a gap of 32 leave
    // 1100, so the columns come to about 660 and 440 if their contents allow it.
    columns->addLayout(left, 3);
    columns->addLayout(right, 2);

    left->addWidget(new BrandMark(page));
    left->addWidget(heading(QStringLiteral("Buttons: normal, small, disabled"), page));
    left->addWidget(buttons(page));
    left->addWidget(heading(QStringLiteral("Split button, ghost, icon-only"), page));
    left->addWidget(split_and_icons(page));
    left->addWidget(heading(QStringLiteral("Status chips"), page));
    left->addWidget(chips(page));
    left->addWidget(heading(QStringLiteral("Fields"), page));
    left->addWidget(fields(page));
    left->addWidget(heading(QStringLiteral("Table"), page));
    left->addWidget(table(page));
    // Keeps the samples at the top when the other column is taller.
    left->addStretch();

    right->addWidget(heading(QStringLiteral("Key caps"), page));
    right->addWidget(row(page, {new KeyCaps(QStringLiteral("Alt+Space")),
                                new KeyCaps(QStringLiteral("CommandOrControl+Shift+L")),
                                new KeyCaps(QStringLiteral("Enter"), KeyCaps::Size::Compact)}));
    right->addWidget(heading(QStringLiteral("Icons"), page));
    right->addWidget(icon_row(page));
    right->addWidget(heading(QStringLiteral("Overlay shadow"), page));
    right->addWidget(new ShadowSample(page));
    right->addWidget(heading(QStringLiteral("Loading"), page));
    auto* skeleton = new Skeleton({{0, 16}, {240, 16}, {160, 16}}, page);
    skeleton->setAccessibleName(QStringLiteral("Loading staged items"));
    right->addWidget(skeleton);
    right->addWidget(row(page, {new Spinner(16)}));
    right->addWidget(heading(QStringLiteral("Empty state"), page));
    right->addWidget(new EmptyState(QStringLiteral("Nothing staged yet. What did you just do?"), page));
    auto* toasts = new QPushButton(QStringLiteral("Show toasts"));
    set_variant(toasts, Variant::Secondary);
    // Raises the same pair as the first show does, so the toasts can be seen again after they have
    // gone.
    connect(toasts, &QPushButton::clicked, this, [this] {
        show_toast(this, ToastKind::Success, QStringLiteral("Committed on this device"),
                   QStringLiteral("1 items will be sent for scoring."));
        show_toast(this, ToastKind::Danger, QStringLiteral("Could not stage item"),
                   QStringLiteral("Try again."));
    });
    right->addWidget(row(page, {toasts}));
    right->addStretch();
}

void Gallery::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Only the first show places the window; hidden and shown again, it stays where the user put
    // it.
    if (m_shown_once)
        return;
    m_shown_once = true;
    // Acts on the top-level window, which need not be the gallery itself.
    window()->resize(1180, 760);
    window()->move(40, 40);
    // Waits until the event loop runs again, after this show event has been handled. With this as
    // the context object, the call is dropped if the gallery is destroyed first.
    QTimer::singleShot(0, this, [this] {
        show_toast(this, ToastKind::Success, QStringLiteral("Committed on this device"),
                   QStringLiteral("1 items will be sent for scoring."));
        show_toast(this, ToastKind::Danger, QStringLiteral("Could not stage item"),
                   QStringLiteral("Try again."));
    });
}

} // namespace wisp::views
