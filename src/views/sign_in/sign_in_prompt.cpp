#include "views/sign_in/sign_in_prompt.h"

#include "client/cache/queries.h"
#include "client/server/account.h"
#include "views/sign_in/texts.h"
#include "views/theme/looks.h"
#include "views/theme/theme.h"
#include "views/widgets/chip.h"
#include "views/widgets/spinner.h"
#include "views/window_context.h"

#include <QAccessible>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

namespace wisp::views {

namespace {

QLabel* muted_small(const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    set_look(label, Tone::Muted);
    set_look(label, TextSize::Sm);
    return label;
}

// A danger alert: a faint tint of the danger colour behind its title and message.
class Alert : public QFrame {
public:
    explicit Alert(QWidget* parent) : QFrame(parent) {}

protected:
    // The scheme is read at every paint, so a repaint after a theme change takes the new tint
    // without any stored colour to refresh.
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(soft_colors(Role::Danger, Theme::instance().scheme()).background);
        painter.drawRoundedRect(QRectF(rect()), 8, 8);
    }
};

} // namespace

SignInPrompt::SignInPrompt(WindowContext& context, QWidget* parent) : QWidget(parent), m_context(context) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);

    m_idle_row = new QWidget(this);
    auto* idle = new QHBoxLayout(m_idle_row);
    idle->setContentsMargins(0, 0, 0, 0);
    idle->setSpacing(8);
    // Wraps where a long language or a large font makes it longer than the row.
    auto* hint = muted_small(ui_text(sign_in_texts::kSignInHint), m_idle_row);
    hint->setWordWrap(true);
    idle->addWidget(hint, 1);
    m_sign_in = new QPushButton(ui_text(sign_in_texts::kSignIn), m_idle_row);
    set_variant(m_sign_in, Variant::Secondary);
    idle->addWidget(m_sign_in);
    layout->addWidget(m_idle_row);

    m_waiting_row = new QWidget(this);
    auto* waiting = new QHBoxLayout(m_waiting_row);
    waiting->setContentsMargins(0, 0, 0, 0);
    waiting->setSpacing(8);
    m_spinner = new Spinner(16, m_waiting_row);
    m_spinner->setAccessibleName(ui_text(sign_in_texts::kWaiting));
    waiting->addWidget(m_spinner);
    waiting->addWidget(muted_small(ui_text(sign_in_texts::kApproveCode), m_waiting_row));
    m_code = new Chip(Role::Accent, m_waiting_row);
    waiting->addWidget(m_code);
    waiting->addStretch(1);
    m_cancel = new QPushButton(ui_text(sign_in_texts::kCancel), m_waiting_row);
    set_variant(m_cancel, Variant::Ghost);
    waiting->addWidget(m_cancel);
    layout->addWidget(m_waiting_row);

    m_alert = new Alert(this);
    m_alert->setAccessibleName(ui_text(sign_in_texts::kFailed));
    auto* alert = new QVBoxLayout(m_alert);
    alert->setContentsMargins(12, 10, 12, 10);
    alert->setSpacing(2);
    auto* title = new QLabel(ui_text(sign_in_texts::kFailed), m_alert);
    set_look(title, Tone::Danger);
    set_look(title, TextSize::Sm);
    QFont title_font = title->font();
    title_font.setWeight(QFont::Medium);
    title->setFont(title_font);
    alert->addWidget(title);
    m_alert_message = new QLabel(m_alert);
    m_alert_message->setWordWrap(true);
    set_look(m_alert_message, Tone::Danger);
    set_look(m_alert_message, TextSize::Sm);
    m_alert_message->setTextInteractionFlags(Qt::TextSelectableByMouse);
    alert->addWidget(m_alert_message);
    layout->addWidget(m_alert);

    client::Account& account = context.account();
    connect(m_sign_in, &QPushButton::clicked, this, [&account] { account.sign_in(); });
    connect(m_cancel, &QPushButton::clicked, &account, &client::Account::cancel_sign_in);
    connect(&account, &client::Account::sign_in_state_changed, this, &SignInPrompt::render);

    m_credentials = client::queries::credentials(
        context.cache(), context.core(),
        [this](const client::CacheSnapshot& snapshot) { on_credentials(snapshot); });
    render();
}

void SignInPrompt::on_credentials(const client::CacheSnapshot& snapshot) {
    // While loading, and when the keychain could not be read at all, there is nothing to offer yet.
    m_signed_out = snapshot.data && snapshot.data->is_null();
    // This hides the waiting row and the alert too, so once stored credentials arrive the prompt
    // disappears whatever phase render() last drew.
    setVisible(m_signed_out);
}

void SignInPrompt::render() {
    const client::SignInState& state = m_context.account().sign_in_state();
    const bool waiting = state.phase == client::SignInState::Phase::Waiting;
    // Only Waiting hides the idle row. After a failure the button is back above the alert, so the
    // user can try again.
    m_idle_row->setVisible(!waiting);
    m_waiting_row->setVisible(waiting);
    m_code->set_text(QString::fromStdString(state.user_code));
    const bool failed = state.phase == client::SignInState::Phase::Failed;
    m_alert_message->setText(QString::fromStdString(state.message));
    // The new reason is in place before the alert event below is sent, so a screen reader that
    // reacts to it finds the current text.
    m_alert->setAccessibleDescription(QString::fromStdString(state.message));
    // This must be read before setVisible() changes the flag. Failed followed by Failed gives
    // false and is not announced twice; Failed, Waiting, Failed hides the alert in between and is
    // announced again. isHidden() looks at the alert's own flag, so a hidden parent does not count
    // as a new appearance.
    const bool appeared = failed && m_alert->isHidden();
    m_alert->setVisible(failed);
    if (appeared) {
        QAccessibleEvent alert(m_alert, QAccessible::Alert);
        QAccessible::updateAccessibility(&alert);
    }
}

} // namespace wisp::views
