/*
 * Shows attached items as small chips on one line that scrolls sideways. The strip compares each
 * new list with the one it shows and rebuilds its chips only when something differs. A chip knows
 * nothing of its item's id: it only signals that removal was asked for, and the strip's connection
 * adds the id and calls the owner's callback. Removing is left to that callback, and the chip goes
 * once set_items() is given a list without it.
 */
#include "views/proofs/proof_chips.h"

#include "views/proofs/texts.h"
#include "views/theme/fonts.h"
#include "views/theme/theme.h"
#include "views/widgets/chip.h"
#include "views/widgets/icons.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QScrollBar>
#include <QToolButton>
#include <QWheelEvent>

namespace wisp::views {
namespace {

constexpr int kTagHeight = 24;

} // namespace

// The detail serves as the tool tip and accessible description, and the tool tip falls back to the
// text when there is none. A chip that cannot be removed keeps its button, disabled, so its width
// stays the same.
ProofTag::ProofTag(const QString& text, const QString& detail, bool removable, QWidget* parent)
    : QWidget(parent) {
    setAccessibleName(text);
    setAccessibleDescription(detail);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(8, 0, 2, 0);
    layout->setSpacing(2);
    m_label = new QLabel(text, this);
    QFont font = m_label->font();
    font.setPixelSize(rem_to_px(rem::kExtraSmall));
    font.setWeight(QFont::Medium);
    m_label->setFont(font);
    m_label->setToolTip(detail.isEmpty() ? text : detail);
    layout->addWidget(m_label);
    m_remove = new QToolButton(this);
    m_remove->setIcon(icon(Icon::Cross));
    m_remove->setIconSize(QSize(12, 12));
    m_remove->setAutoRaise(true);
    m_remove->setFixedSize(20, 20);
    m_remove->setAccessibleName(ui_text(proofs_texts::kRemoveNamed).arg(text));
    m_remove->setToolTip(ui_text(proofs_texts::kRemove));
    m_remove->setEnabled(removable);
    m_remove->setCursor(Qt::PointingHandCursor);
    // A small round target inside the chip, not one of the toolbar's buttons.
    m_remove->setProperty("chipRemove", true);
    layout->addWidget(m_remove);
    setFixedHeight(kTagHeight);
    apply_colors();
    connect(&Theme::instance(), &Theme::changed, this, &ProofTag::apply_colors);
    connect(m_remove, &QToolButton::clicked, this, &ProofTag::remove_requested);
}

QString ProofTag::text() const {
    return m_label->text();
}

void ProofTag::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    paint_lifted_tag(painter, QRectF(rect()), Theme::instance().colors());
}

// The label's palette holds a copy of the colour, so it must be set again on each theme change.
// The background is read from the theme while painting and needs only the update().
void ProofTag::apply_colors() {
    QPalette palette = m_label->palette();
    palette.setColor(QPalette::WindowText, soft_colors(Role::Neutral, Theme::instance().scheme()).text);
    m_label->setPalette(palette);
    update();
}

ProofChipStrip::ProofChipStrip(QWidget* parent) : QScrollArea(parent) {
    setAccessibleName(ui_text(proofs_texts::kAttachedProof));
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setWidgetResizable(true);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // The strip lies on the composer's own surface: nothing of its own behind the chips.
    setProperty("proofStrip", true);
    viewport()->setAutoFillBackground(false);
    m_content = new QWidget(this);
    m_content->setAutoFillBackground(false);
    m_content->setObjectName(QStringLiteral("wisp-proof-strip"));
    m_content->setAccessibleName(ui_text(proofs_texts::kAttachedProof));
    m_layout = new QHBoxLayout(m_content);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(6);
    // This stretch stays the last layout item for good. It keeps the chips packed at the start,
    // and set_items() and tags() both allow for it.
    m_layout->addStretch(1);
    setWidget(m_content);
    setFixedHeight(kTagHeight);
    hide();
}

// Replaces the chips unless the list is the same in order and in all four fields. Leaving equal
// lists alone spares the existing chips, and with them the keyboard focus one of them may hold.
void ProofChipStrip::set_items(const std::vector<Item>& items,
                               const std::function<void(const std::string&)>& on_remove) {
    // The sizes are compared first because std::equal is given no end for the second list and
    // could read past it.
    const bool same =
        items.size() == m_items.size() &&
        std::equal(items.begin(), items.end(), m_items.begin(), [](const Item& a, const Item& b) {
            return a.id == b.id && a.text == b.text && a.detail == b.detail && a.removable == b.removable;
        });
    if (same)
        return;
    m_items = items;
    // Stops at one item, the closing stretch: with two chips the count goes 3, 2, 1. takeAt()
    // hands over ownership, so both the widget and its layout item are deleted, the widget first
    // because the item is what leads to it.
    while (m_layout->count() > 1) {
        QLayoutItem* item = m_layout->takeAt(0);
        delete item->widget();
        delete item;
    }
    int at = 0;
    for (const Item& item : items) {
        auto* tag = new ProofTag(item.text, item.detail, item.removable, m_content);
        // The connection outlives the caller's list, so the id and the callback are captured by
        // copy.
        const std::string id = item.id;
        connect(tag, &ProofTag::remove_requested, this, [on_remove, id] { on_remove(id); });
        m_layout->insertWidget(at++, tag);
    }
    setVisible(!items.empty());
    // The size hint depends on the chips' total width, so the parent layout has to ask for it
    // again.
    updateGeometry();
}

std::vector<ProofTag*> ProofChipStrip::tags() const {
    std::vector<ProofTag*> out;
    for (int i = 0; i < m_layout->count(); ++i) {
        // The stretch has no widget, so the cast gives null and it is skipped; the chips come out
        // in display order.
        if (auto* tag = qobject_cast<ProofTag*>(m_layout->itemAt(i)->widget()))
            out.push_back(tag);
    }
    return out;
}

QSize ProofChipStrip::sizeHint() const {
    return {m_content->sizeHint().width(), kTagHeight};
}

QSize ProofChipStrip::minimumSizeHint() const {
    // A minimum width of zero lets the strip become narrower than its chips, which then scroll
    // instead of widening the composer.
    return {0, kTagHeight};
}

void ProofChipStrip::wheelEvent(QWheelEvent* event) {
    // An ordinary wheel scrolls the one line sideways.
    const QPoint delta = event->angleDelta();
    // A sideways delta wins over a vertical one. A usual wheel notch of 120 moves the strip 60
    // pixels, and turning the wheel towards the user raises the scroll value. The hidden scroll
    // bar still keeps the value within its range.
    const int step = delta.x() != 0 ? delta.x() : delta.y();
    horizontalScrollBar()->setValue(horizontalScrollBar()->value() - step / 2);
    // Accepted even at either end of the strip, so the wheel does not go on to scroll a parent.
    event->accept();
}

} // namespace wisp::views
