#pragma once

#include "client/cache/data_cache.h"
#include "views/settings/section_card.h"

#include <optional>

class QLineEdit;
class QPushButton;

namespace wisp::views {

class SignInPrompt;
class WindowContext;

// "Account": who is signed in and to which server; the sign-in prompt when nobody is; the web app
// and, when signed in, Sign out.
class AccountSection : public SectionCard {
    Q_OBJECT
public:
    explicit AccountSection(WindowContext& context, QWidget* parent = nullptr);

    QLineEdit* server_field() const { return m_server; }
    QPushButton* web_button() const { return m_web; }
    QPushButton* sign_out_button() const { return m_sign_out; }
    SignInPrompt* sign_in_prompt() const { return m_prompt; }
    bool signed_in() const { return m_signed_in; }

private:
    void on_credentials(const client::CacheSnapshot& snapshot);

    WindowContext& m_context;
    QLineEdit* m_server = nullptr;
    SignInPrompt* m_prompt = nullptr;
    QPushButton* m_web = nullptr;
    QPushButton* m_sign_out = nullptr;
    bool m_signed_in = false;
    client::CacheSubscription m_credentials;
};

} // namespace wisp::views
