#pragma once

#include <QStyledItemDelegate>

namespace wisp::views {

class StagedList;

// Paints a staged row: the include box, the text with its link button and age, and the actions at
// resting opacity. Where real controls stand over a row it leaves their place to them.
class StagedDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    explicit StagedDelegate(StagedList& list);

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                     const QModelIndex& index) override;
    bool helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                   const QModelIndex& index) override;

private:
    StagedList& m_list;
};

} // namespace wisp::views
