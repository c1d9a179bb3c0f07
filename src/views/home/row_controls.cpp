/*
 * Moves one set of three real buttons over whichever row it is attached to. The list keeps two
 * sets, one for the hovered row and one for the row with the keyboard, and calls attach or
 * reposition after scrolling, layout and model changes. The row is held as a persistent index,
 * which moves with its entry and turns invalid when the entry is removed. Clicks leave as signals
 * carrying the row number; the list does the work.
 */
#include "views/home/row_controls.h"

#include "client/home/staged_list_model.h"
#include "client/proofs/links.h"
#include "views/home/delayed_tip.h"
#include "views/home/staged_list.h"
#include "views/home/texts.h"
#include "views/widgets/accessible_roles.h"
#include "views/widgets/icon_button.h"
#include "views/widgets/row_paint.h"
#include "views/widgets/row_table_accessibility.h"

#include <QApplication>

namespace wisp::views {

using client::StagedListModel;

RowControls::RowControls(StagedList& list, bool focusable) : QObject(&list), m_list(list) {
    // As children of the viewport the buttons share its coordinates, so rectangles from visualRect
    // apply unchanged.
    QWidget* viewport = list.viewport();
    m_link = new IconButton(Icon::Link, QString(), viewport);
    m_edit = new IconButton(Icon::Pencil, QString(), viewport);
    m_remove = new IconButton(Icon::Trash, QString(), viewport);
    for (IconButton* button : {m_link, m_edit, m_remove}) {
        // TabFocus leaves out focus by click, so pressing a button with the mouse does not move
        // the keyboard in either set.
        button->setFocusPolicy(focusable ? Qt::TabFocus : Qt::NoFocus);
        button->hide();
        row_table_accessibility::mark_row_widget(button);
        connect(button, &QAbstractButton::pressed, this, [this] { update_dimmed(); });
    }
    // The address is looked up when the tip shows, so it belongs to the row attached at that
    // moment. It may break anywhere, as an address can lack spaces to wrap at.
    DelayedTip::attach(m_link, 200, [this] {
        return m_row.isValid() ? wrapped_tip(m_row.data(StagedListModel::LinkUrlRole).toString(), true)
                               : QString();
    });
    DelayedTip::attach(m_edit, 400, [] { return ui_text(home_texts::kEdit); });
    DelayedTip::attach(m_remove, 400, [] { return ui_text(home_texts::kRemove); });

    // The row is read at the click, not when attached: after an insertion above row 3, the same
    // button emits 4.
    connect(m_link, &QAbstractButton::clicked, this, [this] {
        if (m_row.isValid())
            emit open(m_row.row());
    });
    connect(m_edit, &QAbstractButton::clicked, this, [this] {
        if (m_row.isValid())
            emit edit(m_row.row());
    });
    connect(m_remove, &QAbstractButton::clicked, this, [this] {
        if (m_row.isValid())
            emit remove(m_row.row());
    });
    // Focus may arrive or leave without a press, so the dimming also follows the application's
    // focus changes.
    connect(qApp, &QApplication::focusChanged, this, [this] { update_dimmed(); });
}

// Every column of a row maps to its entry cell, so moving sideways within a row keeps the same
// attachment.
void RowControls::attach(const QModelIndex& index) {
    const QModelIndex entry = index.isValid() ? index.siblingAtColumn(StagedListModel::EntryColumn) : index;
    if (QModelIndex(m_row) == entry && entry.isValid()) {
        reposition();
        return;
    }
    m_row = entry;
    reposition();
}

int RowControls::row() const {
    return m_row.isValid() ? m_row.row() : -1;
}

void RowControls::hide_all() {
    for (IconButton* button : {m_link, m_edit, m_remove})
        button->hide();
}

// A row scrolled out of view hides its buttons but stays attached, so the next call can show them
// again. The cell rectangles come from the same functions the delegate paints with, which keeps
// real and painted buttons in one place.
void RowControls::reposition() {
    if (!m_row.isValid()) {
        hide_all();
        return;
    }
    const QModelIndex entry = m_row;
    const QRect entry_rect = m_list.visualRect(entry);
    const QRect actions_rect = m_list.visualRect(entry.siblingAtColumn(StagedListModel::ActionsColumn));
    if (!entry_rect.isValid() || !entry_rect.intersects(m_list.viewport()->rect())) {
        hide_all();
        return;
    }
    const std::string raw = entry.data(StagedListModel::RawTextRole).toString().toStdString();
    const QVariant url = entry.data(StagedListModel::LinkUrlRole);
    const bool editing = m_list.is_editing(entry.row());
    const auto cells = staged_row::entry_cell(entry_rect, url.isValid(), m_list.layoutDirection());
    // While the row is edited, the inline editor takes the entry cell, link included.
    if (url.isValid() && !editing) {
        m_link->set_icon_role(
            link_kind_icon(static_cast<client::LinkKind>(entry.data(StagedListModel::LinkKindRole).toInt())));
        set_accessible_name(
            m_link,
            ui_text(home_texts::kOpenLink).arg(entry.data(StagedListModel::LinkLabelRole).toString()));
        m_link->setGeometry(cells.link);
        m_link->show();
    } else {
        m_link->hide();
    }
    const auto actions = staged_row::actions_cell(actions_rect, m_list.layoutDirection());
    set_accessible_name(m_edit, ui_text(home_texts::kEditNamed).arg(QString::fromStdString(raw)));
    set_accessible_name(m_remove, ui_text(home_texts::kRemoveNamed).arg(QString::fromStdString(raw)));
    m_edit->setGeometry(actions.edit);
    m_remove->setGeometry(actions.remove);
    m_edit->show();
    m_remove->show();
    // Raised above the viewport's other children, among them an open inline editor.
    m_edit->raise();
    m_remove->raise();
    m_link->raise();
    update_dimmed();
}

void RowControls::set_hovered(bool hovered) {
    m_hovered = hovered;
    update_dimmed();
}

bool RowControls::contains_focus() const {
    return m_edit->hasFocus() || m_remove->hasFocus() || m_link->hasFocus();
}

// Edit and Remove light up together: Tab onto Remove brightens both. Focus on the link does not
// count here, though contains_focus includes it.
void RowControls::update_dimmed() {
    const bool lit = m_hovered || m_edit->hasFocus() || m_remove->hasFocus();
    m_edit->set_dimmed(!lit);
    m_remove->set_dimmed(!lit);
}

} // namespace wisp::views
