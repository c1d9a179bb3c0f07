#pragma once

#include <QWidget>

namespace wisp::views {

class WindowContext;

// What the quick bar's transparent window shows: one card at its bottom holding the composer.
class QuickBarView : public QWidget {
    Q_OBJECT
public:
    explicit QuickBarView(WindowContext& context, QWidget* parent = nullptr);

private:
    WindowContext& m_context;
};

} // namespace wisp::views
