#pragma once

#include "common/text.h"

// The texts the UI layer's logic writes for the screens, one table per feature, each under the
// context of that feature's table in views/ (so a translator sees one feature's texts together).
namespace wisp::client {

// The composer: its actions' toasts, the commit types and domains, the Proof menu.
struct composer_texts_of_actions {
    Q_DECLARE_TR_FUNCTIONS(Composer)

public:
    static constexpr Text kStageFailed{&tr, QT_TR_NOOP("Could not stage item")};
    static constexpr Text kCommitFailed{&tr, QT_TR_NOOP("Commit failed")};
    static constexpr Text kCommitted{&tr, QT_TR_NOOP("Committed on this device")};
    //: The commit toast's description. In English "1 items" too, as the product has always said it.
    static constexpr Text kItemsForScoring{&tr, QT_TR_N_NOOP("%n items will be sent for scoring.")};
    static constexpr Text kTryAgain{&tr, QT_TR_NOOP("Try again.")};
    static constexpr Text kOutput{&tr, QT_TR_NOOP("Output")};
    static constexpr Text kInsight{&tr, QT_TR_NOOP("Insight (R&D)")};
    static constexpr Text kEngineering{&tr, QT_TR_NOOP("Engineering")};
    static constexpr Text kResearch{&tr, QT_TR_NOOP("Research")};
    static constexpr Text kOperations{&tr, QT_TR_NOOP("Operations")};
    static constexpr Text kFinance{&tr, QT_TR_NOOP("Finance & Legal")};
    static constexpr Text kPitch{&tr, QT_TR_NOOP("Pitch & Growth")};
    //: %1: the link's label ("example.com").
    static constexpr Text kLinked{&tr, QT_TR_NOOP("Linked %1")};
};

// The proofs: the Proof menu button, the chips and the problems with files.
struct proof_texts {
    Q_DECLARE_TR_FUNCTIONS(Proofs)

public:
    static constexpr Text kProof{&tr, QT_TR_NOOP("Proof")};
    //: The Proof menu button with the number of proofs attached; the dot is a separator.
    static constexpr Text kProofCount{&tr, QT_TR_NOOP("Proof · %1")};
    static constexpr Text kUploading{&tr, QT_TR_NOOP("Uploading file")};
    //: A chip's kind and its label: "PR: octo/app#12", "File: report.pdf".
    static constexpr Text kPullChip{&tr, QT_TR_NOOP("PR: %1")};
    static constexpr Text kFileChip{&tr, QT_TR_NOOP("File: %1")};
    static constexpr Text kLinkChip{&tr, QT_TR_NOOP("Link: %1")};
    static constexpr Text kLinkLabel{&tr, QT_TR_NOOP("Link")};
    //: %1: the file's name.
    static constexpr Text kNotAccepted{&tr, QT_TR_NOOP("%1: this file type is not accepted as proof.")};
    static constexpr Text kEmpty{&tr, QT_TR_NOOP("%1: the file is empty.")};
    static constexpr Text kTooLarge{&tr, QT_TR_NOOP("%1: larger than 25 MB.")};
    static constexpr Text kNotCopied{&tr, QT_TR_NOOP("%1: could not be copied")};
    //: %1: the file's name; %2: the system's reason.
    static constexpr Text kNotCopiedBecause{&tr, QT_TR_NOOP("%1: %2")};
    static constexpr Text kPullRequestColumn{&tr, QT_TR_NOOP("Pull request")};
    static constexpr Text kCommitColumn{&tr, QT_TR_NOOP("Commit")};
    static constexpr Text kNoPullRequests{&tr, QT_TR_NOOP("No pull requests in the last 30 days")};
    static constexpr Text kNoCommits{&tr, QT_TR_NOOP("No commits in the last 30 days")};
    //: The tables' names, read aloud.
    static constexpr Text kPullRequestsTable{&tr, QT_TR_NOOP("pull requests")};
    static constexpr Text kCommitsTable{&tr, QT_TR_NOOP("commits")};
    static constexpr Text kSelectAllPullRequests{&tr, QT_TR_NOOP("Select all pull requests")};
    static constexpr Text kSelectAllCommits{&tr, QT_TR_NOOP("Select all commits")};
};

// The staged list on the Home page.
struct staged_texts {
    Q_DECLARE_TR_FUNCTIONS(Home)

public:
    static constexpr Text kSaveFailed{&tr, QT_TR_NOOP("Could not save the change")};
    static constexpr Text kRemoveFailed{&tr, QT_TR_NOOP("Could not remove item")};
    //: The staged list's column title with the number of staged steps.
    static constexpr Text kStagedCount{&tr, QT_TR_NOOP("Staged (%1)")};
    static constexpr Text kSelectAll{&tr, QT_TR_NOOP("Select all staged steps")};
    //: Read aloud only: the column of the row's buttons.
    static constexpr Text kActions{&tr, QT_TR_NOOP("Actions")};
    //: %1: the staged step's text, as the user wrote it.
    static constexpr Text kInclude{&tr, QT_TR_NOOP("Include \"%1\"")};
    //: Read aloud for the row's Edit and Remove buttons.
    static constexpr Text kEditRemove{&tr, QT_TR_NOOP("Edit \"%1\", Remove \"%1\"")};
};

// The Shortcuts section of Settings.
struct shortcut_texts {
    Q_DECLARE_TR_FUNCTIONS(Settings)

public:
    static constexpr Text kStillLoading{&tr,
                                        QT_TR_NOOP("Shortcuts are still loading. Try again in a moment.")};
    static constexpr Text kNotSaved{&tr, QT_TR_NOOP("The shortcut could not be saved.")};
    static constexpr Text kQuickStage{&tr, QT_TR_NOOP("Quick stage")};
    static constexpr Text kQuickStageDescription{
        &tr, QT_TR_NOOP("A small bar to stage or commit without leaving what you are doing.")};
    static constexpr Text kOpenWisp{&tr, QT_TR_NOOP("Open Wisp")};
    static constexpr Text kOpenWispDescription{&tr,
                                               QT_TR_NOOP("This window, with everything you have staged.")};
    //: The key names (Ctrl, Alt, Win, Esc) stay as printed on the keys.
    static constexpr Text kRecordingHint{&tr,
                                         QT_TR_NOOP("Hold Ctrl, Alt or Win and press a key. Esc cancels.")};
    static constexpr Text kModifierPlusKey{
        &tr, QT_TR_NOOP("Use a modifier (Cmd, Ctrl, Option or Alt) plus one key.")};
    static constexpr Text kUnusableKey{&tr, QT_TR_NOOP("That key cannot be used for a global shortcut.")};
    static constexpr Text kShiftAlone{
        &tr, QT_TR_NOOP("Shift alone would block typing. Add Cmd, Ctrl, Option or Alt.")};
    //: The core refuses the same pair in these words too; both are shown translated.
    static constexpr Text kSameKeys{&tr, QT_TR_NOOP("Quick stage and Open Wisp need different shortcuts.")};
    static constexpr Text kRecordingHintMac{
        &tr, QT_TR_NOOP("Hold Cmd, Ctrl or Option and press a key. Esc cancels.")};
};

// The History page.
struct history_texts_of_model {
    Q_DECLARE_TR_FUNCTIONS(History)

public:
    static constexpr Text kToday{&tr, QT_TR_NOOP("Today")};
    static constexpr Text kYesterday{&tr, QT_TR_NOOP("Yesterday")};
    static constexpr Text kWaitingToPublish{&tr, QT_TR_NOOP("Waiting to publish")};
    static constexpr Text kPublishingFailed{&tr, QT_TR_NOOP("Publishing failed")};
    //: %1: the commit's short hash.
    static constexpr Text kPublishedAs{&tr, QT_TR_NOOP("Published %1")};
    static constexpr Text kPublished{&tr, QT_TR_NOOP("Published")};
    static constexpr Text kPublishedNote{&tr,
                                         QT_TR_NOOP("Its entries went to the server when it was published.")};
    //: Read aloud: %1 is the entry's text.
    static constexpr Text kSpokenEntry{&tr, QT_TR_NOOP("Entry, %1")};
    static constexpr Text kSpokenFileProof{&tr, QT_TR_NOOP("File proof, %1")};
    static constexpr Text kSpokenProof{&tr, QT_TR_NOOP("Proof, %1")};
    static constexpr Text kFile{&tr, QT_TR_NOOP("File")};
    //: %1: the server's message.
    static constexpr Text kLastAttemptFailed{&tr, QT_TR_NOOP("Last attempt failed: %1")};
    //: %1: the time of day.
    static constexpr Text kCommittedAt{&tr, QT_TR_NOOP("Committed at %1")};
};

// The workspace switchers.
struct workspace_texts {
    Q_DECLARE_TR_FUNCTIONS(Switchers)

public:
    static constexpr Text kJustYou{&tr, QT_TR_NOOP("Just you")};
    static constexpr Text kNoProject{&tr, QT_TR_NOOP("No project")};
};

// The sync chip of the main window and the daily reminder.
struct sync_texts {
    Q_DECLARE_TR_FUNCTIONS(Sync)

public:
    static constexpr Text kOnline{&tr, QT_TR_NOOP("Online")};
    static constexpr Text kOffline{&tr, QT_TR_NOOP("Offline")};
    static constexpr Text kSyncing{&tr, QT_TR_NOOP("Syncing")};
    static constexpr Text kSyncError{&tr, QT_TR_NOOP("Sync error")};
    //: How many changes wait to be sent.
    static constexpr Text kWaiting{&tr, QT_TR_N_NOOP("%n waiting")};
    static constexpr Text kOfflineWaiting{&tr, QT_TR_N_NOOP("Offline, %n waiting")};
    //: The offline chip's tooltip.
    static constexpr Text kOfflineTip{&tr, QT_TR_NOOP("The system reports no network. Wisp still tries the "
                                                      "server once a minute, and when you press Retry.")};
    static constexpr Text kReminder{&tr, QT_TR_NOOP("Nothing staged today. What did you work on?")};
    static constexpr Text kStageNow{&tr, QT_TR_NOOP("Stage now")};
};

// Times relative to now: the compact ages of the staged list ("5m") and the long form ("5 minutes ago").
struct time_texts {
    Q_DECLARE_TR_FUNCTIONS(Time)

public:
    static constexpr Text kNow{&tr, QT_TR_NOOP("now")};
    //: Compact ages: minutes, hours and days, as short as the language allows.
    static constexpr Text kMinutesShort{&tr, QT_TR_N_NOOP("%nm")};
    static constexpr Text kHoursShort{&tr, QT_TR_N_NOOP("%nh")};
    static constexpr Text kDaysShort{&tr, QT_TR_N_NOOP("%nd")};
    static constexpr Text kJustNow{&tr, QT_TR_NOOP("just now")};
    static constexpr Text kYesterday{&tr, QT_TR_NOOP("yesterday")};
    static constexpr Text kTomorrow{&tr, QT_TR_NOOP("tomorrow")};
    //: %1: the number, grouped as the language writes it; the form follows the count.
    static constexpr Text kMinutesAgo{&tr, QT_TR_N_NOOP("%1 minutes ago"), "%1 minute ago"};
    static constexpr Text kHoursAgo{&tr, QT_TR_N_NOOP("%1 hours ago"), "%1 hour ago"};
    static constexpr Text kDaysAgo{&tr, QT_TR_N_NOOP("%1 days ago"), "%1 day ago"};
    static constexpr Text kInMinutes{&tr, QT_TR_N_NOOP("in %1 minutes"), "in %1 minute"};
    static constexpr Text kInHours{&tr, QT_TR_N_NOOP("in %1 hours"), "in %1 hour"};
    static constexpr Text kInDays{&tr, QT_TR_N_NOOP("in %1 days"), "in %1 day"};
};

// The export's summary.
struct export_texts {
    Q_DECLARE_TR_FUNCTIONS(Main)

public:
    //: %1 and %2: the counts of entries and commits, written out ("3 entries", "1 commit").
    static constexpr Text kExported{&tr, QT_TR_NOOP("Exported %1 and %2.")};
    static constexpr Text kEntries{&tr, QT_TR_N_NOOP("%n entries"), "%n entry"};
    static constexpr Text kCommits{&tr, QT_TR_N_NOOP("%n commits"), "%n commit"};
};

} // namespace wisp::client
