#pragma once

#include "views/text.h"

// The quick bar's texts: its connection chip; %1: how many changes wait to be sent.
namespace wisp::views::quick_bar_texts {

inline constexpr Text kOffline{"QuickBar", QT_TRANSLATE_NOOP("QuickBar", "Offline")};
inline constexpr Text kOfflineWaiting{"QuickBar", QT_TRANSLATE_NOOP("QuickBar", "Offline, %1 waiting")};
inline constexpr Text kWaiting{"QuickBar", QT_TRANSLATE_NOOP("QuickBar", "%1 waiting")};

} // namespace wisp::views::quick_bar_texts
