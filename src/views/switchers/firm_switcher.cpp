#include "views/switchers/firm_switcher.h"

#include "client/switchers/workspace_controls.h"
#include "client/switchers/workspace_view.h"
#include "views/menus/popup_menu.h"
#include "views/switchers/firm_avatar.h"
#include "views/switchers/switcher_button.h"
#include "views/switchers/texts.h"
#include "views/theme/theme.h"
#include "views/widgets/skeleton.h"
#include "views/window_context.h"

#include <QHBoxLayout>

namespace wisp::views {

FirmSwitcher::FirmSwitcher(WindowContext& context, QWidget* parent)
    : QWidget(parent), m_controls(context.workspace_controls()) {
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_placeholder = new Skeleton({QSize(144, 32)}, this);
    m_placeholder->setFixedSize(144, 32);
    layout->addWidget(m_placeholder);
    // Made without a parent because SwitcherButton's constructor adopts its leading widget.
    m_avatar = new FirmAvatar;
    m_button = new SwitcherButton(m_avatar, 8, 224, this);
    set_variant(m_button, Variant::Ghost);
    layout->addWidget(m_button);
    m_menu = new PopupMenu(ui_text(switchers_texts::kSwitchFirm), this);
    m_menu->set_minimum_width(256);
    connect(m_button, &QPushButton::clicked, this, &FirmSwitcher::open_menu);
    connect(&m_controls, &client::WorkspaceControls::changed, this, &FirmSwitcher::render);
    render();
}

bool FirmSwitcher::menu_open() const {
    // The QPointer turns null if the menu is destroyed first, hence the check before the call.
    return m_menu && m_menu->isVisible();
}

void FirmSwitcher::render() {
    const auto& view = m_controls.view();
    const bool loading = m_controls.credentials() && m_controls.loading();
    // The placeholder stands in only while there is no view. A load that happens with a view
    // present leaves the button showing.
    m_placeholder->setVisible(loading && !view);
    m_button->setVisible(view.has_value());
    setVisible(loading || view.has_value());
    if (!view) {
        if (menu_open())
            m_menu->hide();
        return;
    }
    const client::FirmItem* active = view->active_firm();
    const QString name = client::firm_display_name(active);
    // A view may have no active firm; the avatar then falls back to "?" in the accent colours.
    m_avatar->set_firm(active && active->personal,
                       active ? client::firm_initial(*active) : QStringLiteral("?"));
    m_button->set_name(name);
    m_button->setAccessibleName(ui_text(switchers_texts::kFirmButton).arg(name));
    // While a switch runs the button is disabled and an open menu is closed, so a second choice
    // cannot be made from it.
    m_button->setEnabled(!m_controls.switching());
    if (m_controls.switching() && menu_open())
        m_menu->hide();
}

void FirmSwitcher::open_menu() {
    const auto& view = m_controls.view();
    // open_menu() is public and can be called without a click, so it repeats the checks that
    // render() expresses through the button's state.
    if (!view || m_controls.switching())
        return;
    // The menu is rebuilt at each opening, so its entries and check mark come from the current
    // view.
    m_menu->clear();
    m_menu->add_heading(ui_text(switchers_texts::kFirms));
    for (const client::FirmItem& firm : view->firms) {
        auto* avatar = new FirmAvatar;
        avatar->set_firm(firm.personal, client::firm_initial(firm));
        MenuItem::Look look;
        look.leading = avatar;
        look.checkable = true;
        look.checked = firm.slug == view->active_firm_slug;
        // The action runs later, so it keeps its own copy of the slug and does not refer to an
        // item inside the view.
        const QString slug = firm.slug;
        // Choosing the active firm switches all the same: the server is asked again.
        m_menu->add_item(client::firm_display_name(&firm), client::firm_description(firm), look,
                         [this, slug] { m_controls.switch_firm(slug); });
    }
    m_menu->popup(m_button, PopupMenu::Placement::BelowStart);
}

} // namespace wisp::views
