/*
 * Holds the Settings page's wording as compile-time constants that are translated only when used.
 * Each one pairs the class's tr() with an English source text, marked by QT_TR_NOOP so that Qt's
 * lupdate tool collects it. The views pass a constant to ui_text() and fill %1 and %2 with arg(),
 * so a translation must keep those markers.
 */
#pragma once

#include "common/text.h"

// The texts of the Settings page: its sections Shortcuts, Startup, Reminder, Capture from git and Account.
namespace wisp::views {

// A struct and not a namespace, because the macro below declares tr() as a static member.
// "Settings" is the translation context: changing it, or an English text, detaches the
// translations already made.
struct settings_texts {
    Q_DECLARE_TR_FUNCTIONS(Settings)

public:
    // Shortcuts.
    static constexpr Text kShortcuts{&tr, QT_TR_NOOP("Shortcuts")};
    // Shown while the bindings load and when the rows can be used; refresh() swaps in the manual
    // wording below when they cannot.
    static constexpr Text kShortcutsDescription{
        &tr, QT_TR_NOOP("They work from every app, even when Wisp is hidden.")};
    static constexpr Text kShortcutsDescriptionManual{
        &tr, QT_TR_NOOP("Set them up once in your desktop; then they work from every app.")};
    // Names both the placeholder page and each of its bars, which have no text of their own for a
    // screen reader.
    static constexpr Text kLoadingShortcuts{&tr, QT_TR_NOOP("Loading shortcuts")};
    static constexpr Text kManualSetupName{&tr, QT_TR_NOOP("Set up shortcuts in your desktop")};
    // The adjacent literals join into one source text, so each piece but the last must end with
    // its own space.
    static constexpr Text kManualSetup{
        &tr, QT_TR_NOOP("This desktop session does not let apps set keyboard shortcuts that work "
                        "everywhere, so Wisp cannot listen for them itself. Add these commands as "
                        "custom shortcuts in your desktop's keyboard settings, with the keys you like:")};
    //: %1: the shortcut's name ("Quick stage").
    static constexpr Text kCommandName{&tr, QT_TR_NOOP("%1 command")};
    static constexpr Text kCopy{&tr, QT_TR_NOOP("Copy")};
    // Takes the place of Copy for 1.5 seconds after a click.
    static constexpr Text kCopied{&tr, QT_TR_NOOP("Copied")};
    static constexpr Text kCopyCommand{&tr, QT_TR_NOOP("Copy the %1 command")};
    static constexpr Text kSetUpForMe{&tr, QT_TR_NOOP("Set up for me")};
    // The visible "Set up for me" says little by itself, so a screen reader gets this full
    // sentence instead.
    static constexpr Text kSetUpForMeName{&tr, QT_TR_NOOP("Add both commands to GNOME's custom shortcuts")};
    static constexpr Text kRemoveSetUp{&tr, QT_TR_NOOP("Remove them")};
    static constexpr Text kRemoveSetUpName{&tr, QT_TR_NOOP("Remove the shortcuts Wisp added to GNOME")};
    //: %1: the entries written, joined ("Wisp: Quick stage on Ctrl+Alt+Space, Wisp: Open Wisp on
    //: Ctrl+Shift+L").
    static constexpr Text kSetUpDone{&tr, QT_TR_NOOP("Added to GNOME's keyboard shortcuts: %1.")};
    //: %1: the entry's name; %2: its keys.
    static constexpr Text kSetUpEntry{&tr, QT_TR_NOOP("%1 on %2")};
    // Follows a successful removal, at which point the Remove button is hidden.
    static constexpr Text kSetUpRemoved{&tr, QT_TR_NOOP("Removed the shortcuts Wisp added to GNOME.")};
    //: %1: the system's message.
    static constexpr Text kSetUpFailed{&tr, QT_TR_NOOP("Could not set up the shortcuts: %1")};
    // Used twice: drawn in the key display while no modifier is held, and spoken ahead of the hint
    // when a recording starts.
    static constexpr Text kPressNewKeys{&tr, QT_TR_NOOP("Press the new keys")};
    static constexpr Text kChange{&tr, QT_TR_NOOP("Change")};
    // The row measures this and kChange to fix the button's width, so a long translation of either
    // widens the button in both states.
    static constexpr Text kCancel{&tr, QT_TR_NOOP("Cancel")};
    static constexpr Text kReset{&tr, QT_TR_NOOP("Reset")};
    //: %1: the shortcut's name; %2: its default or current keys in words.
    static constexpr Text kResetName{&tr, QT_TR_NOOP("Reset the %1 shortcut to %2")};
    // Must be rebuilt when the keys change, as %2 holds the current ones; the visible button just
    // reads Change.
    static constexpr Text kChangeName{&tr, QT_TR_NOOP("Change the %1 shortcut, now %2")};
    static constexpr Text kCancelName{&tr, QT_TR_NOOP("Cancel recording the %1 shortcut")};
    //: Told to a screen reader when a recording ends. %1: the shortcut's name; %2: its keys in words.
    static constexpr Text kRecordingCancelled{&tr, QT_TR_NOOP("Cancelled. %1 stays %2.")};
    // Chosen when the keys after a recording differ from those before it; otherwise
    // kRecordingCancelled is spoken.
    static constexpr Text kShortcutChanged{&tr, QT_TR_NOOP("%1 is now %2.")};

    // Startup.
    static constexpr Text kStartup{&tr, QT_TR_NOOP("Startup")};
    // One of three descriptions, chosen on each reload. This one needs a tray.
    static constexpr Text kStartupDescription{&tr,
                                              QT_TR_NOOP("Wisp waits in the tray, ready for your shortcut.")};
    // For a desktop with no tray where global shortcuts still work.
    static constexpr Text kStartupDescriptionNoTray{
        &tr, QT_TR_NOOP("Wisp waits in the background, ready for your shortcut.")};
    // For a desktop with neither: no tray icon to click and no shortcut taken by the app, so it
    // names starting the app again as a way back to the window.
    static constexpr Text kStartupDescriptionNoTrayManual{
        &tr, QT_TR_NOOP("Wisp waits in the background, ready for the shortcuts you set up "
                        "in your desktop. Starting Wisp again opens this window.")};
    static constexpr Text kStartAtLogin{&tr, QT_TR_NOOP("Start Wisp when you log in")};
    static constexpr Text kStartAtLoginHint{
        &tr, QT_TR_NOOP("Opens hidden; the windows come up with their shortcuts.")};
    //: %1: the system's message.
    static constexpr Text kLoginReadFailed{&tr, QT_TR_NOOP("Could not read the login setting: %1")};
    // When this shows, the switch has already gone back to its former position.
    static constexpr Text kLoginChangeFailed{&tr, QT_TR_NOOP("Could not change the login setting: %1")};

    // Capture from git.
    static constexpr Text kGit{&tr, QT_TR_NOOP("Capture from git")};
    static constexpr Text kGitDescription{
        &tr, QT_TR_NOOP("Each commit you make in these repositories is staged with its subject line.")};
    // The command after the colon is typed as it stands, so a translation must leave that part
    // alone.
    static constexpr Text kGitEmpty{&tr,
                                    QT_TR_NOOP("No repository yet. In one, run: wispctl git-hook install")};
    // The ellipsis is a single non-ASCII character, so this file has to stay in UTF-8, which tr()
    // expects.
    static constexpr Text kCheckingHook{&tr, QT_TR_NOOP("Checking…")};
    static constexpr Text kHookMissing{&tr, QT_TR_NOOP("The hook is gone from this repository.")};
    //: %1: the repository's folder.
    static constexpr Text kRemoveHookFrom{&tr, QT_TR_NOOP("Remove the hook from %1")};
    static constexpr Text kRemoveHook{&tr, QT_TR_NOOP("Remove the hook")};
    //: %1: the system's message.
    static constexpr Text kReposReadFailed{&tr, QT_TR_NOOP("Could not read the repositories: %1")};
    // The cause goes at the end, after the colon, so a message of any length or language fits
    // without bending the sentence.
    static constexpr Text kHookRemoveFailed{&tr, QT_TR_NOOP("Could not remove the hook: %1")};

    // Account.
    static constexpr Text kAccount{&tr, QT_TR_NOOP("Account")};
    static constexpr Text kSignedOut{&tr, QT_TR_NOOP("Staging works offline; sign in to sync it.")};
    //: %1: the signed-in handle.
    static constexpr Text kSignedInAs{&tr, QT_TR_NOOP("Signed in as @%1.")};
    static constexpr Text kApiServer{&tr, QT_TR_NOOP("API server")};
    static constexpr Text kOpenWeb{&tr, QT_TR_NOOP("Open Wisp on the web")};
    static constexpr Text kSignOut{&tr, QT_TR_NOOP("Sign out")};

    // Reminder.
    static constexpr Text kReminder{&tr, QT_TR_NOOP("Reminder")};
    static constexpr Text kReminderDescription{
        &tr, QT_TR_NOOP("A nudge at the end of the day, so that no work goes unlogged.")};
    static constexpr Text kRemindMe{&tr, QT_TR_NOOP("Remind me to log my work")};
    static constexpr Text kReminderHint{&tr,
                                        QT_TR_NOOP("Only on days when nothing was staged or committed.")};
    static constexpr Text kReminderTimeLabel{&tr, QT_TR_NOOP("Time")};
    static constexpr Text kReminderDaysLabel{&tr, QT_TR_NOOP("Days")};
    static constexpr Text kReminderTime{&tr, QT_TR_NOOP("Reminder time")};
    static constexpr Text kReminderDays{&tr, QT_TR_NOOP("Reminder days")};
    // %1 stands after the colon, where the other failure texts have the system's message.
    static constexpr Text kCouldNotReadReminder{&tr, QT_TR_NOOP("Could not read the reminder: %1")};
    static constexpr Text kCouldNotSaveReminder{&tr, QT_TR_NOOP("Could not save the reminder: %1")};
    // Short day names are texts of their own, not the full names cut to three letters, because
    // other languages shorten them differently.
    static constexpr Text kMon{&tr, QT_TR_NOOP("Mon")};
    static constexpr Text kTue{&tr, QT_TR_NOOP("Tue")};
    static constexpr Text kWed{&tr, QT_TR_NOOP("Wed")};
    static constexpr Text kThu{&tr, QT_TR_NOOP("Thu")};
    static constexpr Text kFri{&tr, QT_TR_NOOP("Fri")};
    static constexpr Text kSat{&tr, QT_TR_NOOP("Sat")};
    static constexpr Text kSun{&tr, QT_TR_NOOP("Sun")};
    // Full names, in the same Monday to Sunday order as the short ones.
    static constexpr Text kMonday{&tr, QT_TR_NOOP("Monday")};
    static constexpr Text kTuesday{&tr, QT_TR_NOOP("Tuesday")};
    static constexpr Text kWednesday{&tr, QT_TR_NOOP("Wednesday")};
    static constexpr Text kThursday{&tr, QT_TR_NOOP("Thursday")};
    static constexpr Text kFriday{&tr, QT_TR_NOOP("Friday")};
    static constexpr Text kSaturday{&tr, QT_TR_NOOP("Saturday")};
    static constexpr Text kSunday{&tr, QT_TR_NOOP("Sunday")};
    // One whole sentence for each day, in place of "Remind on %1" with the name filled in, since
    // in many languages the day's form or the preposition changes inside a sentence.
    static constexpr Text kRemindOnMonday{&tr, QT_TR_NOOP("Remind on Monday")};
    static constexpr Text kRemindOnTuesday{&tr, QT_TR_NOOP("Remind on Tuesday")};
    static constexpr Text kRemindOnWednesday{&tr, QT_TR_NOOP("Remind on Wednesday")};
    static constexpr Text kRemindOnThursday{&tr, QT_TR_NOOP("Remind on Thursday")};
    static constexpr Text kRemindOnFriday{&tr, QT_TR_NOOP("Remind on Friday")};
    static constexpr Text kRemindOnSaturday{&tr, QT_TR_NOOP("Remind on Saturday")};
    static constexpr Text kRemindOnSunday{&tr, QT_TR_NOOP("Remind on Sunday")};
};

} // namespace wisp::views
