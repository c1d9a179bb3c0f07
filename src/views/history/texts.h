#pragma once

#include "views/text.h"

// The texts of the History page.
namespace wisp::views::history_texts {

inline constexpr Text kEmpty{
    "History", QT_TRANSLATE_NOOP("History", "Nothing committed yet. Commits you make show here.")};
// %1: the store's failure, which names the file and what happened to it.
inline constexpr Text kUnreadable{
    "History",
    QT_TRANSLATE_NOOP("History", "Wisp cannot read its database.\n%1\n\nThe file is kept as it is. To "
                                 "start afresh, quit Wisp and move the file away.")};
inline constexpr Text kNoMatch{"History", QT_TRANSLATE_NOOP("History", "No commits match your search.")};
inline constexpr Text kNoneOnDays{"History", QT_TRANSLATE_NOOP("History", "No commits on these days.")};
inline constexpr Text kCopyShown{"History", QT_TRANSLATE_NOOP("History", "Copies every shown day")};
inline constexpr Text kLoading{"History", QT_TRANSLATE_NOOP("History", "Loading history")};
inline constexpr Text kSearch{"History", QT_TRANSLATE_NOOP("History", "Search history")};
inline constexpr Text kClearSearch{"History", QT_TRANSLATE_NOOP("History", "Clear the search")};
inline constexpr Text kDays{"History", QT_TRANSLATE_NOOP("History", "Days")};
// The day ranges.
inline constexpr Text kAllDays{"History", QT_TRANSLATE_NOOP("History", "All days")};
inline constexpr Text kToday{"History", QT_TRANSLATE_NOOP("History", "Today")};
inline constexpr Text kSinceYesterday{"History", QT_TRANSLATE_NOOP("History", "Since yesterday")};
inline constexpr Text kLast7Days{"History", QT_TRANSLATE_NOOP("History", "Last 7 days")};
inline constexpr Text kLast30Days{"History", QT_TRANSLATE_NOOP("History", "Last 30 days")};
inline constexpr Text kCopy{"History", QT_TRANSLATE_NOOP("History", "Copy as Markdown")};
inline constexpr Text kCouldNotOpenLink{"History", QT_TRANSLATE_NOOP("History", "Could not open the link")};
inline constexpr Text kCopiesSelectedOne{"History",
                                         QT_TRANSLATE_NOOP("History", "Copies the selected commit")};
inline constexpr Text kCopiesSelected{"History",
                                      QT_TRANSLATE_NOOP("History", "Copies the %1 selected commits")};
inline constexpr Text kCouldNotCopy{"History", QT_TRANSLATE_NOOP("History", "Could not copy")};
inline constexpr Text kShownReady{"History",
                                  QT_TRANSLATE_NOOP("History", "Every shown day, ready to paste.")};
inline constexpr Text kSelectedOneReady{"History",
                                        QT_TRANSLATE_NOOP("History", "The selected commit, ready to paste.")};
inline constexpr Text kSelectedReady{"History",
                                     QT_TRANSLATE_NOOP("History", "%1 selected commits, ready to paste.")};
inline constexpr Text kCopied{"History", QT_TRANSLATE_NOOP("History", "Copied as Markdown")};
inline constexpr Text kCouldNotOpenFile{"History", QT_TRANSLATE_NOOP("History", "Could not open the file")};
inline constexpr Text kCommitsByDay{"History", QT_TRANSLATE_NOOP("History", "Commits by day")};
inline constexpr Text kPublished{"History", QT_TRANSLATE_NOOP("History", "Published")};
inline constexpr Text kWaiting{"History", QT_TRANSLATE_NOOP("History", "Waiting")};
inline constexpr Text kFailed{"History", QT_TRANSLATE_NOOP("History", "Failed")};

} // namespace wisp::views::history_texts
