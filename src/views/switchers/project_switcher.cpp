#include "views/switchers/project_switcher.h"

#include "views/window_context.h"

namespace wisp::views {

ProjectSwitcher::ProjectSwitcher(WindowContext& context, Form form, QWidget* parent)
    : QWidget(parent), m_context(context), m_form(form) {
    hide();
}

bool ProjectSwitcher::menu_open() const {
    return false;
}

} // namespace wisp::views
