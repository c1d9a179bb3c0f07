#pragma once

#include "common/result.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QTime>

#include <array>
#include <chrono>
#include <optional>
#include <string>
#include <utility>

namespace wisp::client {

class CoreApi;

// The daily reminder to log one's work, as the user set it in Settings.
struct ReminderSettings {
    bool enabled = false;
    QTime time = QTime(17, 30);
    // Monday first, as QDate::dayOfWeek() counts (1 is Monday).
    std::array<bool, 7> days = {true, true, true, true, true, false, false};

    bool on_weekday(int day_of_week) const {
        return day_of_week >= 1 && day_of_week <= 7 && days[day_of_week - 1];
    }
    bool operator==(const ReminderSettings& other) const = default;
};

// Where the settings live in the settings table, and the texts they are kept as.
namespace reminder_keys {
inline constexpr char kEnabled[] = "reminder.enabled"; // "true" or "false"
inline constexpr char kTime[] = "reminder.time";       // "HH:MM", 24-hour local time
inline constexpr char kDays[] = "reminder.days";       // "mon,tue,wed,thu,fri"; empty: no day
} // namespace reminder_keys

std::string reminder_days_text(const std::array<bool, 7>& days);
// A value that cannot be read (edited by hand, say) leaves that setting at its default.
ReminderSettings reminder_settings_from(const std::optional<std::string>& enabled,
                                        const std::optional<std::string>& time,
                                        const std::optional<std::string>& days);

Result<ReminderSettings> load_reminder_settings(CoreApi& core);
Status save_reminder_settings(CoreApi& core, const ReminderSettings& settings);

// What the reminder remembers between two looks at the clock.
struct ReminderState {
    QDateTime last_check; // the previous look; invalid before the first one
    QDate last_handled;   // the local day whose reminder time was dealt with (fired or not needed)
};

// When the reminder time has been passed this long ago, it is a missed time (the machine slept,
// the clock jumped) and nothing is shown late.
inline constexpr std::chrono::minutes kReminderGrace{2};
// The clock is looked at at least this often, so that a change of the clock or of the time zone
// (which no timer follows) is noticed in time.
inline constexpr std::chrono::seconds kReminderLongestWait{60};

struct ReminderDecision {
    bool fire = false;
    QDateTime next; // the next reminder time after now; invalid when off or no day is chosen
    std::chrono::milliseconds wake_in{}; // when to look at the clock again
};

// Whether the reminder time of today was passed since the last look, in time (not missed) and not
// dealt with yet: then today's activity decides. `now` is local time; its time zone counts.
bool reminder_due(const QDateTime& now, const ReminderSettings& settings, const ReminderState& state);

// The rule: fire now when due and nothing was staged or committed today; the next reminder time
// and when to look again.
ReminderDecision decide_reminder(const QDateTime& now, const ReminderSettings& settings,
                                 const ReminderState& state, bool active_today);

// The local day of `now` (in its time zone) as UTC time stamps in the store's form, start
// inclusive and end exclusive.
std::pair<std::string, std::string> local_day_span(const QDateTime& now);

} // namespace wisp::client
