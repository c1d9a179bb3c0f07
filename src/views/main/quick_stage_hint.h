#pragma once

#include "client/cache/data_cache.h"

#include <QWidget>

namespace wisp::views {

class KeyCaps;
class WindowContext;

// "Quick stage" and the key caps of the quick-stage shortcut, once the bindings have loaded; its
// hover title names the shortcut in words. Redraws as soon as Settings applies new bindings.
class QuickStageHint : public QWidget {
    Q_OBJECT
public:
    explicit QuickStageHint(WindowContext& context, QWidget* parent = nullptr);
    KeyCaps* caps() const { return m_caps; }

private:
    void on_bindings(const client::CacheSnapshot& snapshot);

    KeyCaps* m_caps = nullptr;
    client::CacheSubscription m_bindings;
};

} // namespace wisp::views
