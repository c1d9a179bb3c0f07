/*
 * Holds the wording of the History page as compile-time constants, each pairing a translation
 * function with its English source. The NOOP macros merely mark the strings for Qt's translation
 * tools and leave the literals as they are, so translation waits until a text is used, as
 * ui_text() does in the view.
 */
#pragma once

#include "common/text.h"

// The texts of the History page.
namespace wisp::views {

struct history_texts {
    // Declares tr() with the context "History", under which translations are looked up, so
    // renaming it would orphan them. The macro ends in private access, hence the public below.
    Q_DECLARE_TR_FUNCTIONS(History)

public:
    static constexpr Text kEmpty{&tr, QT_TR_NOOP("Nothing committed yet. Commits you make show here.")};
    //: %1: the store's failure, which names the file and what happened to it.
    static constexpr Text kUnreadable{
        &tr, QT_TR_NOOP("Wisp cannot read its database.\n%1\n\nThe file is kept as it "
                        "is. To start afresh, quit Wisp and move the file away.")};
    static constexpr Text kNoMatch{&tr, QT_TR_NOOP("No commits match your search.")};
    static constexpr Text kNoneOnDays{&tr, QT_TR_NOOP("No commits on these days.")};
    static constexpr Text kCopyShown{&tr, QT_TR_NOOP("Copies every shown day")};
    static constexpr Text kLoading{&tr, QT_TR_NOOP("Loading history")};
    static constexpr Text kSearch{&tr, QT_TR_NOOP("Search history")};
    static constexpr Text kClearSearch{&tr, QT_TR_NOOP("Clear the search")};
    static constexpr Text kDays{&tr, QT_TR_NOOP("Days")};
    // The day ranges.
    static constexpr Text kAllDays{&tr, QT_TR_NOOP("All days")};
    static constexpr Text kToday{&tr, QT_TR_NOOP("Today")};
    static constexpr Text kSinceYesterday{&tr, QT_TR_NOOP("Since yesterday")};
    static constexpr Text kLast7Days{&tr, QT_TR_NOOP("Last 7 days")};
    static constexpr Text kLast30Days{&tr, QT_TR_NOOP("Last 30 days")};
    static constexpr Text kCopy{&tr, QT_TR_NOOP("Copy as Markdown")};
    static constexpr Text kCouldNotOpenLink{&tr, QT_TR_NOOP("Could not open the link")};
    static constexpr Text kCopiesSelectedOne{&tr, QT_TR_NOOP("Copies the selected commit")};
    // The count replaces %n. Without a loaded plural translation tr() merely inserts the number,
    // giving "the 1 selected commits", so a single commit has its own text above.
    static constexpr Text kCopiesSelected{&tr, QT_TR_N_NOOP("Copies the %n selected commits")};
    static constexpr Text kCouldNotCopy{&tr, QT_TR_NOOP("Could not copy")};
    static constexpr Text kShownReady{&tr, QT_TR_NOOP("Every shown day, ready to paste.")};
    static constexpr Text kSelectedOneReady{&tr, QT_TR_NOOP("The selected commit, ready to paste.")};
    static constexpr Text kSelectedReady{&tr, QT_TR_N_NOOP("%n selected commits, ready to paste.")};
    static constexpr Text kCopied{&tr, QT_TR_NOOP("Copied as Markdown")};
    static constexpr Text kCouldNotOpenFile{&tr, QT_TR_NOOP("Could not open the file")};
    static constexpr Text kCommitsByDay{&tr, QT_TR_NOOP("Commits by day")};
    // The chip in a commit's row is sized from these three, so longer translations take room from
    // the summary.
    static constexpr Text kPublished{&tr, QT_TR_NOOP("Published")};
    static constexpr Text kWaiting{&tr, QT_TR_NOOP("Waiting")};
    static constexpr Text kFailed{&tr, QT_TR_NOOP("Failed")};
};

} // namespace wisp::views
