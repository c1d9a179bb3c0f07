/*
 * Draws one global shortcut's row and keeps it in step with the shared ShortcutSettings object. A
 * click changes nothing here directly: it calls into the settings, and refresh() reads the state
 * back and redraws the keys, buttons and message line. Between refreshes the row remembers the
 * last display, message, recording flag and keys, so that a screen reader is told of changes and
 * not of each redraw.
 */
#include "views/settings/shortcut_row.h"

#include "client/settings/key_caps.h"
#include "client/settings/shortcut_settings.h"
#include "views/settings/texts.h"
#include "views/theme/looks.h"
#include "views/theme/theme.h"
#include "views/widgets/accessible_roles.h"
#include "views/widgets/announcer.h"
#include "views/widgets/key_caps.h"

#include <QAccessible>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QStringList>
#include <QVBoxLayout>

#include <algorithm>

namespace wisp::views {
namespace {

// Stack indexes of m_keys. They must match the order in which the constructor adds the two pages.
enum KeyPage { kCapsPage, kPressPage };

} // namespace

// `row` indexes kShortcutRows without a range check, and the same number names this shortcut in
// each call to the settings. The settings are held by reference, so they must exist for as long as
// the row is refreshed or clicked.
ShortcutRow::ShortcutRow(client::ShortcutSettings& settings, int row, QWidget* parent)
    : QWidget(parent), m_settings(settings), m_row(row) {
    const auto& shortcut = client::kShortcutRows[static_cast<std::size_t>(row)];
    m_label = ui_text(shortcut.label);

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 12, 0, 12);
    outer->setSpacing(6);
    auto* line = new QHBoxLayout;
    line->setSpacing(12);

    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    auto* label = new QLabel(m_label, this);
    QFont medium = label->font();
    medium.setWeight(QFont::Medium);
    label->setFont(medium);
    texts->addWidget(label);
    auto* description = new QLabel(ui_text(shortcut.description), this);
    set_look(description, Tone::Muted);
    set_look(description, TextSize::Sm);
    description->setWordWrap(true);
    texts->addWidget(description);
    // The stretch gives spare width to the texts and keeps the keys and buttons at the far end.
    line->addLayout(texts, 1);

    m_keys = new QStackedWidget(this);
    m_keys->setMinimumWidth(144);
    m_keys->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    auto* caps_box = new QWidget(m_keys);
    auto* caps_layout = new QHBoxLayout(caps_box);
    caps_layout->setContentsMargins(0, 0, 0, 0);
    // Pushes the caps to the right edge, where the prompt on the other page is aligned too.
    caps_layout->addStretch(1);
    m_caps = new KeyCaps(caps_box);
    caps_layout->addWidget(m_caps);
    m_keys->addWidget(caps_box);
    m_press = new QLabel(ui_text(settings_texts::kPressNewKeys), m_keys);
    set_look(m_press, Tone::Muted);
    set_look(m_press, TextSize::Sm);
    m_press->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_keys->addWidget(m_press);
    m_keys->setMinimumHeight(28);
    line->addWidget(m_keys);

    // Made with the Cancel text so that this width can be measured before Change takes its place.
    m_change = new QPushButton(ui_text(settings_texts::kCancel), this);
    // As wide as the longer of its two texts (it reads Cancel while recording), so that the row
    // does not move when it changes, and never narrower than 80 px.
    m_change->ensurePolished();
    const int cancel_width = m_change->sizeHint().width();
    m_change->setText(ui_text(settings_texts::kChange));
    // Hints of 72 and 86 px give a minimum of 86; hints of 60 and 70 give 80. Measuring the
    // translated texts keeps this right in each language.
    m_change->setMinimumWidth(std::max({80, cancel_width, m_change->sizeHint().width()}));
    m_change->setAccessibleDescription(m_label);
    m_change->setAutoDefault(false);
    line->addWidget(m_change);

    m_reset = new QPushButton(ui_text(settings_texts::kReset), this);
    set_variant(m_reset, Variant::Ghost);
    m_reset->setAutoDefault(false);
    // Names the default keys, which do not change, so refresh() has no need to set this again.
    m_reset->setAccessibleName(
        ui_text(settings_texts::kResetName)
            .arg(m_label,
                 client::spoken_form(QString::fromLatin1(shortcut.default_accelerator), settings.mac())));
    line->addWidget(m_reset);
    outer->addLayout(line);

    // The line keeps its height while empty, so a short hint or message does not push the rows
    // below it down.
    m_message = new QLabel(this);
    set_look(m_message, TextSize::Sm);
    m_message->setMinimumHeight(20);
    m_message->setWordWrap(true);
    outer->addWidget(m_message);

    m_announcer = new Announcer(this);

    // One button both starts and cancels: the settings decide which from their own state.
    connect(m_change, &QPushButton::clicked, this, [this] { m_settings.toggle_recording(m_row); });
    connect(m_reset, &QPushButton::clicked, this, [this] { m_settings.reset(m_row); });
    // Comes last because refresh() uses all the widgets made above.
    refresh();
}

// Asks the stack which page is up, not the recorder, so the answer matches what is drawn.
QString ShortcutRow::key_display_text() const {
    if (m_keys->currentIndex() == kPressPage)
        return m_press->text();
    return m_caps->accelerator();
}

// The comparisons with the m_last_ fields must come before those fields are overwritten at the
// end. A second call with nothing changed therefore announces nothing.
void ShortcutRow::refresh() {
    const auto& recorder = m_settings.recorder(m_row);
    const bool recording = recorder.recording();
    const QString accelerator = m_settings.accelerator(m_row);

    QString spoken_display;
    if (recording && recorder.held().isEmpty()) {
        m_keys->setCurrentIndex(kPressPage);
        spoken_display = m_press->text();
    } else {
        // While modifiers are held, their caps and "..." in place of the key.
        const QString shown =
            recording ? recorder.held().join(QLatin1Char('+')) + QStringLiteral("+...") : accelerator;
        // If the recorder holds Ctrl and Shift, the caps get "Ctrl+Shift+...". When not recording
        // they get the stored accelerator.
        m_caps->set_accelerator(shown);
        m_keys->setCurrentIndex(kCapsPage);
        spoken_display = client::spoken_form(shown, m_settings.mac());
    }
    // The name is set before the event below goes out, so a screen reader that asks for it gets
    // the new one.
    set_accessible_name(m_keys, spoken_display);
    if (spoken_display != m_last_display) {
        // Announced politely: a name change on the display, not an alert.
        m_last_display = spoken_display;
        QAccessibleEvent changed(m_keys, QAccessible::NameChanged);
        QAccessible::updateAccessibility(&changed);
    }

    m_change->setText(recording ? ui_text(settings_texts::kCancel) : ui_text(settings_texts::kChange));
    set_variant(m_change, recording ? Variant::Secondary : Variant::Ghost);
    const QString spoken_accelerator = client::spoken_form(accelerator, m_settings.mac());
    set_accessible_name(m_change,
                        recording ? ui_text(settings_texts::kCancelName).arg(m_label)
                                  : ui_text(settings_texts::kChangeName).arg(m_label, spoken_accelerator));
    // saving() takes no row, so a save disables Change whichever row caused it. A row that is
    // recording is never busy, which keeps its Cancel in reach.
    const bool busy = m_settings.saving() && !recording;
    m_change->setEnabled(!busy && m_settings.loaded());
    m_change->setProperty("busy", busy);
    m_reset->setEnabled(m_settings.can_reset(m_row));

    // A message wins over the recording hint. With neither, the line is emptied and its tone left
    // alone, as there is nothing to draw.
    const auto& message = m_settings.message(m_row);
    QString text;
    if (message) {
        text = *message;
        set_look(m_message, Tone::Danger);
    } else if (recording) {
        text = client::recording_hint(m_settings.mac());
        set_look(m_message, Tone::Muted);
    }
    m_message->setText(text);
    set_accessible_name(m_message, text);
    repolish(m_message);
    // Each turn of a recording is told as it happens: the keys to press and how, a refusal, the
    // end. A screen reader hears none of these from the labels, which the keyboard is never on.
    if (message && *message != m_last_message) {
        // A message that stays through several refreshes is told once. m_last_message is emptied
        // when the message goes, so the same text coming back is told again.
        QAccessibleEvent alert(m_message, QAccessible::Alert);
        QAccessible::updateAccessibility(&alert);
        m_announcer->announce(*message);
    } else if (recording && !m_was_recording) {
        m_announcer->announce(QStringList{m_press->text(), text}.join(QLatin1Char(' ')));
    } else if (!recording && m_was_recording) {
        // Unchanged keys count as cancelled, even if the user pressed the same combination again.
        m_announcer->announce(
            accelerator == m_last_accelerator
                ? ui_text(settings_texts::kRecordingCancelled).arg(m_label, spoken_accelerator)
                : ui_text(settings_texts::kShortcutChanged).arg(m_label, spoken_accelerator));
    }
    m_last_message = message.value_or(QString());
    m_was_recording = recording;
    // Left alone during a recording, so at its end this still holds the keys from before it, for
    // the comparison above.
    if (!recording)
        m_last_accelerator = accelerator;
}

} // namespace wisp::views
