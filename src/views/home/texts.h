#pragma once

#include "views/text.h"

// The texts of the Home page: the staged list, its rows and their controls.
namespace wisp::views::home_texts {

inline constexpr Text kLoadingStaged{"Home", QT_TRANSLATE_NOOP("Home", "Loading staged items")};
inline constexpr Text kNothingStaged{"Home",
                                     QT_TRANSLATE_NOOP("Home", "Nothing staged yet. What did you just do?")};
// %1: the store's failure, which names the file and what happened to it.
inline constexpr Text kUnreadable{
    "Home",
    QT_TRANSLATE_NOOP("Home", "Wisp cannot read its database.\n%1\n\nThe file is kept as it is. To start "
                              "afresh, quit Wisp and move the file away.")};
inline constexpr Text kStagedSteps{"Home", QT_TRANSLATE_NOOP("Home", "Staged steps")};
inline constexpr Text kSelectAll{"Home", QT_TRANSLATE_NOOP("Home", "Select all staged steps")};
inline constexpr Text kEdit{"Home", QT_TRANSLATE_NOOP("Home", "Edit")};
inline constexpr Text kRemove{"Home", QT_TRANSLATE_NOOP("Home", "Remove")};
// %1: the link's label.
inline constexpr Text kOpenLink{"Home", QT_TRANSLATE_NOOP("Home", "Open %1")};
inline constexpr Text kEditField{"Home", QT_TRANSLATE_NOOP("Home", "Edit staged step")};
inline constexpr Text kSave{"Home", QT_TRANSLATE_NOOP("Home", "Save")};
inline constexpr Text kCancelEditing{"Home", QT_TRANSLATE_NOOP("Home", "Cancel editing")};

} // namespace wisp::views::home_texts
