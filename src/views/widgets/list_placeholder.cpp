/*
 * Stacks one skeleton bar per requested width, each in its own row, with the rows kept at the top
 * by a final stretch.
 */
#include "views/widgets/list_placeholder.h"

#include "views/widgets/skeleton.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace wisp::views {

ListPlaceholder::ListPlaceholder(const QString& name, std::initializer_list<int> widths, QWidget* parent)
    : QWidget(parent) {
    setAccessibleName(name);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->setSpacing(12);
    for (int percent : widths) {
        auto* row = new QHBoxLayout;
        auto* bar = new Skeleton({QSize(0, 16)}, this);
        bar->setFixedHeight(16);
        bar->setAccessibleName(name);
        // Stretch factors divide the row: 70 against 30 gives the bar about 70 percent, so entries
        // must stay within 0 to 100.
        row->addWidget(bar, percent);
        row->addStretch(100 - percent);
        layout->addLayout(row);
    }
    layout->addStretch(1);
}

} // namespace wisp::views
