#include "views/settings/reminder_section.h"

#include "client/change_notice.h"
#include "client/daily_reminder.h"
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

const QString kLabel = QStringLiteral("Remind me to log my work");
const QString kHint = QStringLiteral("Only on days when nothing was staged or committed.");
const QString kTimeLabel = QStringLiteral("Time");
const QString kDaysLabel = QStringLiteral("Days");

constexpr std::array<const char*, 7> kShortDays = {"Mon", "Tue", "Wed", "Thu", "Fri", "Sat", "Sun"};
constexpr std::array<const char*, 7> kLongDays = {"Monday", "Tuesday",  "Wednesday", "Thursday",
                                                  "Friday", "Saturday", "Sunday"};

QLabel* field_label(const QString& text, QWidget* buddy, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    set_look(label, TextSize::Sm);
    label->setMinimumWidth(48);
    label->setBuddy(buddy);
    return label;
}

} // namespace

ReminderSection::ReminderSection(WindowContext& context, QWidget* parent)
    : SectionCard(QStringLiteral("Reminder"),
                  QStringLiteral("A nudge at the end of the day, so that no work goes unlogged."), parent),
      m_context(context) {
    auto* row = new QHBoxLayout;
    row->setSpacing(12);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    auto* label = new QLabel(kLabel, this);
    auto* hint = new QLabel(kHint, this);
    set_look(hint, Tone::Muted);
    set_look(hint, TextSize::Sm);
    hint->setWordWrap(true);
    texts->addWidget(label);
    texts->addWidget(hint);
    row->addLayout(texts, 1);
    m_switch = new Switch(this);
    m_switch->setAccessibleName(kLabel);
    m_switch->setAccessibleDescription(kHint);
    label->setBuddy(m_switch);
    row->addWidget(m_switch, 0, Qt::AlignVCenter);
    content()->addLayout(row);

    // When: the time, then the weekdays; greyed while the reminder is off.
    m_when = new QWidget(this);
    auto* when = new QVBoxLayout(m_when);
    when->setContentsMargins(0, 12, 0, 0);
    when->setSpacing(8);

    auto* time_row = new QHBoxLayout;
    time_row->setSpacing(12);
    m_time = new QTimeEdit(m_when);
    m_time->setDisplayFormat(QStringLiteral("HH:mm"));
    m_time->setAccessibleName(QStringLiteral("Reminder time"));
    m_time->setButtonSymbols(QAbstractSpinBox::NoButtons);
    m_time->setMinimumWidth(80);
    time_row->addWidget(field_label(kTimeLabel, m_time, m_when));
    time_row->addWidget(m_time);
    time_row->addStretch(1);
    when->addLayout(time_row);

    auto* days_row = new QHBoxLayout;
    days_row->setSpacing(12);
    auto* days = new QWidget(m_when);
    days->setAccessibleName(QStringLiteral("Reminder days"));
    mark_group(days);
    auto* days_layout = new QHBoxLayout(days);
    days_layout->setContentsMargins(0, 0, 0, 0);
    days_layout->setSpacing(4);
    for (std::size_t i = 0; i < m_days.size(); ++i) {
        auto* day = new QPushButton(QString::fromLatin1(kShortDays[i]), days);
        day->setCheckable(true);
        day->setAccessibleName(QStringLiteral("Remind on ") + QString::fromLatin1(kLongDays[i]));
        day->setToolTip(QString::fromLatin1(kLongDays[i]));
        day->setMinimumWidth(48);
        set_variant(day, Variant::Secondary);
        connect(day, &QPushButton::toggled, this, [this, day](bool on) {
            set_variant(day, on ? Variant::Primary : Variant::Secondary);
            save();
        });
        m_days[i] = day;
        days_layout->addWidget(day);
    }
    days_row->addWidget(field_label(kDaysLabel, m_days[0], m_when));
    days_row->addWidget(days);
    days_row->addStretch(1);
    when->addLayout(days_row);
    content()->addWidget(m_when);

    m_error = new QLabel(this);
    set_look(m_error, Tone::Danger);
    set_look(m_error, TextSize::Sm);
    m_error->setWordWrap(true);
    m_error->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_error->hide();
    content()->addWidget(m_error);

    show_settings(m_shown);
    connect(m_switch, &QAbstractButton::toggled, this, [this] { save(); });
    connect(m_time, &QTimeEdit::timeChanged, this, [this] { save(); });
}

void ReminderSection::reload() {
    auto loaded = client::load_reminder_settings(m_context.core());
    if (!loaded) {
        show_error(QStringLiteral("Could not read the reminder: ") + QString::fromStdString(loaded.error()));
        return;
    }
    m_error->hide();
    show_settings(*loaded);
}

void ReminderSection::save() {
    client::ReminderSettings wanted;
    wanted.enabled = m_switch->isChecked();
    wanted.time = m_time->time();
    for (std::size_t i = 0; i < m_days.size(); ++i)
        wanted.days[i] = m_days[i]->isChecked();
    if (wanted == m_shown)
        return;
    if (auto saved = client::save_reminder_settings(m_context.core(), wanted); !saved) {
        show_error(QStringLiteral("Could not save the reminder: ") + QString::fromStdString(saved.error()));
        show_settings(m_shown); // the controls go back to what is stored
        return;
    }
    m_error->hide();
    show_settings(wanted);
    client::send_local_change(m_context.bus(), m_context.label(),
                              {QString::fromLatin1(client::kReminderScope)});
}

void ReminderSection::show_settings(const client::ReminderSettings& settings) {
    m_shown = settings;
    {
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
        set_variant(m_days[i], settings.days[i] ? Variant::Primary : Variant::Secondary);
    }
    m_when->setEnabled(settings.enabled);
}

void ReminderSection::show_error(const QString& text) {
    m_error->setText(text);
    m_error->show();
}

} // namespace wisp::views
