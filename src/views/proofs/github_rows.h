#pragma once

#include "client/github_picker.h"

#include <QAbstractListModel>
#include <QStyledItemDelegate>

namespace wisp::views {

// The work table's rows: the picker's rows shown, each checkable (ticked when selected), named
// "Select <title>" for assistive technology.
class GithubRowsModel : public QAbstractListModel {
    Q_OBJECT
public:
    enum Roles { DetailRole = Qt::UserRole + 1, StatusRole, UrlRole };

    explicit GithubRowsModel(client::GithubPicker& picker, QObject* parent = nullptr);

    // The kind, the filter or the work changed: the rows shown are read again.
    void reload();
    // Only the ticks changed.
    void refresh_checks();

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

signals:
    void selection_changed();

private:
    client::GithubPicker& m_picker;
    std::vector<client::GithubRow> m_rows;
};

// Paints a row: the check box, the title (medium) over the detail (extra small, muted), and the
// status chip at the end.
class GithubRowDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                     const QModelIndex& index) override;
};

// "Open", "Merged", "Closed" or "Commit".
QString status_label(const std::string& status);

} // namespace wisp::views
