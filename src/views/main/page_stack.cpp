#include "views/main/page_stack.h"

#include <QApplication>
#include <QVBoxLayout>

namespace wisp::views {

PageStack::PageStack(QWidget* parent) : QWidget(parent), m_layout(new QVBoxLayout(this)) {
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(0);
}

void PageStack::addWidget(QWidget* page) {
    // A hidden page takes no room: a layout leaves hidden widgets out of its measures.
    page->setParent(this);
    page->setVisible(m_current == nullptr);
    m_layout->addWidget(page, 1);
    if (!m_current)
        m_current = page;
}

void PageStack::setCurrentWidget(QWidget* page) {
    if (!page || page == m_current || m_layout->indexOf(page) < 0)
        return;
    QWidget* before = m_current;
    const bool had_focus = before && before->isAncestorOf(QApplication::focusWidget());
    m_current = page;
    page->show();
    if (before)
        before->hide();
    // As a stacked widget does: the keyboard does not stay behind on a hidden page.
    if (had_focus)
        page->setFocus(Qt::OtherFocusReason);
}

} // namespace wisp::views
