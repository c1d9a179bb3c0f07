/*
 * Draws the list's header and keeps a three-state checkbox over the include column. The model
 * holds the truth: a click writes to it through nextCheckState, and its signals bring the box back
 * in line through sync. The box is a child widget rather than part of the painted section, so
 * place_box must move it whenever the header or a section changes size.
 */
#include "views/home/staged_header.h"

#include "client/home/staged_list_model.h"
#include "views/home/texts.h"
#include "views/theme/fonts.h"
#include "views/theme/theme.h"
#include "views/widgets/row_paint.h"

#include <QFocusEvent>
#include <QPainter>

namespace wisp::views {

using client::StagedListModel;

IncludeAllBox::IncludeAllBox(StagedListModel& model, QWidget* parent) : QCheckBox(parent), m_model(model) {
    setTristate(true);
    setAccessibleName(ui_text(home_texts::kSelectAll));
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    sync();
}

// setCheckState does not go through nextCheckState, so following the model here does not write
// back to it.
void IncludeAllBox::sync() {
    setCheckState(m_model.all_included());
}

// Replaces Qt's own cycle through the three states. With 2 of 5 entries included, a click includes
// all 5 and the next one none. The sync afterwards shows what the model really holds.
void IncludeAllBox::nextCheckState() {
    // Partly or not at all: include every entry; all: none.
    m_model.set_all_included(m_model.all_included() != Qt::Checked);
    sync();
}

// The whole widget takes clicks, since the box is not drawn where the style would expect its
// indicator.
bool IncludeAllBox::hitButton(const QPoint& position) const {
    return rect().contains(position);
}

void IncludeAllBox::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    // The widget is 20 px wide, so the box is 16 px with a rim of 2 px around it.
    staged_row::paint_check_box(painter, rect().adjusted(2, 2, -2, -2), checkState(), hasFocus(),
                                Theme::instance().colors());
}

StagedHeader::StagedHeader(StagedListModel& model, QWidget* parent)
    : QHeaderView(Qt::Horizontal, parent), m_model(model) {
    setSectionsClickable(false);
    setHighlightSections(false);
    setDefaultAlignment(Qt::AlignLeading | Qt::AlignVCenter);
    m_box = new IncludeAllBox(model, this);
    m_box->resize(20, 20);
    connect(&model, &QAbstractItemModel::headerDataChanged, this, [this] {
        m_box->sync();
        viewport()->update();
    });
    // New or removed rows can change the answer: with 3 of 3 included, inserting an excluded one
    // makes it partial.
    connect(&model, &QAbstractItemModel::rowsInserted, m_box, &IncludeAllBox::sync);
    connect(&model, &QAbstractItemModel::rowsRemoved, m_box, &IncludeAllBox::sync);
    connect(this, &QHeaderView::sectionResized, this, [this] { place_box(); });
}

QSize StagedHeader::sizeHint() const {
    return {QHeaderView::sizeHint().width(), 36};
}

void StagedHeader::resizeEvent(QResizeEvent* event) {
    QHeaderView::resizeEvent(event);
    place_box();
}

void StagedHeader::place_box() {
    const QRect section(sectionViewportPosition(StagedListModel::IncludeColumn), 0,
                        sectionSize(StagedListModel::IncludeColumn), height());
    // Moved back by the rim: for a box due at (14, 10) the widget goes to (12, 8) and paints it at
    // (14, 10).
    m_box->move(staged_row::include_box(section, layoutDirection()).topLeft() - QPoint(2, 2));
}

void StagedHeader::paintEvent(QPaintEvent* event) {
    QPainter painter(viewport());
    painter.fillRect(viewport()->rect(), Theme::instance().colors().surface_secondary);
    // Ended before the base class opens its own painter, as a widget takes one active painter at a
    // time.
    painter.end();
    QHeaderView::paintEvent(event);
}

// The base version is not called, so the other sections show just the background; the include
// section has its box on top.
void StagedHeader::paintSection(QPainter* painter, const QRect& rect, int logical_index) const {
    const Tokens& colors = Theme::instance().colors();
    painter->save();
    painter->fillRect(rect, colors.surface_secondary);
    if (logical_index == StagedListModel::EntryColumn) {
        QFont font = extra_small_font(this->font());
        font.setWeight(QFont::Medium);
        painter->setFont(font);
        painter->setPen(colors.muted);
        painter->drawText(rect.adjusted(12, 0, -12, 0), Qt::AlignVCenter | Qt::AlignLeading,
                          m_model.headerData(logical_index, Qt::Horizontal).toString());
    }
    painter->restore();
}

} // namespace wisp::views
