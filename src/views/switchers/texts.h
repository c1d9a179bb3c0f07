#pragma once

#include "common/text.h"

// The texts of the firm and project switchers.
namespace wisp::views {

struct switchers_texts {
    Q_DECLARE_TR_FUNCTIONS(Switchers)

public:
    static constexpr Text kSwitchFirm{&tr, QT_TR_NOOP("Switch firm")};
    //: %1: the active firm's name.
    static constexpr Text kFirmButton{&tr, QT_TR_NOOP("Firm: %1. Switch firm")};
    static constexpr Text kFirms{&tr, QT_TR_NOOP("Firms")};
    static constexpr Text kSwitchProject{&tr, QT_TR_NOOP("Switch project")};
    //: %1: the active project's name.
    static constexpr Text kProjectButton{&tr, QT_TR_NOOP("Project: %1. Switch project")};
};

} // namespace wisp::views
