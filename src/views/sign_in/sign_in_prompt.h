#pragma once

#include <QWidget>

namespace wisp::views {

class WindowContext;

// The sign-in prompt (idle, waiting with the user code, failed), driven by the window's Account.
// Shown on Home and in Settings' Account section; both show the same sign-in state.
class SignInPrompt : public QWidget {
    Q_OBJECT
public:
    explicit SignInPrompt(WindowContext& context, QWidget* parent = nullptr);

private:
    WindowContext& m_context;
};

} // namespace wisp::views
