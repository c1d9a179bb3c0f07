#include "views/settings/settings_page.h"

#include "views/window_context.h"

#include <QLabel>
#include <QVBoxLayout>

namespace wisp::views {

SettingsPage::SettingsPage(WindowContext& context, QWidget* parent) : QWidget(parent), m_context(context) {
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Settings"), this));
}

} // namespace wisp::views
