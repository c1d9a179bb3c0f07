#include "views/main_window.h"

#include "views/window_context.h"

#include <QLabel>
#include <QVBoxLayout>

namespace wisp::views {

MainWindowView::MainWindowView(WindowContext& context, QWidget* parent)
    : QWidget(parent), m_context(context) {
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Wisp"), this), 0, Qt::AlignCenter);
}

} // namespace wisp::views
