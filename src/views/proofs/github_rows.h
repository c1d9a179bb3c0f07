#pragma once

#include "client/proofs/github_picker.h"

#include <QAbstractListModel>
#include <QStyledItemDelegate>
#include <QTableView>

#include "views/widgets/row_table_accessibility.h"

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

// The work table: one checkable cell per row ("Select <title>"), whose Toggle action ticks the row as
// a click does. Tab leaves the table (arrows move within it), and the row the keyboard is on is
// announced as it changes.
class GithubTable : public QTableView, public RowTableControls {
    Q_OBJECT
public:
    explicit GithubTable(QWidget* parent = nullptr);

    int control_count(const QModelIndex&) const override { return 0; }
    QString control_name(const QModelIndex&, int) const override { return {}; }
    QRect control_rect(const QModelIndex&, int) const override { return {}; }
    void press_control(const QModelIndex&, int) override {}

protected:
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
};

// Row heights of the work table: title over detail, and the tighter rows of a capped dialog.
inline constexpr int kGithubRowHeight = 52;
inline constexpr int kGithubCompactRowHeight = 40;

// "Open", "Merged", "Closed" or "Commit".
QString status_label(const std::string& status);

} // namespace wisp::views
