#pragma once

#include "common/text.h"

// The texts of the Home page: the staged list, its rows and their controls.
namespace wisp::views {

struct home_texts {
    Q_DECLARE_TR_FUNCTIONS(Home)

public:
    static constexpr Text kLoadingStaged{&tr, QT_TR_NOOP("Loading staged items")};
    static constexpr Text kNothingStaged{&tr, QT_TR_NOOP("Nothing staged yet. What did you just do?")};
    //: %1: the store's failure, which names the file and what happened to it.
    static constexpr Text kUnreadable{
        &tr, QT_TR_NOOP("Wisp cannot read its database.\n%1\n\nThe file is kept as it "
                        "is. To start afresh, quit Wisp and move the file away.")};
    static constexpr Text kStagedSteps{&tr, QT_TR_NOOP("Staged steps")};
    static constexpr Text kSelectAll{&tr, QT_TR_NOOP("Select all staged steps")};
    static constexpr Text kEdit{&tr, QT_TR_NOOP("Edit")};
    static constexpr Text kRemove{&tr, QT_TR_NOOP("Remove")};
    //: Read aloud for a row's buttons; %1: the staged step's text.
    static constexpr Text kEditNamed{&tr, QT_TR_NOOP("Edit \"%1\"")};
    static constexpr Text kRemoveNamed{&tr, QT_TR_NOOP("Remove \"%1\"")};
    //: %1: the link's label.
    static constexpr Text kOpenLink{&tr, QT_TR_NOOP("Open %1")};
    static constexpr Text kEditField{&tr, QT_TR_NOOP("Edit staged step")};
    static constexpr Text kSave{&tr, QT_TR_NOOP("Save")};
    static constexpr Text kCancelEditing{&tr, QT_TR_NOOP("Cancel editing")};
};

} // namespace wisp::views
