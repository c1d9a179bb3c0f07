/*
 * Shows a HistoryModel as a tree of hand-painted rows and turns keys and clicks into folding,
 * selecting and opening. Plain clicks, Enter and Space end in activate(), while Ctrl and Shift
 * pass through selectionCommand(), which QTreeView asks before it changes the selection. Unfolded
 * commits are remembered by id in m_unfolded, since a model reset invalidates indexes: the
 * expanded and collapsed signals write the set and restore_unfolded() reads it back. When
 * painting, the delegate asks the view for focus, current row and folding, and takes the rest from
 * the model's roles and the style option. Opening and copying leave as signals for the receiver to
 * carry out.
 */
#include "views/history/history_view.h"
#include "views/history/texts.h"

#include "client/history/history_model.h"
#include "views/theme/fonts.h"
#include "views/theme/theme.h"
#include "views/theme/tokens.h"
#include "views/widgets/icons.h"

#include <QFontMetrics>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <optional>

namespace wisp::views {

using client::HistoryModel;
using Kind = HistoryModel::Kind;

namespace {

constexpr int kDayHeight = 36;
constexpr int kCommitHeight = 52;
constexpr int kDetailHeight = 28;
constexpr int kDetailIndent = 36;

// An invalid index yields an empty variant and so the value 0, which says nothing about a row. The
// event handlers therefore test isValid() first.
Kind kind_of(const QModelIndex& index) {
    return static_cast<Kind>(index.data(HistoryModel::KindRole).toInt());
}

// One of the wanted modifiers is enough. A null event and event types without a case here count as
// unmodified, because the casts hold just for the listed key and mouse types.
bool has_modifier(const QEvent* event, Qt::KeyboardModifiers wanted) {
    if (!event)
        return false;
    switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
        return bool(static_cast<const QKeyEvent*>(event)->modifiers() & wanted);
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseMove:
        return bool(static_cast<const QMouseEvent*>(event)->modifiers() & wanted);
    default:
        return false;
    }
}

} // namespace

HistoryView::HistoryView(HistoryModel& model, QWidget* parent) : QTreeView(parent), m_model(model) {
    // This must come before the connections below: Qt calls slots in the order they were
    // connected, so on a reset the tree drops its own expansion state first and restore_unfolded()
    // then rebuilds it.
    setModel(&model);
    setItemDelegate(new HistoryDelegate(*this));
    setHeaderHidden(true);
    // Without root decoration and indentation each row gets the full width; the delegate draws the
    // chevron and indents the details itself.
    setRootIsDecorated(false);
    setIndentation(0);
    // A double click brings two releases, and each one toggles the commit through activate(). The
    // tree's own folding would add a third change.
    setExpandsOnDoubleClick(false);
    setItemsExpandable(true);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setFrameShape(QFrame::NoFrame);
    setMouseTracking(true);
    setAccessibleName(ui_text(history_texts::kCommitsByDay));

    // Days are always unfolded; commits keep their unfolded state across refreshes and searches.
    connect(&model, &QAbstractItemModel::modelReset, this, &HistoryView::restore_unfolded);
    connect(&model, &QAbstractItemModel::rowsInserted, this,
            [this](const QModelIndex& under, int first, int last) {
                // An invalid parent means top-level rows, which are days. With first 3 and last 4,
                // days 3 and 4 are unfolded; commits added under an existing day are left alone.
                if (!under.isValid())
                    for (int d = first; d <= last; ++d)
                        expand(m_model.index(d, 0));
            });
    // This catches unfolding by whatever route, be it toggle() or the tree's own Right key. During
    // a restore the id is in the set already, so there is nothing to record.
    connect(this, &QTreeView::expanded, this, [this](const QModelIndex& index) {
        if (!m_restoring && kind_of(index) == Kind::Commit)
            m_unfolded.insert(index.data(HistoryModel::IdRole).toString().toStdString());
    });
    connect(this, &QTreeView::collapsed, this, [this](const QModelIndex& index) {
        if (kind_of(index) == Kind::Commit)
            m_unfolded.erase(index.data(HistoryModel::IdRole).toString().toStdString());
        else if (kind_of(index) == Kind::Day && !m_restoring)
            expand(index); // a day has nothing to hide
    });
}

// Walks days and their commits after a reset. Ids whose commits are not listed now stay in
// m_unfolded, so a commit hidden by a search comes back unfolded.
void HistoryView::restore_unfolded() {
    m_restoring = true;
    for (int d = 0; d < m_model.rowCount(); ++d) {
        const QModelIndex day = m_model.index(d, 0);
        expand(day);
        for (int c = 0; c < m_model.rowCount(day); ++c) {
            const QModelIndex commit = m_model.index(c, 0, day);
            if (m_unfolded.count(commit.data(HistoryModel::IdRole).toString().toStdString()))
                expand(commit);
        }
    }
    m_restoring = false;
}

// A Shift range also takes in the rows between its ends, such as day headings and unfolded
// details, so rows of other kinds are dropped here.
std::vector<std::string> HistoryView::selected_commits() const {
    std::vector<std::pair<QModelIndex, std::string>> found;
    for (const QModelIndex& index : selectionModel()->selectedRows())
        if (kind_of(index) == Kind::Commit)
            found.emplace_back(index, index.data(HistoryModel::IdRole).toString().toStdString());
    // In listing order, whatever order they were picked in.
    std::vector<std::string> ids;
    // The model's order drives the outer loop: with a, b, c listed and c picked before a, the
    // result is a, c. An id missing from commit_ids() is left out.
    for (const std::string& id : m_model.commit_ids())
        for (const auto& f : found)
            if (f.second == id)
                ids.push_back(id);
    return ids;
}

// Commits without details are skipped, so they never enter m_unfolded this way. The set is not
// touched here; setExpanded() emits the signal whose handler updates it.
void HistoryView::toggle(const QModelIndex& index) {
    if (kind_of(index) != Kind::Commit || !m_model.hasChildren(index))
        return;
    setExpanded(index, !isExpanded(index));
}

// Emits at most one signal per call: an address wins over a stored file, and a row with neither
// does nothing. Days and notes fall to the default.
void HistoryView::activate(const QModelIndex& index) {
    switch (kind_of(index)) {
    case Kind::Commit:
        toggle(index);
        break;
    case Kind::Proof:
    case Kind::Entry: {
        const QString url = index.data(HistoryModel::LinkUrlRole).toString();
        const QString file = index.data(HistoryModel::FilePathRole).toString();
        if (!url.isEmpty())
            emit open_link(url);
        else if (!file.isEmpty())
            emit open_file(file);
        break;
    }
    default:
        break;
    }
}

void HistoryView::keyPressEvent(QKeyEvent* event) {
    // Taken before the base class, whose own copy handling would put the current row's display
    // text on the clipboard.
    if (event->matches(QKeySequence::Copy)) {
        emit copy_requested();
        event->accept();
        return;
    }
    const QModelIndex current = currentIndex();
    // The keypad modifier is deliberately absent from the mask, since Enter on the keypad carries
    // it and must still count as plain.
    const bool plain = !(event->modifiers() & (Qt::ControlModifier | Qt::ShiftModifier | Qt::AltModifier));
    if (current.isValid() && plain &&
        (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter || event->key() == Qt::Key_Space)) {
        activate(current);
        event->accept();
        return;
    }
    // Toggles the current commit without clearing the others. On other kinds of row the key is
    // consumed with no change, so the tree cannot act on it.
    if (current.isValid() && event->key() == Qt::Key_Space && (event->modifiers() & Qt::ControlModifier)) {
        if (kind_of(current) == Kind::Commit) {
            selectionModel()->select(current, QItemSelectionModel::Toggle | QItemSelectionModel::Rows);
            emit selection_changed_by_user();
        }
        event->accept();
        return;
    }
    // With nothing selected, Escape goes on to the base class instead of being consumed.
    if (event->key() == Qt::Key_Escape && !selectionModel()->selectedRows().isEmpty()) {
        clearSelection();
        emit selection_changed_by_user();
        event->accept();
        return;
    }
    // The base class moves the current row and applies selectionCommand(), so the signal has to
    // follow it. It may also come when nothing changed, for instance at the end of the list;
    // receivers should read the selection afresh.
    QTreeView::keyPressEvent(event);
    if (event->modifiers() & (Qt::ControlModifier | Qt::ShiftModifier))
        emit selection_changed_by_user();
}

void HistoryView::mousePressEvent(QMouseEvent* event) {
    // The tree changes the selection on the press, so it must run before the signal is sent.
    QTreeView::mousePressEvent(event);
    if (event->modifiers() & (Qt::ControlModifier | Qt::ShiftModifier))
        emit selection_changed_by_user();
}

// With Ctrl or Shift held, the press has already dealt with the selection, and activating here
// would fold or open the row as well.
void HistoryView::mouseReleaseEvent(QMouseEvent* event) {
    const QModelIndex index = indexAt(event->position().toPoint());
    QTreeView::mouseReleaseEvent(event);
    if (event->button() == Qt::LeftButton && index.isValid() &&
        !(event->modifiers() & (Qt::ControlModifier | Qt::ShiftModifier)))
        activate(index);
}

QItemSelectionModel::SelectionFlags HistoryView::selectionCommand(const QModelIndex& index,
                                                                  const QEvent* event) const {
    // Only Ctrl and Shift pick commits; moving about leaves the selection as it is.
    if (!has_modifier(event, Qt::ControlModifier | Qt::ShiftModifier))
        return QItemSelectionModel::NoUpdate;
    // A modified click on a day or a detail leaves the picked commits alone. An invalid index, as
    // over empty space, is left to the base class.
    if (index.isValid() && kind_of(index) != Kind::Commit)
        return QItemSelectionModel::NoUpdate;
    return QTreeView::selectionCommand(index, event);
}

// The view becomes the delegate's parent and deletes it, as setItemDelegate() takes no ownership.
HistoryDelegate::HistoryDelegate(HistoryView& view) : QStyledItemDelegate(&view), m_view(view) {}

QSize HistoryDelegate::sizeHint(const QStyleOptionViewItem&, const QModelIndex& index) const {
    switch (kind_of(index)) {
    case Kind::Day:
        return {200, kDayHeight};
    case Kind::Commit:
        return {200, kCommitHeight};
    default:
        return {200, kDetailHeight};
    }
}

// Days and commits return early and details run to the end. Each of these exits must restore the
// painter saved here, or its font, pen and brush would leak into the next row.
void HistoryDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                            const QModelIndex& index) const {
    const Theme& theme = Theme::instance();
    const Tokens& colors = theme.colors();
    const QRect cell = option.rect;
    const Kind kind = kind_of(index);
    const bool rtl = option.direction == Qt::RightToLeft;
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);

    // Handled ahead of the state fills, so a heading shows no selection, hover or focus mark.
    if (kind == Kind::Day) {
        QFont font = extra_small_font(option.font);
        font.setWeight(QFont::DemiBold);
        painter->setFont(font);
        painter->setPen(colors.muted);
        painter->drawText(cell.adjusted(8, 0, -8, -6), Qt::AlignBottom | Qt::AlignLeading,
                          index.data(Qt::DisplayRole).toString());
        painter->restore();
        return;
    }

    const bool selected = option.state & QStyle::State_Selected;
    const bool hovered = option.state & QStyle::State_MouseOver;
    const bool current = m_view.hasFocus() && m_view.currentIndex() == index;
    // One pixel is left free above and below, so the fills of neighbouring rows stay 2 px apart.
    const QRect row = cell.adjusted(0, 1, 0, -1);
    if (selected)
        painter->fillRect(row, colors.default_fill);
    else if (hovered || current)
        painter->fillRect(row, colors.surface_tertiary);
    if (current) {
        painter->setPen(QPen(colors.focus, 1));
        painter->setBrush(Qt::NoBrush);
        // The half-pixel inset puts the 1 px pen on pixel centres, which keeps the straight edges
        // sharp under antialiasing.
        painter->drawRoundedRect(QRectF(row).adjusted(0.5, 0.5, -0.5, -0.5), measures::kRadius,
                                 measures::kRadius);
    }

    if (kind == Kind::Commit) {
        const QRect chevron(rtl ? cell.right() - 8 - 16 : cell.left() + 8,
                            cell.top() + (cell.height() - 16) / 2, 16, 16);
        // A commit without details gets no chevron, but its space stays reserved because the text
        // is measured from this rectangle.
        if (m_view.model()->hasChildren(index)) {
            painter->save();
            painter->translate(chevron.center() + QPointF(0.5, 0.5));
            // The icon points down when unfolded. Folded, a quarter turn points it towards the
            // text: right in left-to-right layouts, left in right-to-left ones.
            if (!m_view.isExpanded(index))
                painter->rotate(rtl ? 90 : -90);
            icon(Icon::ChevronDown, colors.muted).paint(painter, QRect(-8, -8, 16, 16));
            painter->restore();
        }
        // The chip and the time at the end, the summary and its line in between.
        const bool published = index.data(HistoryModel::PublishedRole).toBool();
        // Published wins if both flags are set, and neither means waiting. The chip's colours
        // below follow the same order and must change with it.
        const bool failed = index.data(HistoryModel::FailedRole).toBool();
        const QString chip_text = published ? ui_text(history_texts::kPublished)
                                  : failed  ? ui_text(history_texts::kFailed)
                                            : ui_text(history_texts::kWaiting);
        QFont chip_font = extra_small_font(option.font);
        chip_font.setWeight(QFont::Medium);
        const QFontMetrics chip_metrics(chip_font);
        const int chip_width = chip_metrics.horizontalAdvance(chip_text) + 16;
        const QRect chip(rtl ? cell.left() + 8 : cell.right() - 8 - chip_width,
                         cell.top() + (cell.height() - 20) / 2, chip_width, 20);
        const SoftColors soft = soft_colors(published ? Role::Success
                                            : failed  ? Role::Danger
                                                      : Role::Warning,
                                            theme.scheme());
        painter->setPen(Qt::NoPen);
        painter->setBrush(soft.background);
        painter->drawRoundedRect(chip, 8, 8);
        painter->setFont(chip_font);
        painter->setPen(soft.text);
        painter->drawText(chip, Qt::AlignCenter, chip_text);

        const QFont time_font = extra_small_font(option.font);
        const QString time = index.data(HistoryModel::TimeRole).toString();
        const int time_width = QFontMetrics(time_font).horizontalAdvance(time) + 4;
        const QRect time_box(rtl ? chip.right() + 8 : chip.left() - 8 - time_width, cell.top(), time_width,
                             cell.height());
        painter->setFont(time_font);
        painter->setPen(colors.muted);
        painter->drawText(time_box, Qt::AlignVCenter | Qt::AlignTrailing, time);

        // The text gets what the chevron, time and chip leave. Left to right in a cell from 0 to
        // 399, a 66 px chip starts at 325 and a 34 px time box at 283, so the text runs from 31 to
        // 271, 240 px wide.
        const int start = rtl ? time_box.right() + 12 : chevron.right() + 8;
        const int end = rtl ? chevron.left() - 8 : time_box.left() - 12;
        const QRect text(start, cell.top() + 7, std::max(0, end - start), 20);
        const QFont summary_font = small_font(option.font);
        painter->setFont(summary_font);
        painter->setPen(colors.foreground);
        QString summary = index.data(Qt::DisplayRole).toString();
        summary.replace(u'\n', u' ');
        painter->drawText(text, Qt::AlignVCenter | Qt::AlignLeading,
                          QFontMetrics(summary_font).elidedText(summary, Qt::ElideRight, text.width()));
        const QRect line(text.left(), text.bottom() + 1, text.width(), 16);
        painter->setFont(time_font);
        painter->setPen(colors.muted);
        painter->drawText(line, Qt::AlignVCenter | Qt::AlignLeading,
                          QFontMetrics(time_font).elidedText(index.data(HistoryModel::DetailRole).toString(),
                                                             Qt::ElideRight, line.width()));
        painter->restore();
        return;
    }

    // A detail: an icon for proofs and linked entries, then the text.
    const QRect inner = cell.adjusted(rtl ? 8 : kDetailIndent, 0, rtl ? -kDetailIndent : -8, 0);
    int text_start = inner.left();
    const QVariant link_kind = index.data(HistoryModel::LinkKindRole);
    const bool file = index.data(HistoryModel::FilePathRole).isValid();
    // A link kind decides first; a proof without one shows a paperclip for a file, else a link.
    // Other rows stay without an icon and their text starts at the indent.
    std::optional<Icon> glyph;
    if (link_kind.isValid())
        glyph = link_kind_icon(static_cast<client::LinkKind>(link_kind.toInt()));
    else if (kind == Kind::Proof)
        glyph = file ? Icon::Paperclip : Icon::Link;
    if (glyph) {
        const QRect box(rtl ? inner.right() - 16 : inner.left(), cell.top() + (cell.height() - 16) / 2, 16,
                        16);
        icon(*glyph, kind == Kind::Entry ? colors.muted : colors.foreground).paint(painter, box);
        text_start = rtl ? inner.left() : box.right() + 8;
    }
    // Both directions leave the same room: in a cell from 0 to 399 with an icon, the text is 332
    // px wide, starting at 59 or, right to left, at 8. A very narrow cell can make the width
    // negative, so the eliding below clamps it.
    const QRect text(rtl ? inner.left() : text_start, cell.top(),
                     rtl ? inner.width() - (glyph ? 24 : 0) : inner.right() - text_start, cell.height());
    const QFont font = kind == Kind::Note ? extra_small_font(option.font) : small_font(option.font);
    painter->setFont(font);
    painter->setPen(kind == Kind::Note ? colors.muted : colors.foreground);
    QString line = index.data(Qt::DisplayRole).toString();
    line.replace(u'\n', u' ');
    painter->drawText(text, Qt::AlignVCenter | Qt::AlignLeading,
                      QFontMetrics(font).elidedText(line, Qt::ElideRight, std::max(0, text.width())));
    painter->restore();
}

} // namespace wisp::views
