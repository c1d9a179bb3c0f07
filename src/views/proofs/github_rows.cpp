/*
 * Supplies the rows, the painting and the input handling of a table whose rows can be ticked. The
 * model keeps its own copy of the rows the picker shows, but not their ticks: those are read from
 * and written to the picker, keyed by the row's URL. A click or Space reaches the delegate, which
 * writes the opposite check state through the model; the model passes it to the picker and then
 * signals both the repaint and the changed selection. The table view passes each change of current
 * row on for announcement.
 */
#include "views/proofs/github_rows.h"

#include "views/proofs/texts.h"
#include "views/theme/fonts.h"
#include "views/theme/theme.h"
#include "views/widgets/row_paint.h"

#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QStyle>

namespace wisp::views {
namespace {

constexpr int kPad = 12;
constexpr int kCheck = 16;

// Merged work gets the success colours; open, closed and anything else share the neutral ones.
Role status_role(const std::string& status) {
    return status == "merged" ? Role::Success : Role::Neutral;
}

} // namespace

// The match is exact and case-sensitive, and whatever is not one of the three known states, an
// empty string included, is labelled as a commit.
QString status_label(const std::string& status) {
    if (status == "open")
        return ui_text(proofs_texts::kStatusOpen);
    if (status == "merged")
        return ui_text(proofs_texts::kStatusMerged);
    if (status == "closed")
        return ui_text(proofs_texts::kStatusClosed);
    return ui_text(proofs_texts::kStatusCommit);
}

GithubTable::GithubTable(QWidget* parent) : QTableView(parent) {
    row_table_accessibility::install();
    setTabKeyNavigation(false);
}

void GithubTable::currentChanged(const QModelIndex& current, const QModelIndex& previous) {
    // QTableView's own override only sends a focus event, even while the table has no focus.
    QAbstractItemView::currentChanged(current, previous);
    row_table_accessibility::announce_current(this, current);
}

GithubRowsModel::GithubRowsModel(client::GithubPicker& picker, QObject* parent)
    : QAbstractListModel(parent), m_picker(picker) {}

// Takes a new copy of the picker's rows. The copy has to change between the begin and end calls,
// so that views drop their old indexes before the row count moves. A reset also loses the view's
// current row, which is why a change of ticks alone goes through refresh_checks().
void GithubRowsModel::reload() {
    beginResetModel();
    m_rows = m_picker.shown_rows();
    endResetModel();
}

// The ticks are not stored here, so telling views to read them again is enough. The guard matters:
// with no rows the last index would be row -1, which is not valid.
void GithubRowsModel::refresh_checks() {
    if (!m_rows.empty())
        emit dataChanged(index(0), index(static_cast<int>(m_rows.size()) - 1), {Qt::CheckStateRole});
}

int GithubRowsModel::rowCount(const QModelIndex& parent) const {
    // The list is flat, so a valid parent, meaning a row, has no children.
    return parent.isValid() ? 0 : static_cast<int>(m_rows.size());
}

QVariant GithubRowsModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= static_cast<int>(m_rows.size()))
        return {};
    const auto& row = m_rows[static_cast<std::size_t>(index.row())];
    switch (role) {
    case Qt::DisplayRole:
        return QString::fromStdString(row.title);
    case Qt::AccessibleTextRole:
        return ui_text(proofs_texts::kSelectRow).arg(QString::fromStdString(row.title));
    case Qt::AccessibleDescriptionRole:
        return ui_text(proofs_texts::kRowDescription)
            .arg(QString::fromStdString(row.detail), status_label(row.status));
    case Qt::ToolTipRole:
        return QString::fromStdString(row.title + "\n" + row.detail);
    // Asked of the picker on each read, so a tick changed elsewhere shows at the next repaint
    // without a reload.
    case Qt::CheckStateRole:
        return m_picker.is_selected(row.url) ? Qt::Checked : Qt::Unchecked;
    case DetailRole:
        return QString::fromStdString(row.detail);
    case StatusRole:
        return QString::fromStdString(row.status);
    case UrlRole:
        return QString::fromStdString(row.url);
    default:
        return {};
    }
}

// Accepts only a check state for an existing row; anything else returns false and signals nothing.
// Only Qt::Checked ticks, so a partial state counts as unticked. The picker is updated before
// either signal goes out, so listeners that read it back see the new selection.
bool GithubRowsModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (role != Qt::CheckStateRole || !index.isValid() || index.row() >= static_cast<int>(m_rows.size()))
        return false;
    const bool ticked = value.value<Qt::CheckState>() == Qt::Checked;
    m_picker.set_selected(m_rows[static_cast<std::size_t>(index.row())].url, ticked);
    emit dataChanged(index, index, {Qt::CheckStateRole});
    emit selection_changed();
    return true;
}

Qt::ItemFlags GithubRowsModel::flags(const QModelIndex& index) const {
    if (!index.isValid())
        return Qt::NoItemFlags;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable;
}

// Draws the cell in layers: hover fill, separator, check box, chip, text, focus ring. Positions
// are worked out left to right in unmirrored coordinates and pass through placed() only when
// drawn. For a cell 600 wide starting at 0, the check box covers 12 to 27, and right to left it
// lands on 572 to 587.
void GithubRowDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                              const QModelIndex& index) const {
    const Tokens& colors = Theme::instance().colors();
    const Scheme scheme = Theme::instance().scheme();
    // The painter is shared with the view's other cells, so the pen, fonts and render hint set
    // here must be undone by the restore() at the end.
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    const QRect r = option.rect;
    // Laid out from the left, then mirrored as a whole in a right-to-left layout.
    const auto placed = [&](const QRect& rect) { return QStyle::visualRect(option.direction, r, rect); };
    const Qt::Alignment start = QStyle::visualAlignment(option.direction, Qt::AlignLeft) | Qt::AlignVCenter;
    if (option.state & QStyle::State_MouseOver)
        painter->fillRect(r, colors.surface_tertiary);
    // The line runs along the top edge, so the first row goes without one.
    if (index.row() > 0) {
        painter->setPen(colors.separator);
        painter->drawLine(r.topLeft(), r.topRight());
    }

    // The check box, painted as Home's rows paint theirs.
    QStyleOptionViewItem check = option;
    const QRect check_rect(r.left() + kPad, r.center().y() - kCheck / 2, kCheck, kCheck);
    check.rect = placed(check_rect);
    staged_row::paint_check_box(*painter, check.rect, index.data(Qt::CheckStateRole).value<Qt::CheckState>(),
                                false, colors);

    // The status chip at the end.
    const QString status = status_label(index.data(GithubRowsModel::StatusRole).toString().toStdString());
    QFont chip_font = option.font;
    chip_font.setPixelSize(rem_to_px(rem::kExtraSmall));
    chip_font.setWeight(QFont::Medium);
    const QFontMetrics chip_metrics(chip_font);
    // The extra 16 pixels leave 8 on either side of the centred label.
    const int chip_w = chip_metrics.horizontalAdvance(status) + 16;
    const QRect chip_rect(r.right() - kPad - chip_w, r.center().y() - 10, chip_w, 20);
    const QRect chip = placed(chip_rect);
    // The colour is chosen from the raw status, not from the label, so the wording of the label
    // cannot affect it.
    const SoftColors soft =
        soft_colors(status_role(index.data(GithubRowsModel::StatusRole).toString().toStdString()), scheme);
    QPainterPath chip_path;
    chip_path.addRoundedRect(chip, 8, 8);
    painter->fillPath(chip_path, soft.background);
    painter->setFont(chip_font);
    painter->setPen(soft.text);
    painter->drawText(chip, Qt::AlignCenter, status);

    // Title over detail, both cut to the room left.
    const int text_left = check_rect.right() + kPad;
    // Uses the unmirrored check_rect and chip_rect, since mixing in mirrored ones would give a
    // wrong width right to left. QRect::right() is the last pixel inside. In a cell 600 wide with
    // a 60-pixel chip, the text starts at 27 + 12 = 39, the chip at 599 - 12 - 60 = 527, and the
    // width is 527 - 12 - 39 = 476.
    const int text_width = chip_rect.left() - kPad - text_left;
    QFont title_font = option.font;
    title_font.setPixelSize(rem_to_px(rem::kSmall));
    title_font.setWeight(QFont::Medium);
    QFont detail_font = option.font;
    detail_font.setPixelSize(rem_to_px(rem::kExtraSmall));
    // Two lines (1.25 and 1 rem high), centred whatever the row height.
    const int title_height = rem_to_px(1.25);
    const int detail_height = rem_to_px(1.0);
    // With a 16-pixel rem the lines take 20 + 16 = 36 pixels, so the block starts 8 below the top
    // of a 52-pixel row and 2 below that of a 40-pixel one.
    const int block_top = r.top() + (r.height() - title_height - detail_height) / 2;
    const QRect title_rect = placed(QRect(text_left, block_top, text_width, title_height));
    const QRect detail_rect = placed(QRect(text_left, block_top + title_height, text_width, detail_height));
    painter->setFont(title_font);
    painter->setPen(colors.foreground);
    painter->drawText(
        title_rect, start,
        QFontMetrics(title_font).elidedText(index.data().toString(), Qt::ElideRight, text_width));
    painter->setFont(detail_font);
    painter->setPen(colors.muted);
    painter->drawText(
        detail_rect, start,
        QFontMetrics(detail_font)
            .elidedText(index.data(GithubRowsModel::DetailRole).toString(), Qt::ElideRight, text_width));

    // The inset is as wide as the pen, which keeps the whole stroke inside the cell, where
    // neighbouring rows do not paint over it.
    if (option.state & QStyle::State_HasFocus) {
        QPen focus(colors.focus, 1.5);
        painter->setPen(focus);
        painter->setBrush(Qt::NoBrush);
        painter->drawRoundedRect(QRectF(r).adjusted(1.5, 1.5, -1.5, -1.5), 3, 3);
    }
    painter->restore();
}

// Follows the table's own row height, so the normal and compact heights need no setting here. The
// constant serves when the option's widget is not a table view.
QSize GithubRowDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const {
    const auto* view = qobject_cast<const QTableView*>(option.widget);
    return {option.rect.width(), view ? view->verticalHeader()->defaultSectionSize() : kGithubRowHeight};
}

bool GithubRowDelegate::editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem&,
                                    const QModelIndex& index) {
    // A click anywhere on the row, or Space, ticks or unticks it.
    const auto toggle = [&] {
        // The state is read at the moment of the toggle, so each one flips what the picker holds
        // now.
        const bool ticked = index.data(Qt::CheckStateRole).value<Qt::CheckState>() == Qt::Checked;
        return model->setData(index, ticked ? Qt::Unchecked : Qt::Checked, Qt::CheckStateRole);
    };
    if (event->type() == QEvent::MouseButtonRelease) {
        if (static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton)
            return toggle();
    } else if (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick) {
        // A left press or double click is reported as handled but changes nothing; the tick moves
        // on release, so one click toggles once.
        return static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton;
    } else if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Space || key == Qt::Key_Select)
            return toggle();
    }
    return false;
}

} // namespace wisp::views
