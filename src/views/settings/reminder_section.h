#pragma once

#include "client/settings/reminder.h"
#include "views/settings/section_card.h"

#include <array>

class QLabel;
class QPushButton;
class QTimeEdit;

namespace wisp::views {

class Switch;
class WindowContext;

// "Reminder": a notification at a chosen time on chosen weekdays, when nothing was staged or
// committed that day. Every change is saved at once; the app's reminder plans from it at once.
class ReminderSection : public SectionCard {
    Q_OBJECT
public:
    explicit ReminderSection(WindowContext& context, QWidget* parent = nullptr);

    Switch* enabled_switch() const { return m_switch; }
    QTimeEdit* time_field() const { return m_time; }
    // Monday first.
    QPushButton* day_button(int index) const { return m_days[static_cast<std::size_t>(index)]; }
    QLabel* error_label() const { return m_error; }
    // Reads the stored settings again.
    void reload();

private:
    void save();
    void show_settings(const client::ReminderSettings& settings);
    void show_error(const QString& text);

    WindowContext& m_context;
    Switch* m_switch = nullptr;
    QTimeEdit* m_time = nullptr;
    std::array<QPushButton*, 7> m_days{};
    QWidget* m_when = nullptr;
    QLabel* m_error = nullptr;
    client::ReminderSettings m_shown;
};

} // namespace wisp::views
