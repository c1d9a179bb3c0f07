#pragma once

#include "common/text.h"

// The composer's texts: the text area, Stage, the link row and the commit split button.
namespace wisp::views {

struct composer_texts {
    Q_DECLARE_TR_FUNCTIONS(Composer)

public:
    static constexpr Text kTextPlaceholder{&tr,
                                           QT_TR_NOOP("What did you just do? Paste a link to attach it.")};
    static constexpr Text kTextName{&tr, QT_TR_NOOP("What did you just do?")};
    static constexpr Text kDropName{&tr, QT_TR_NOOP("Drop files to attach as proof")};
    static constexpr Text kStage{&tr, QT_TR_NOOP("Stage")};
    static constexpr Text kStageTip{&tr, QT_TR_NOOP("Add to the checklist")};
    static constexpr Text kCommit{&tr, QT_TR_NOOP("Commit")};
    //: %1: the number of selected entries.
    static constexpr Text kCommitCount{&tr, QT_TR_NOOP("Commit %1")};
    static constexpr Text kCommitMenu{&tr, QT_TR_NOOP("Commit type and domain")};
    static constexpr Text kTypeSection{&tr, QT_TR_NOOP("Type")};
    static constexpr Text kDomainSection{&tr, QT_TR_NOOP("Domain")};
    //: %1: the link's label ("octo/app#12", "example.com").
    static constexpr Text kLinkedPull{&tr, QT_TR_NOOP("Linked pull request %1")};
    static constexpr Text kLinkedCommit{&tr, QT_TR_NOOP("Linked commit %1")};
    static constexpr Text kLinked{&tr, QT_TR_NOOP("Linked %1")};
    static constexpr Text kUnlink{&tr, QT_TR_NOOP("Unlink")};
    static constexpr Text kUnlinkNamed{&tr, QT_TR_NOOP("Unlink %1")};
};

} // namespace wisp::views
