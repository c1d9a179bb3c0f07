#pragma once

#include <QStyledItemDelegate>
#include <QTreeView>

#include <set>
#include <string>
#include <vector>

namespace wisp::client {
class HistoryModel;
}

namespace wisp::views {

// The History's tree of days, commits and their details. Days stay unfolded; a commit unfolds
// with a click, Enter, Space or the Right key. Selecting commits for a copy takes Ctrl or Shift
// (click or arrows) or Ctrl+Space, so that browsing never changes what is copied. Enter on a
// proof or a linked entry opens it.
class HistoryView : public QTreeView {
    Q_OBJECT
public:
    explicit HistoryView(client::HistoryModel& model, QWidget* parent = nullptr);

    // The ids of the selected commits, newest first.
    std::vector<std::string> selected_commits() const;
    // Unfolds or folds a commit row.
    void toggle(const QModelIndex& index);
    bool is_unfolded(const std::string& id) const { return m_unfolded.count(id) > 0; }

signals:
    // A proof or a linked entry was chosen: its address, or its file's stored copy.
    void open_link(const QString& url);
    void open_file(const QString& path);
    void selection_changed_by_user();
    // Ctrl+C in the list: the page copies as "Copy as Markdown" does.
    void copy_requested();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    QItemSelectionModel::SelectionFlags selectionCommand(const QModelIndex& index,
                                                         const QEvent* event = nullptr) const override;

private:
    void restore_unfolded();
    void activate(const QModelIndex& index);

    client::HistoryModel& m_model;
    std::set<std::string> m_unfolded;
    bool m_restoring = false;
};

// Paints the rows: day headings, commits (summary, type, domain and publication, time) and the
// unfolded details.
class HistoryDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    explicit HistoryDelegate(HistoryView& view);
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;

private:
    HistoryView& m_view;
};

} // namespace wisp::views
