#pragma once

#include "client/cache/data_cache.h"

#include <QWidget>

class QLabel;
class QPushButton;
class QFrame;

namespace wisp::views {

class WindowContext;
class Chip;
class Spinner;

// The sign-in prompt (idle, waiting with the user code, failed), driven by the window's Account.
// Shown on Home and in Settings' Account section; both show the same sign-in state. It shows itself
// only once the stored credentials have been read and there are none.
class SignInPrompt : public QWidget {
    Q_OBJECT
public:
    explicit SignInPrompt(WindowContext& context, QWidget* parent = nullptr);

    QPushButton* sign_in_button() const { return m_sign_in; }
    QPushButton* cancel_button() const { return m_cancel; }

private:
    void render();
    void on_credentials(const client::CacheSnapshot& snapshot);

    WindowContext& m_context;
    client::CacheSubscription m_credentials;
    bool m_signed_out = false;

    QWidget* m_idle_row = nullptr;
    QPushButton* m_sign_in = nullptr;
    QWidget* m_waiting_row = nullptr;
    Spinner* m_spinner = nullptr;
    Chip* m_code = nullptr;
    QPushButton* m_cancel = nullptr;
    QFrame* m_alert = nullptr;
    QLabel* m_alert_message = nullptr;
};

} // namespace wisp::views
