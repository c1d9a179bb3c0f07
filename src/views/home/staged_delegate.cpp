/*
 * Paints the cells of a staged row and leaves all input to the list. For each cell it asks the
 * list whether the row is hovered, being edited or covered by real buttons, and skips the parts a
 * widget is showing. Positions come from the shared staged_row functions, so painted buttons, real
 * buttons and hit areas agree. It keeps no state besides the reference to the list, which must
 * therefore repaint a row when one of those answers changes.
 */
#include "views/home/staged_delegate.h"

#include "client/home/staged_list_model.h"
#include "client/proofs/links.h"
#include "views/home/staged_list.h"
#include "views/theme/fonts.h"
#include "views/theme/theme.h"
#include "views/widgets/row_paint.h"

#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>

namespace wisp::views {

using client::StagedListModel;
namespace row = staged_row;

StagedDelegate::StagedDelegate(StagedList& list) : QStyledItemDelegate(&list), m_list(list) {}

// Sizes ignore the content, so a long or many-lined text does not make its row taller.
QSize StagedDelegate::sizeHint(const QStyleOptionViewItem&, const QModelIndex& index) const {
    switch (index.column()) {
    case StagedListModel::IncludeColumn:
        return {row::kIncludeWidth, row::kRowHeight};
    case StagedListModel::ActionsColumn:
        return {row::kActionsWidth, row::kRowHeight};
    default:
        return {row::kEntryMinWidth, row::kRowHeight};
    }
}

void StagedDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                           const QModelIndex& index) const {
    const Tokens& colors = Theme::instance().colors();
    const QRect cell = option.rect;
    const int r = index.row();
    // Focus on one of the row's buttons is not focus on the list, so the row then loses this
    // highlight unless hovered.
    const bool current = m_list.hasFocus() && m_list.currentIndex().row() == r;
    // The view's painter is used for other cells too. The cases below leave by break, since a
    // return would skip the restore.
    painter->save();

    if (r == m_list.hovered_row() || current)
        painter->fillRect(cell, colors.surface_tertiary);
    // Drawn after the highlight, which would cover it. For a cell with top 80 and height 40,
    // bottom() is 119, the last pixel line inside the cell.
    painter->fillRect(QRect(cell.left(), cell.bottom(), cell.width(), 1), colors.separator);

    switch (index.column()) {
    case StagedListModel::IncludeColumn: {
        const auto state = static_cast<Qt::CheckState>(index.data(Qt::CheckStateRole).toInt());
        row::paint_check_box(*painter, row::include_box(cell, option.direction), state, current, colors);
        break;
    }
    case StagedListModel::EntryColumn: {
        // The editor does not fill its background, so text painted here could show through behind
        // it.
        if (m_list.is_editing(r))
            break;
        // Validity must be tested before the conversion: an invalid variant converts to 0, which
        // would be cast to a link kind.
        const QVariant kind = index.data(StagedListModel::LinkKindRole);
        const auto cells = row::entry_cell(cell, kind.isValid(), option.direction);
        const QFont text_font = small_font(option.font);
        painter->setFont(text_font);
        painter->setPen(colors.foreground);
        const QString text = index.data(Qt::DisplayRole).toString();
        // One line: line breaks read as spaces.
        QString line = text;
        // A text "fix", line break, "login" is drawn as "fix login". It is then shortened using
        // the font the painter holds, so the measured width matches the drawn one.
        line.replace(u'\n', u' ');
        painter->drawText(cells.text, Qt::AlignVCenter | Qt::AlignLeading,
                          QFontMetrics(text_font).elidedText(line, Qt::ElideRight, cells.text.width()));
        // The link's place stays reserved while a real button covers it, so the text does not
        // shift under the pointer. The default look paints it at opacity 1.0, unlike the 0.6 of
        // the actions.
        if (kind.isValid() && !m_list.has_controls(r))
            row::paint_icon_button(*painter, cells.link,
                                   link_kind_icon(static_cast<client::LinkKind>(kind.toInt())), {}, colors);
        painter->setFont(extra_small_font(option.font));
        painter->setPen(colors.muted);
        painter->drawText(cells.age, Qt::AlignVCenter | Qt::AlignTrailing,
                          index.data(StagedListModel::AgeRole).toString());
        break;
    }
    case StagedListModel::ActionsColumn: {
        if (m_list.has_controls(r))
            break;
        const auto cells = row::actions_cell(cell, option.direction);
        row::ButtonLook look;
        look.opacity = row::kRestingOpacity;
        row::paint_icon_button(*painter, cells.edit, Icon::Pencil, look, colors);
        row::paint_icon_button(*painter, cells.remove, Icon::Trash, look, colors);
        break;
    }
    default:
        break;
    }
    painter->restore();
}

// For a user-checkable item the base class would write the check state itself, a second path
// beside the selection.
bool StagedDelegate::editorEvent(QEvent*, QAbstractItemModel*, const QStyleOptionViewItem&,
                                 const QModelIndex&) {
    // The include box follows the row's selection, which the view toggles on a press.
    return false;
}

bool StagedDelegate::helpEvent(QHelpEvent*, QAbstractItemView*, const QStyleOptionViewItem&,
                               const QModelIndex&) {
    return true; // the list shows its own tips, each with its own delay
}

} // namespace wisp::views
