#pragma once

#include "views/text.h"

// The texts of the Settings page: its sections Shortcuts, Startup, Reminder, Capture from git and Account.
namespace wisp::views::settings_texts {

// Shortcuts.
inline constexpr Text kShortcuts{"Settings", QT_TRANSLATE_NOOP("Settings", "Shortcuts")};
inline constexpr Text kShortcutsDescription{
    "Settings", QT_TRANSLATE_NOOP("Settings", "They work from every app, even when Wisp is hidden.")};
inline constexpr Text kShortcutsDescriptionManual{
    "Settings",
    QT_TRANSLATE_NOOP("Settings", "Set them up once in your desktop; then they work from every app.")};
inline constexpr Text kLoadingShortcuts{"Settings", QT_TRANSLATE_NOOP("Settings", "Loading shortcuts")};
inline constexpr Text kManualSetupName{"Settings",
                                       QT_TRANSLATE_NOOP("Settings", "Set up shortcuts in your desktop")};
inline constexpr Text kManualSetup{
    "Settings",
    QT_TRANSLATE_NOOP("Settings",
                      "This desktop session does not let apps set keyboard shortcuts that work "
                      "everywhere, so Wisp cannot listen for them itself. Add these commands as "
                      "custom shortcuts in your desktop's keyboard settings, with the keys you like:")};
// %1: the shortcut's name ("Quick stage").
inline constexpr Text kCommandName{"Settings", QT_TRANSLATE_NOOP("Settings", "%1 command")};
inline constexpr Text kCopy{"Settings", QT_TRANSLATE_NOOP("Settings", "Copy")};
inline constexpr Text kCopied{"Settings", QT_TRANSLATE_NOOP("Settings", "Copied")};
inline constexpr Text kCopyCommand{"Settings", QT_TRANSLATE_NOOP("Settings", "Copy the %1 command")};
inline constexpr Text kSetUpForMe{"Settings", QT_TRANSLATE_NOOP("Settings", "Set up for me")};
inline constexpr Text kSetUpForMeName{
    "Settings", QT_TRANSLATE_NOOP("Settings", "Add both commands to GNOME's custom shortcuts")};
inline constexpr Text kRemoveSetUp{"Settings", QT_TRANSLATE_NOOP("Settings", "Remove them")};
inline constexpr Text kRemoveSetUpName{
    "Settings", QT_TRANSLATE_NOOP("Settings", "Remove the shortcuts Wisp added to GNOME")};
// %1: the entries written, joined ("Wisp: Quick stage on Ctrl+Alt+Space, Wisp: Open Wisp on Ctrl+Shift+L").
inline constexpr Text kSetUpDone{"Settings",
                                 QT_TRANSLATE_NOOP("Settings", "Added to GNOME's keyboard shortcuts: %1.")};
// %1: the entry's name; %2: its keys.
inline constexpr Text kSetUpEntry{"Settings", QT_TRANSLATE_NOOP("Settings", "%1 on %2")};
inline constexpr Text kSetUpRemoved{
    "Settings", QT_TRANSLATE_NOOP("Settings", "Removed the shortcuts Wisp added to GNOME.")};
// %1: the system's message.
inline constexpr Text kSetUpFailed{"Settings",
                                   QT_TRANSLATE_NOOP("Settings", "Could not set up the shortcuts: %1")};
inline constexpr Text kPressNewKeys{"Settings", QT_TRANSLATE_NOOP("Settings", "Press the new keys")};
inline constexpr Text kChange{"Settings", QT_TRANSLATE_NOOP("Settings", "Change")};
inline constexpr Text kCancel{"Settings", QT_TRANSLATE_NOOP("Settings", "Cancel")};
inline constexpr Text kReset{"Settings", QT_TRANSLATE_NOOP("Settings", "Reset")};
// %1: the shortcut's name; %2: its default or current keys in words.
inline constexpr Text kResetName{"Settings", QT_TRANSLATE_NOOP("Settings", "Reset the %1 shortcut to %2")};
inline constexpr Text kChangeName{"Settings",
                                  QT_TRANSLATE_NOOP("Settings", "Change the %1 shortcut, now %2")};
inline constexpr Text kCancelName{"Settings",
                                  QT_TRANSLATE_NOOP("Settings", "Cancel recording the %1 shortcut")};

// Startup.
inline constexpr Text kStartup{"Settings", QT_TRANSLATE_NOOP("Settings", "Startup")};
inline constexpr Text kStartupDescription{
    "Settings", QT_TRANSLATE_NOOP("Settings", "Wisp waits in the tray, ready for your shortcut.")};
inline constexpr Text kStartupDescriptionNoTray{
    "Settings", QT_TRANSLATE_NOOP("Settings", "Wisp waits in the background, ready for your shortcut.")};
inline constexpr Text kStartupDescriptionNoTrayManual{
    "Settings",
    QT_TRANSLATE_NOOP("Settings", "Wisp waits in the background, ready for the shortcuts you set up "
                                  "in your desktop. Starting Wisp again opens this window.")};
inline constexpr Text kStartAtLogin{"Settings", QT_TRANSLATE_NOOP("Settings", "Start Wisp when you log in")};
inline constexpr Text kStartAtLoginHint{
    "Settings", QT_TRANSLATE_NOOP("Settings", "Opens hidden; the windows come up with their shortcuts.")};
// %1: the system's message.
inline constexpr Text kLoginReadFailed{"Settings",
                                       QT_TRANSLATE_NOOP("Settings", "Could not read the login setting: %1")};
inline constexpr Text kLoginChangeFailed{
    "Settings", QT_TRANSLATE_NOOP("Settings", "Could not change the login setting: %1")};

// Capture from git.
inline constexpr Text kGit{"Settings", QT_TRANSLATE_NOOP("Settings", "Capture from git")};
inline constexpr Text kGitDescription{
    "Settings",
    QT_TRANSLATE_NOOP("Settings",
                      "Each commit you make in these repositories is staged with its subject line.")};
inline constexpr Text kGitEmpty{
    "Settings", QT_TRANSLATE_NOOP("Settings", "No repository yet. In one, run: wispctl git-hook install")};
inline constexpr Text kHookMissing{"Settings",
                                   QT_TRANSLATE_NOOP("Settings", "The hook is gone from this repository.")};
// %1: the repository's folder.
inline constexpr Text kRemoveHookFrom{"Settings", QT_TRANSLATE_NOOP("Settings", "Remove the hook from %1")};
inline constexpr Text kRemoveHook{"Settings", QT_TRANSLATE_NOOP("Settings", "Remove the hook")};
// %1: the system's message.
inline constexpr Text kReposReadFailed{"Settings",
                                       QT_TRANSLATE_NOOP("Settings", "Could not read the repositories: %1")};
inline constexpr Text kHookRemoveFailed{"Settings",
                                        QT_TRANSLATE_NOOP("Settings", "Could not remove the hook: %1")};

// Account.
inline constexpr Text kAccount{"Settings", QT_TRANSLATE_NOOP("Settings", "Account")};
inline constexpr Text kSignedOut{"Settings",
                                 QT_TRANSLATE_NOOP("Settings", "Staging works offline; sign in to sync it.")};
// %1: the signed-in handle.
inline constexpr Text kSignedInAs{"Settings", QT_TRANSLATE_NOOP("Settings", "Signed in as @%1.")};
inline constexpr Text kApiServer{"Settings", QT_TRANSLATE_NOOP("Settings", "API server")};
inline constexpr Text kOpenWeb{"Settings", QT_TRANSLATE_NOOP("Settings", "Open Wisp on the web")};
inline constexpr Text kSignOut{"Settings", QT_TRANSLATE_NOOP("Settings", "Sign out")};

// Reminder.
inline constexpr Text kReminder{"Settings", QT_TRANSLATE_NOOP("Settings", "Reminder")};
inline constexpr Text kReminderDescription{
    "Settings",
    QT_TRANSLATE_NOOP("Settings", "A nudge at the end of the day, so that no work goes unlogged.")};
inline constexpr Text kRemindMe{"Settings", QT_TRANSLATE_NOOP("Settings", "Remind me to log my work")};
inline constexpr Text kReminderHint{
    "Settings", QT_TRANSLATE_NOOP("Settings", "Only on days when nothing was staged or committed.")};
inline constexpr Text kReminderTimeLabel{"Settings", QT_TRANSLATE_NOOP("Settings", "Time")};
inline constexpr Text kReminderDaysLabel{"Settings", QT_TRANSLATE_NOOP("Settings", "Days")};
inline constexpr Text kReminderTime{"Settings", QT_TRANSLATE_NOOP("Settings", "Reminder time")};
inline constexpr Text kReminderDays{"Settings", QT_TRANSLATE_NOOP("Settings", "Reminder days")};
inline constexpr Text kCouldNotReadReminder{"Settings",
                                            QT_TRANSLATE_NOOP("Settings", "Could not read the reminder: %1")};
inline constexpr Text kCouldNotSaveReminder{"Settings",
                                            QT_TRANSLATE_NOOP("Settings", "Could not save the reminder: %1")};
inline constexpr Text kMon{"Settings", QT_TRANSLATE_NOOP("Settings", "Mon")};
inline constexpr Text kTue{"Settings", QT_TRANSLATE_NOOP("Settings", "Tue")};
inline constexpr Text kWed{"Settings", QT_TRANSLATE_NOOP("Settings", "Wed")};
inline constexpr Text kThu{"Settings", QT_TRANSLATE_NOOP("Settings", "Thu")};
inline constexpr Text kFri{"Settings", QT_TRANSLATE_NOOP("Settings", "Fri")};
inline constexpr Text kSat{"Settings", QT_TRANSLATE_NOOP("Settings", "Sat")};
inline constexpr Text kSun{"Settings", QT_TRANSLATE_NOOP("Settings", "Sun")};
inline constexpr Text kMonday{"Settings", QT_TRANSLATE_NOOP("Settings", "Monday")};
inline constexpr Text kTuesday{"Settings", QT_TRANSLATE_NOOP("Settings", "Tuesday")};
inline constexpr Text kWednesday{"Settings", QT_TRANSLATE_NOOP("Settings", "Wednesday")};
inline constexpr Text kThursday{"Settings", QT_TRANSLATE_NOOP("Settings", "Thursday")};
inline constexpr Text kFriday{"Settings", QT_TRANSLATE_NOOP("Settings", "Friday")};
inline constexpr Text kSaturday{"Settings", QT_TRANSLATE_NOOP("Settings", "Saturday")};
inline constexpr Text kSunday{"Settings", QT_TRANSLATE_NOOP("Settings", "Sunday")};
inline constexpr Text kRemindOnMonday{"Settings", QT_TRANSLATE_NOOP("Settings", "Remind on Monday")};
inline constexpr Text kRemindOnTuesday{"Settings", QT_TRANSLATE_NOOP("Settings", "Remind on Tuesday")};
inline constexpr Text kRemindOnWednesday{"Settings", QT_TRANSLATE_NOOP("Settings", "Remind on Wednesday")};
inline constexpr Text kRemindOnThursday{"Settings", QT_TRANSLATE_NOOP("Settings", "Remind on Thursday")};
inline constexpr Text kRemindOnFriday{"Settings", QT_TRANSLATE_NOOP("Settings", "Remind on Friday")};
inline constexpr Text kRemindOnSaturday{"Settings", QT_TRANSLATE_NOOP("Settings", "Remind on Saturday")};
inline constexpr Text kRemindOnSunday{"Settings", QT_TRANSLATE_NOOP("Settings", "Remind on Sunday")};

} // namespace wisp::views::settings_texts
