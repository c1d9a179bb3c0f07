/*
 * Shows the signed-in account and its server, with buttons for the web app and for signing out.
 * The constructor builds the widgets in their signed-out form and then subscribes to the cached
 * credentials; from there on_credentials() sets the description, server address, sign-out button
 * and prompt from each snapshot. Signing out changes none of these itself: the click only runs the
 * account's sign_out() and gives the button back afterwards.
 */
#include "views/settings/account_section.h"

#include "client/cache/queries.h"
#include "client/server/account.h"
#include "client/server/api.h"
#include "platform/url_opener.h"
#include "views/settings/texts.h"
#include "views/sign_in/sign_in_prompt.h"
#include "views/theme/looks.h"
#include "views/theme/theme.h"
#include "views/widgets/icons.h"
#include "views/window_context.h"

#include <QDesktopServices>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>

#include <algorithm>

#include <QCoro/QCoroTask>

namespace wisp::views {

AccountSection::AccountSection(WindowContext& context, QWidget* parent)
    : SectionCard(ui_text(settings_texts::kAccount), ui_text(settings_texts::kSignedOut), parent),
      m_context(context) {
    content()->setSpacing(16);
    auto* field = new QVBoxLayout;
    field->setSpacing(6);
    auto* label = new QLabel(ui_text(settings_texts::kApiServer), this);
    set_look(label, TextSize::Sm);
    m_server = new QLineEdit(QString::fromStdString(client::default_api_url()), this);
    m_server->setReadOnly(true);
    m_server->setAccessibleName(ui_text(settings_texts::kApiServer));
    label->setBuddy(m_server);
    field->addWidget(label);
    field->addWidget(m_server);
    content()->addLayout(field);
    m_prompt = new SignInPrompt(context, this);
    content()->addWidget(m_prompt);

    // Qualified because the local variable hides the method's name from its own initializer on.
    QHBoxLayout* footer = SectionCard::footer();
    m_web = new QPushButton(icon(Icon::External), ui_text(settings_texts::kOpenWeb), this);
    set_variant(m_web, Variant::Secondary);
    m_web->setAutoDefault(false);
    footer->addWidget(m_web);
    footer->addStretch(1);
    m_sign_out = new QPushButton(ui_text(settings_texts::kSignOut), this);
    set_variant(m_sign_out, Variant::Soft);
    m_sign_out->setAutoDefault(false);
    set_look(m_sign_out, Tone::Danger); // the soft style in the danger role
    m_sign_out->hide();
    footer->addWidget(m_sign_out);

    connect(m_web, &QPushButton::clicked, this, [] {
        const QString address = QString::fromStdString(client::web_app_url());
        // Our own fixed address: when the opener cannot take it, the desktop's handler may.
        if (!url_opener::open(address))
            QDesktopServices::openUrl(QUrl(address));
    });
    // The button stays disabled until sign_out() finishes, so a second click can't start another
    // run. The coroutine takes the section as a QPointer argument, which lives in its own frame:
    // the lambda is gone once the slot returns, and the section may be destroyed during the wait,
    // hence the test after it.
    connect(m_sign_out, &QPushButton::clicked, this, [this] {
        m_sign_out->setEnabled(false);
        auto run = [](QPointer<AccountSection> section) -> QCoro::Task<> {
            auto& account = section->m_context.account();
            (void)co_await account.sign_out();
            if (section)
                section->m_sign_out->setEnabled(true);
        };
        run(this);
    });

    // Subscribed last, when the widgets that on_credentials() touches exist.
    m_credentials = client::queries::credentials(
        context.cache(), context.core(),
        [this](const client::CacheSnapshot& snapshot) { on_credentials(snapshot); });
}

// Absent data, JSON null and data that doesn't parse all leave the optional empty and count as
// signed out.
void AccountSection::on_credentials(const client::CacheSnapshot& snapshot) {
    std::optional<client::StoredCredentials> credentials;
    if (snapshot.data && !snapshot.data->is_null()) {
        if (auto parsed = client::credentials_from_json(*snapshot.data))
            credentials = *parsed;
    }
    m_signed_in = credentials.has_value();
    set_description(
        credentials ? ui_text(settings_texts::kSignedInAs).arg(QString::fromStdString(credentials->handle))
                    : ui_text(settings_texts::kSignedOut));
    m_server->setText(QString::fromStdString(credentials ? credentials->api_url : client::default_api_url()));
    // setText() leaves the cursor at the end, which would scroll a long address out of view at its
    // start.
    m_server->setCursorPosition(0);
    m_sign_out->setVisible(m_signed_in);
    // During the first load nobody knows yet whether someone is signed in, so the prompt waits
    // instead of flashing up for a signed-in user.
    m_prompt->setVisible(!m_signed_in && !snapshot.first_load());
}

} // namespace wisp::views
