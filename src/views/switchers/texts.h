#pragma once

#include "views/text.h"

// The texts of the firm and project switchers.
namespace wisp::views::switchers_texts {

inline constexpr Text kSwitchFirm{"Switchers", QT_TRANSLATE_NOOP("Switchers", "Switch firm")};
// %1: the active firm's name.
inline constexpr Text kFirmButton{"Switchers", QT_TRANSLATE_NOOP("Switchers", "Firm: %1. Switch firm")};
inline constexpr Text kFirms{"Switchers", QT_TRANSLATE_NOOP("Switchers", "Firms")};
inline constexpr Text kSwitchProject{"Switchers", QT_TRANSLATE_NOOP("Switchers", "Switch project")};
// %1: the active project's name.
inline constexpr Text kProjectButton{"Switchers",
                                     QT_TRANSLATE_NOOP("Switchers", "Project: %1. Switch project")};

} // namespace wisp::views::switchers_texts
