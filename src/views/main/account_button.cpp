/*
 * Shows who is signed in and offers the account menu. The constructor builds a placeholder, a
 * button holding avatar and two labels, and a popup menu, then subscribes to the cached
 * credentials. From then on on_credentials drives the display: each snapshot decides which parts
 * are visible and fills in the texts. A click goes to open_menu, which refills the menu and opens
 * it; its entries emit a signal, start the export or sign out through the context's account.
 */
#include "views/main/account_button.h"

#include "client/cache/queries.h"
#include "client/main/account_display.h"
#include "client/server/account.h"
#include "views/main/elided_label.h"
#include "views/main/export_action.h"
#include "views/main/texts.h"
#include "views/menus/popup_menu.h"
#include "views/theme/fonts.h"
#include "views/theme/looks.h"
#include "views/theme/theme.h"
#include "views/widgets/skeleton.h"
#include "views/window_context.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

namespace wisp::views {

// The handle's first two letters on a soft accent disc.
class AccountAvatar : public QWidget {
public:
    explicit AccountAvatar(QWidget* parent) : QWidget(parent) { setFixedSize(32, 32); }
    void set_initials(const QString& initials) {
        m_initials = initials;
        update();
    }

protected:
    // Colours are looked up on each paint, so a changed scheme shows at the next repaint. The
    // fixed 32 by 32 size makes the ellipse a circle.
    void paintEvent(QPaintEvent*) override {
        const SoftColors soft = soft_colors(Role::Accent, Theme::instance().scheme());
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(soft.background);
        painter.drawEllipse(QRectF(rect()));
        QFont font = painter.font();
        font.setPixelSize(rem_to_px(rem::kExtraSmall));
        font.setWeight(QFont::DemiBold);
        painter.setFont(font);
        painter.setPen(soft.text);
        painter.drawText(rect(), Qt::AlignCenter, m_initials);
    }

private:
    QString m_initials;
};

AccountButton::AccountButton(WindowContext& context, QWidget* parent) : QWidget(parent), m_context(context) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 8, 8, 8);
    m_placeholder = new Skeleton({QSize(0, 48)}, this);
    // Same height as the button's minimum below, so swapping one for the other need not move the
    // layout.
    m_placeholder->setFixedHeight(48);
    layout->addWidget(m_placeholder);

    m_button = new QPushButton(this);
    set_variant(m_button, Variant::Ghost, false);
    m_button->setProperty("large", true);
    // QPushButton computes its size hint from its own text and icon, not from a layout set on it,
    // so the height is given here. The avatar needs 32 + 6 + 6 = 44, which fits in 48.
    m_button->setMinimumHeight(48);
    auto* row = new QHBoxLayout(m_button);
    row->setContentsMargins(8, 6, 8, 6);
    row->setSpacing(10);
    m_avatar = new AccountAvatar(m_button);
    // The avatar and both labels let the mouse through, so hover and clicks anywhere on the row
    // belong to the button.
    m_avatar->setAttribute(Qt::WA_TransparentForMouseEvents);
    row->addWidget(m_avatar);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2); // the handle and the server each on a line of their own, apart
    m_handle = new ElidedLabel(m_button);
    QFont handle_font = small_font(m_handle->font());
    handle_font.setWeight(QFont::Medium);
    m_handle->setFont(handle_font);
    m_handle->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_server = new ElidedLabel(m_button);
    m_server->setFont(extra_small_font(m_server->font()));
    set_look(m_server, Tone::Muted);
    m_server->setAttribute(Qt::WA_TransparentForMouseEvents);
    texts->addWidget(m_handle);
    texts->addWidget(m_server);
    row->addLayout(texts, 1);
    layout->addWidget(m_button);

    m_menu = new PopupMenu(ui_text(main_texts::kAccount), this);
    connect(m_button, &QPushButton::clicked, this, &AccountButton::open_menu);

    // Subscribed last because the callback uses the widgets and the menu created above.
    m_credentials = client::queries::credentials(
        context.cache(), context.core(),
        [this](const client::CacheSnapshot& snapshot) { on_credentials(snapshot); });
}

// Data that is absent, not an object or fails to parse leaves credentials empty, which is treated
// as signed out.
void AccountButton::on_credentials(const client::CacheSnapshot& snapshot) {
    std::optional<client::StoredCredentials> credentials;
    if (snapshot.data && snapshot.data->is_object()) {
        if (auto parsed = client::credentials_from_json(*snapshot.data))
            credentials = std::move(parsed).value();
    }
    const bool loading = snapshot.first_load();
    m_placeholder->setVisible(loading);
    m_button->setVisible(credentials.has_value());
    setVisible(loading || credentials.has_value());
    // Asks about visibility relative to the parent because isVisible() would be false while the
    // window itself is not yet shown.
    emit presence_changed(isVisibleTo(parentWidget()));
    if (!credentials) {
        // An open menu would otherwise go on offering account actions after the credentials are
        // gone. The labels keep their old texts, hidden with the button, until the next
        // credentials overwrite them.
        if (m_menu && m_menu->isVisible())
            m_menu->hide();
        return;
    }
    const QString handle = QString::fromStdString(credentials->handle);
    m_avatar->set_initials(client::handle_initials(handle));
    m_handle->set_full_text(u'@' + handle);
    m_server->set_full_text(client::server_label(QString::fromStdString(credentials->api_url)));
    m_button->setAccessibleName(ui_text(main_texts::kAccountButton).arg(handle));
}

// Filled afresh at each opening; without the clear, a second opening would list every entry twice.
void AccountButton::open_menu() {
    m_menu->clear();
    MenuItem::Look settings;
    settings.icon = Icon::Gear;
    m_menu->add_item(ui_text(main_texts::kSettings), ui_text(main_texts::kSettingsDetail), settings,
                     [this] { emit settings_requested(); });
    MenuItem::Look export_look;
    export_look.icon = Icon::Download;
    m_menu->add_item(ui_text(main_texts::kExportItem), ui_text(main_texts::kExportDetail), export_look,
                     [this] { export_with_dialog(window(), m_context); });
    MenuItem::Look sign_out;
    sign_out.icon = Icon::SignOut;
    sign_out.danger = true;
    client::Account* account = &m_context.account();
    // A failed sign-out shows nothing; the button stays as it was.
    m_menu->add_item(ui_text(main_texts::kSignOut), QString(), sign_out, [account] { account->sign_out(); });
    // Read at opening time, so the menu is at least as wide as the button is now.
    m_menu->set_minimum_width(m_button->width());
    m_menu->popup(m_button, PopupMenu::Placement::AboveStart);
}

} // namespace wisp::views
