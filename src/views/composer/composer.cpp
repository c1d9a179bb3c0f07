#include "views/composer/composer.h"

#include "views/proofs/proof_controls.h"
#include "views/window_context.h"

#include <QPlainTextEdit>
#include <QVBoxLayout>

namespace wisp::views {

Composer::Composer(WindowContext& context, QWidget* parent) : QWidget(parent), m_context(context) {
    auto* layout = new QVBoxLayout(this);
    m_text = new QPlainTextEdit(this);
    layout->addWidget(m_text);
    m_proofs = new ProofControls(context, m_state, this);
    m_own_items = new QHBoxLayout;
    layout->addLayout(m_own_items);
}

Composer::~Composer() = default;

void Composer::add_toolbar_item(QWidget* item) {
    m_own_items->addWidget(item);
}
void Composer::focus_text_area() {
    m_text->setFocus(Qt::OtherFocusReason);
}
QWidget* Composer::problems_line() const {
    return m_proofs->problems_line();
}
void Composer::stage() {}
void Composer::commit() {}
bool Composer::popup_open() const {
    return false;
}
bool Composer::eventFilter(QObject* watched, QEvent* event) {
    return QWidget::eventFilter(watched, event);
}
void Composer::dragEnterEvent(QDragEnterEvent*) {}
void Composer::dropEvent(QDropEvent*) {}
void Composer::sync_from_state() {}

} // namespace wisp::views
