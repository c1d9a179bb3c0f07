#include "views/quick_bar.h"

#include "views/window_context.h"

#include <QVBoxLayout>

namespace wisp::views {

QuickBarView::QuickBarView(WindowContext& context, QWidget* parent) : QWidget(parent), m_context(context) {
    new QVBoxLayout(this);
}

} // namespace wisp::views
