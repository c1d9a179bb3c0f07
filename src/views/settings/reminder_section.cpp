/*
 * Edits the daily reminder's switch, time and weekdays, storing each change as it is made. A
 * change in a control calls save(), which reads all controls, compares them with m_shown and
 * writes only a difference; show_settings() then takes the result into m_shown and the controls.
 * m_shown thus holds the settings last loaded or saved, or the defaults before that, and is what
 * the controls return to when a save fails. reload() enters the same path from the stored
 * settings.
 */
#include "views/settings/reminder_section.h"
#include "views/settings/texts.h"
#include "views/widgets/direction.h"

#include "client/cache/change_notice.h"
#include "client/settings/daily_reminder.h"
#include "views/theme/looks.h"
#include "views/theme/theme.h"
#include "views/widgets/accessible_roles.h"
#include "views/widgets/switch.h"
#include "views/window_context.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTimeEdit>
#include <QVBoxLayout>

namespace wisp::views {
namespace {

using t = settings_texts;

// These three arrays, m_days and the settings' days share one index, 0 for Monday to 6 for Sunday.
// Index 2, for instance, must mean Wednesday in all of them, or a button would be labelled for one
// day and save another.
constexpr std::array<Text, 7> kShortDays = {t::kMon, t::kTue, t::kWed, t::kThu, t::kFri, t::kSat, t::kSun};
constexpr std::array<Text, 7> kRemindOn = {t::kRemindOnMonday,   t::kRemindOnTuesday, t::kRemindOnWednesday,
                                           t::kRemindOnThursday, t::kRemindOnFriday,  t::kRemindOnSaturday,
                                           t::kRemindOnSunday};
constexpr std::array<Text, 7> kLongDays = {t::kMonday, t::kTuesday,  t::kWednesday, t::kThursday,
                                           t::kFriday, t::kSaturday, t::kSunday};

// The minimum width of 48 px lets the time field and the day buttons start at the same place, as
// long as neither label's text is wider.
QLabel* field_label(const QString& text, QWidget* buddy, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    set_look(label, TextSize::Sm);
    label->setMinimumWidth(48);
    label->setBuddy(buddy);
    return label;
}

} // namespace

ReminderSection::ReminderSection(WindowContext& context, QWidget* parent)
    : SectionCard(ui_text(t::kReminder), ui_text(t::kReminderDescription), parent), m_context(context) {
    m_switch = add_switch_row(ui_text(t::kRemindMe), ui_text(t::kReminderHint));

    // When: the time, then the weekdays; greyed while the reminder is off.
    m_when = new QWidget(this);
    auto* when = new QVBoxLayout(m_when);
    when->setContentsMargins(0, 12, 0, 0);
    when->setSpacing(8);

    auto* time_row = new QHBoxLayout;
    time_row->setSpacing(12);
    m_time = new QTimeEdit(m_when);
    // Before the format: the field orders the time's parts by its direction when it reads the
    // format, and a mirrored one would show 17:30 as 30:17.
    keep_left_to_right(m_time);
    m_time->setDisplayFormat(QStringLiteral("HH:mm"));
    m_time->setAccessibleName(ui_text(t::kReminderTime));
    m_time->setButtonSymbols(QAbstractSpinBox::NoButtons);
    m_time->setMinimumWidth(80);
    QLabel* time_label = field_label(ui_text(t::kReminderTimeLabel), m_time, m_when);
    // A screen reader says the field's label and then its name: the label speaks as the field is
    // named, so that "Reminder time" is heard once, not "Time Reminder time".
    time_label->setAccessibleName(m_time->accessibleName());
    time_row->addWidget(time_label);
    time_row->addWidget(m_time);
    time_row->addStretch(1);
    when->addLayout(time_row);

    auto* days_row = new QHBoxLayout;
    days_row->setSpacing(12);
    auto* days = new QWidget(m_when);
    days->setAccessibleName(ui_text(t::kReminderDays));
    mark_group(days);
    auto* days_layout = new QHBoxLayout(days);
    days_layout->setContentsMargins(0, 0, 0, 0);
    days_layout->setSpacing(4);
    for (std::size_t i = 0; i < m_days.size(); ++i) {
        auto* day = new QPushButton(ui_text(kShortDays[i]), days);
        day->setCheckable(true);
        day->setAccessibleName(ui_text(kRemindOn[i]));
        day->setToolTip(ui_text(kLongDays[i]));
        day->setMinimumWidth(48);
        set_variant(day, Variant::Secondary);
        // Restyles the button before saving; if the save fails, show_settings() puts back both the
        // check and the style.
        connect(day, &QPushButton::toggled, this, [this, day](bool on) {
            set_variant(day, on ? Variant::Primary : Variant::Secondary);
            save();
        });
        m_days[i] = day;
        days_layout->addWidget(day);
    }
    // Made after the loop, because the label's buddy, the first day button, doesn't exist before
    // it.
    days_row->addWidget(field_label(ui_text(t::kReminderDaysLabel), m_days[0], m_when));
    days_row->addWidget(days);
    days_row->addStretch(1);
    when->addLayout(days_row);
    content()->addWidget(m_when);

    m_error = add_error_line();

    // Fills the controls with the default settings; the stored ones come with reload().
    show_settings(m_shown);
    connect(m_switch, &QAbstractButton::toggled, this, [this] { save(); });
    connect(m_time, &QTimeEdit::timeChanged, this, [this] { save(); });
}

// When reading fails, the controls and m_shown keep what they had, under the error.
void ReminderSection::reload() {
    auto loaded = client::load_reminder_settings(m_context.core());
    if (!loaded) {
        show_error(ui_text(t::kCouldNotReadReminder).arg(QString::fromStdString(loaded.error())));
        return;
    }
    m_error->hide();
    show_settings(*loaded);
}

// Turning the switch on, for example, gives a wanted.enabled of true against false in m_shown, so
// the settings are stored, m_shown follows and the time and days become usable. Equal settings
// return early, without a write or a notice.
void ReminderSection::save() {
    client::ReminderSettings wanted;
    wanted.enabled = m_switch->isChecked();
    wanted.time = m_time->time();
    for (std::size_t i = 0; i < m_days.size(); ++i)
        wanted.days[i] = m_days[i]->isChecked();
    if (wanted == m_shown)
        return;
    if (auto saved = client::save_reminder_settings(m_context.core(), wanted); !saved) {
        show_error(ui_text(t::kCouldNotSaveReminder).arg(QString::fromStdString(saved.error())));
        show_settings(m_shown); // the controls go back to what is stored
        return;
    }
    m_error->hide();
    show_settings(wanted);
    // Sent only after the save has succeeded, so whoever reads the settings on this notice finds
    // the new ones.
    client::send_local_change(m_context.bus(), m_context.label(),
                              {QString::fromLatin1(client::kReminderScope)});
}

// The argument may be m_shown itself, as after a failed save, so m_shown must not be altered
// before the controls are filled.
void ReminderSection::show_settings(const client::ReminderSettings& settings) {
    m_shown = settings;
    {
        // Unblocked, each setter would call save() with the controls half filled. Going from off
        // at 09:00 to on at 17:30, the switch would fire while the field still says 09:00, and
        // that mix would be stored.
        const QSignalBlocker quiet(m_switch);
        m_switch->setChecked(settings.enabled);
    }
    {
        const QSignalBlocker quiet(m_time);
        m_time->setTime(settings.time);
    }
    for (std::size_t i = 0; i < m_days.size(); ++i) {
        const QSignalBlocker quiet(m_days[i]);
        m_days[i]->setChecked(settings.days[i]);
        // The blocked toggled signal would have done this, so the style is set by hand.
        set_variant(m_days[i], settings.days[i] ? Variant::Primary : Variant::Secondary);
    }
    // Disabled controls keep their values and save() still reads them, so the time and days
    // survive turning the reminder off.
    m_when->setEnabled(settings.enabled);
}

// The line stays until a later load or save succeeds.
void ReminderSection::show_error(const QString& text) {
    m_error->setText(text);
    m_error->show();
}

} // namespace wisp::views
