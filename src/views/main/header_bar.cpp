#include "views/main/header_bar.h"

#include "views/main/drag_region.h"
#include "views/theme/looks.h"
#include "views/theme/tokens.h"
#include "views/widgets/accessible_roles.h"

#include <QHBoxLayout>
#include <QLabel>

namespace wisp::views {

HeaderBar::HeaderBar(QWidget* parent) : QFrame(parent) {
    set_look(this, Surface::Header);
    setFixedHeight(measures::kHeaderHeight);
    m_layout = new QHBoxLayout(this);
    m_layout->setContentsMargins(12, 0, 8, 0);
    m_layout->setSpacing(8);
    m_layout->addStretch(1);
    DragRegion::install(this);
}

void HeaderBar::add_start(QWidget* widget) {
    // Text at the start of a header bar is the title of what lies under it (the Settings page's
    // "Settings"): screen readers meet it as a heading.
    if (auto* title = qobject_cast<QLabel*>(widget))
        mark_heading(title);
    m_layout->insertWidget(m_start_count++, widget, 0, Qt::AlignVCenter);
}

void HeaderBar::add_end(QWidget* widget) {
    m_layout->addWidget(widget, 0, Qt::AlignVCenter);
}

} // namespace wisp::views
