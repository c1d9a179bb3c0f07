#pragma once

#include "common/text.h"

// The quick bar's texts: its connection chip; %n: how many changes wait to be sent.
namespace wisp::views {

struct quick_bar_texts {
    Q_DECLARE_TR_FUNCTIONS(QuickBar)

public:
    static constexpr Text kOffline{&tr, QT_TR_NOOP("Offline")};
    static constexpr Text kOfflineWaiting{&tr, QT_TR_N_NOOP("Offline, %n waiting")};
    static constexpr Text kWaiting{&tr, QT_TR_N_NOOP("%n waiting")};
};

} // namespace wisp::views
