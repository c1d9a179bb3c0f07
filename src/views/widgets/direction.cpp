#include "views/widgets/direction.h"

#include <QApplication>
#include <QEvent>
#include <QLabel>

namespace wisp::views {
namespace {

// Sets the label's alignment again whenever its layout direction changes.
class AlignmentKeeper : public QObject {
public:
    AlignmentKeeper(QLabel* label, Qt::Alignment vertical)
        : QObject(label), m_label(label), m_vertical(vertical) {
        label->installEventFilter(this);
        apply();
    }

    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::LayoutDirectionChange)
            apply();
        return false;
    }

private:
    void apply() {
        const Qt::Alignment side = m_label->isRightToLeft() ? Qt::AlignRight : Qt::AlignLeft;
        m_label->setAlignment(side | Qt::AlignAbsolute | m_vertical);
    }

    QLabel* m_label;
    Qt::Alignment m_vertical;
};

// Meets every widget as it is polished (once, before it is first shown).
class LabelWatch : public QObject {
public:
    using QObject::QObject;

    bool eventFilter(QObject* object, QEvent* event) override {
        if (event->type() != QEvent::Polish || !object->isWidgetType())
            return false;
        auto* label = qobject_cast<QLabel*>(object);
        if (!label)
            return false;
        // A label already aligned to the layout has AlignAbsolute set, and is passed over.
        const Qt::Alignment alignment = label->alignment();
        if ((alignment & Qt::AlignHorizontal_Mask) == Qt::AlignLeft && !(alignment & Qt::AlignAbsolute))
            align_to_layout(label, alignment & Qt::AlignVertical_Mask);
        return false;
    }
};

} // namespace

void align_labels_to_layout() {
    static LabelWatch* watch = nullptr;
    if (watch || !qApp)
        return;
    watch = new LabelWatch(qApp);
    qApp->installEventFilter(watch);
}

void align_to_layout(QLabel* label, Qt::Alignment vertical) {
    new AlignmentKeeper(label, vertical);
}

void keep_left_to_right(QWidget* widget) {
    widget->setLayoutDirection(Qt::LeftToRight);
}

} // namespace wisp::views
