#include "views/switchers/project_switcher.h"

#include "client/switchers/workspace_controls.h"
#include "client/switchers/workspace_view.h"
#include "views/menus/popup_menu.h"
#include "views/switchers/switcher_button.h"
#include "views/switchers/texts.h"
#include "views/theme/theme.h"
#include "views/widgets/skeleton.h"
#include "views/window_context.h"

#include <QHBoxLayout>

namespace wisp::views {

ProjectSwitcher::ProjectSwitcher(WindowContext& context, Form form, QWidget* parent)
    : QWidget(parent), m_context(context), m_form(form), m_controls(context.workspace_controls()) {
    const bool full = form == Form::Full;
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // The placeholder has the button's 32 px height, so replacing it with the button does not
    // change the row's height.
    const QSize placeholder(full ? 144 : 112, 32);
    m_placeholder = new Skeleton({placeholder}, this);
    m_placeholder->setFixedSize(placeholder);
    layout->addWidget(m_placeholder);
    // Full allows 224 px with a gap of 8, compact 176 px with a gap of 6; longer names are cut off
    // within that width.
    m_button = new SwitcherButton(new IconMark(Icon::Folder, 16), full ? 8 : 6, full ? 224 : 176, this);
    set_variant(m_button, full ? Variant::Ghost : Variant::Secondary);
    if (!full)
        m_button->setProperty("tertiary", true);
    layout->addWidget(m_button);
    m_menu = new PopupMenu(ui_text(switchers_texts::kSwitchProject), this);
    m_menu->set_minimum_width(224);
    m_menu->set_maximum_height(320);
    connect(m_button, &QPushButton::clicked, this, &ProjectSwitcher::open_menu);
    connect(&m_controls, &client::WorkspaceControls::changed, this, &ProjectSwitcher::render);
    render();
}

bool ProjectSwitcher::menu_open() const {
    return m_menu && m_menu->isVisible();
}

void ProjectSwitcher::render() {
    const auto& view = m_controls.view();
    const bool loading = m_controls.credentials() && m_controls.loading();
    // A load with a view already present keeps the button, so the placeholder appears only when
    // there is nothing to show.
    m_placeholder->setVisible(loading && !view);
    m_button->setVisible(view.has_value());
    setVisible(loading || view.has_value());
    if (!view) {
        if (menu_open())
            m_menu->hide();
        return;
    }
    const QString name = client::project_display_name(*view);
    m_button->set_name(name);
    m_button->setAccessibleName(ui_text(switchers_texts::kProjectButton).arg(name));
    // Unlike the firm button, this one is also disabled when the view offers no projects; its name
    // stays readable.
    m_button->setEnabled(!m_controls.switching() && view->offers_projects());
    // The menu closes for either reason, whether a switch began or a new view stopped offering
    // projects while it was open.
    if (!m_button->isEnabled() && menu_open())
        m_menu->hide();
}

void ProjectSwitcher::open_menu() {
    const auto& view = m_controls.view();
    // The same conditions as in render(), checked again because open_menu() can be called
    // directly.
    if (!view || m_controls.switching() || !view->offers_projects())
        return;
    m_menu->clear();
    const QString active = view->active_project ? view->active_project->id : QString();
    for (const client::TeamSection& team : view->teams) {
        m_menu->add_heading(team.name);
        for (const client::ProjectItem& project : team.projects) {
            MenuItem::Look look;
            look.checkable = true;
            // With no active project the id is empty, and the first test then leaves every entry
            // unchecked. Ids are compared here, but the switch below sends the slug.
            look.checked = !active.isEmpty() && project.id == active;
            // Copied for the action, which runs after this loop and its references are gone.
            const QString slug = project.slug;
            m_menu->add_item(project.name, QString(), look,
                             [this, slug] { m_controls.switch_project(slug); });
        }
    }
    const bool upwards = m_context.profile().menus_open_upwards;
    m_menu->popup(m_button, upwards ? PopupMenu::Placement::AboveStart : PopupMenu::Placement::BelowStart);
}

} // namespace wisp::views
