/*
 * Builds a pop-up menu from real, focusable widgets, with its own painting, keys, placement and
 * screen reader roles. A caller adds headings and items, then calls popup(), which sizes the menu,
 * picks a side of the anchor and focuses an item. Keyboard focus marks the current item: the
 * pointer and the arrow keys both move it, and painting reads it. The menu filters its items'
 * events, so moving and closing keys are taken before an item sees them. Other keys reach the
 * item, which may emit activated(); the menu then hides, emits closed() and runs the action from
 * the event loop.
 */
#include "views/menus/popup_menu.h"

#include "views/theme/fonts.h"
#include "views/theme/looks.h"
#include "views/theme/theme.h"
#include "views/widgets/icons.h"

#include <algorithm>

#include <QAccessible>
#include <QAccessibleWidget>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>

namespace wisp::views {

// A section heading: a label of a class of its own, so that it is not told as a plain label.
class MenuHeading : public QLabel {
    Q_OBJECT
public:
    using QLabel::QLabel;
};

namespace {

constexpr int kItemPadding = 8;
constexpr int kLeadingSize = 20;

// Menus and their items as screen readers know them. A choice of a single-selection menu is a
// radio button labelled by its section's heading (or the menu): Qt 6.4 never sends "checkable", so
// as a menu item the choices not taken would be read with no state at all, and Orca names a radio
// button's group (the heading "Domain", the menu "Switch firm") as the keyboard enters it.
class MenuItemAccessible : public QAccessibleWidget {
public:
    explicit MenuItemAccessible(MenuItem* item)
        : QAccessibleWidget(item, item->checkable() ? QAccessible::RadioButton : QAccessible::MenuItem) {
        addControllingSignal(QStringLiteral("activated()"));
    }
    QList<QPair<QAccessibleInterface*, QAccessible::Relation>>
    relations(QAccessible::Relation match) const override {
        // The base class's relations are kept and the label is added to them. The item holds its
        // label by a guarded pointer, so a deleted heading reads as null and is left out.
        auto out = QAccessibleWidget::relations(match);
        auto* item = static_cast<MenuItem*>(widget());
        if (item->checkable() && item->group_label() && (match & QAccessible::Label))
            if (QAccessibleInterface* label = QAccessible::queryAccessibleInterface(item->group_label()))
                out.append({label, QAccessible::Label});
        return out;
    }
    QString text(QAccessible::Text t) const override {
        auto* item = static_cast<MenuItem*>(widget());
        if (t == QAccessible::Name)
            return item->title();
        if (t == QAccessible::Description)
            return item->description();
        return QAccessibleWidget::text(t);
    }
    QAccessible::State state() const override {
        QAccessible::State s = QAccessibleWidget::state();
        auto* item = static_cast<MenuItem*>(widget());
        s.focusable = true;
        s.checkable = item->checkable();
        s.checked = item->checked();
        return s;
    }
    // Press is the one action offered. It emits the same signal as a click or Enter, so the menu
    // hides and acts in its usual way; other action names are ignored.
    QStringList actionNames() const override { return {pressAction()}; }
    void doAction(const QString& name) override {
        if (name == pressAction())
            emit static_cast<MenuItem*>(widget())->activated();
    }
};

// Qt calls this with an object's class name and then with those of its base classes until a
// factory answers, so null leaves the object to Qt's own handling. The names are compared as the
// meta-object gives them, namespace included: a class renamed or moved without its string here
// loses its role without any error.
QAccessibleInterface* menu_accessible(const QString& class_name, QObject* object) {
    if (class_name == QLatin1String("wisp::views::MenuItem") && object && object->isWidgetType())
        return new MenuItemAccessible(static_cast<MenuItem*>(object));
    if (class_name == QLatin1String("wisp::views::PopupMenu") && object && object->isWidgetType())
        return new QAccessibleWidget(static_cast<QWidget*>(object), QAccessible::PopupMenu);
    // A section heading reads as a heading, which the arrow keys pass over.
    if (class_name == QLatin1String("wisp::views::MenuHeading") && object && object->isWidgetType())
        return new QAccessibleWidget(static_cast<QWidget*>(object), QAccessible::Heading);
    return nullptr;
}

void install_accessibility() {
    // The initialiser of a local static runs once, at the first item or menu made; the comma turns
    // the void call into a value for it.
    static const bool installed = (QAccessible::installFactory(menu_accessible), true);
    Q_UNUSED(installed);
}

} // namespace

MenuItem::MenuItem(const QString& title, const QString& description, Look look, QWidget* parent)
    : QWidget(parent), m_title(title), m_description(description), m_look(look) {
    install_accessibility();
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_Hover);
    setCursor(Qt::PointingHandCursor);
    // A leading widget becomes the item's child and is deleted with it, so one widget cannot serve
    // two items.
    if (m_look.leading) {
        m_look.leading->setParent(this);
        m_look.leading->setAttribute(Qt::WA_TransparentForMouseEvents);
        m_look.leading->setFixedSize(kLeadingSize, kLeadingSize);
    }
}

QSize MenuItem::sizeHint() const {
    const int height = m_description.isEmpty() ? 36 : 48;
    // As wide as the longer of its two lines, so that neither is cut where the screen has room.
    const int text = std::max(QFontMetrics(small_font(font())).horizontalAdvance(m_title),
                              QFontMetrics(extra_small_font(font())).horizontalAdvance(m_description));
    return {kItemPadding * 2 + kLeadingSize + 8 + text + 8 + 16, height};
}

void MenuItem::paintEvent(QPaintEvent*) {
    const Tokens& colors = Theme::instance().colors();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRect area = rect().adjusted(4, 1, -4, -1);
    if (hasFocus() || underMouse()) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(m_look.danger ? soft_colors(Role::Danger, Theme::instance().scheme()).background
                                       : colors.default_fill);
        painter.drawRoundedRect(area, 4, 4);
    }
    const int lead_x = area.x() + kItemPadding;
    const QRect lead(lead_x, (height() - kLeadingSize) / 2, kLeadingSize, kLeadingSize);
    const QColor text = m_look.danger ? colors.danger : colors.foreground;
    // A leading widget paints itself and is just put in place here, since its position depends on
    // the item's height. It wins over an icon; with neither, the column stays empty and titles
    // still line up.
    if (m_look.leading)
        m_look.leading->move(lead.topLeft());
    else if (m_look.icon)
        icon(*m_look.icon, text).paint(&painter, lead.adjusted(2, 2, -2, -2));

    const int check_size = 16;
    const int text_x = lead.right() + 1 + 8;
    // A checkable item leaves room for the mark whether or not it is checked, so a long title is
    // cut at the same place either way. In an item 200 px wide, area.right() is 195 and text_x is
    // 40: the text runs to 187, or to 163 when checkable.
    const int text_end = area.right() - kItemPadding - (m_look.checkable ? check_size + 8 : 0);
    const QFont title_font = small_font(font());
    const QFont description_font = extra_small_font(font());
    const int title_height = QFontMetrics(title_font).height();
    const int description_height = m_description.isEmpty() ? 0 : QFontMetrics(description_font).height();
    int y = (height() - title_height - description_height) / 2;
    painter.setFont(title_font);
    painter.setPen(text);
    painter.drawText(QRect(text_x, y, text_end - text_x, title_height), Qt::AlignLeading | Qt::AlignVCenter,
                     QFontMetrics(title_font).elidedText(m_title, Qt::ElideRight, text_end - text_x));
    if (!m_description.isEmpty()) {
        y += title_height;
        painter.setFont(description_font);
        painter.setPen(colors.muted);
        painter.drawText(
            QRect(text_x, y, text_end - text_x, description_height), Qt::AlignLeading | Qt::AlignVCenter,
            QFontMetrics(description_font).elidedText(m_description, Qt::ElideRight, text_end - text_x));
    }
    if (m_look.checkable && m_look.checked) {
        const QRect check(area.right() - kItemPadding - check_size, (height() - check_size) / 2, check_size,
                          check_size);
        icon(Icon::Check, colors.foreground).paint(&painter, check);
    }
}

void MenuItem::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
    case Qt::Key_Select:
        emit activated();
        return;
    default:
        QWidget::keyPressEvent(event); // the menu moves and closes
    }
}

void MenuItem::mouseReleaseEvent(QMouseEvent* event) {
    if (rect().contains(event->position().toPoint()) && event->button() == Qt::LeftButton)
        emit activated();
}

// Hovering takes the keyboard focus, so the arrow keys go on from the item under the pointer.
void MenuItem::enterEvent(QEnterEvent* event) {
    QWidget::enterEvent(event);
    setFocus(Qt::MouseFocusReason);
    update();
}

void MenuItem::focusInEvent(QFocusEvent* event) {
    QWidget::focusInEvent(event);
    update();
}

void MenuItem::focusOutEvent(QFocusEvent* event) {
    QWidget::focusOutEvent(event);
    update();
}

PopupMenu::PopupMenu(const QString& name, QWidget* parent) : QFrame(parent, Qt::Popup) {
    install_accessibility();
    setAccessibleName(name);
    setAttribute(Qt::WA_DeleteOnClose, false);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(1, 4, 1, 4);
    m_scroll = new QScrollArea(this);
    m_scroll->setFrameShape(QFrame::NoFrame);
    // Stretches the content to the viewport, so that items fill a menu made wider than they ask
    // for by its minimum width or its anchor.
    m_scroll->setWidgetResizable(true);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->setFocusPolicy(Qt::NoFocus);
    m_scroll->viewport()->setAutoFillBackground(false);
    m_content = new QWidget(m_scroll);
    m_content->setAutoFillBackground(false);
    m_layout = new QVBoxLayout(m_content);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(0);
    m_scroll->setWidget(m_content);
    outer->addWidget(m_scroll);
}

// Pointers returned by add_item() dangle after this. The widgets are deleted at once, so it must
// not be called from an item's own signal or event handler; an item's action may call it, since a
// timer runs that later.
void PopupMenu::clear() {
    m_items.clear();
    m_heading = nullptr;
    while (QLayoutItem* item = m_layout->takeAt(0)) {
        delete item->widget();
        delete item;
    }
}

void PopupMenu::add_heading(const QString& text) {
    auto* heading = new MenuHeading(text, m_content);
    set_look(heading, Tone::Muted);
    set_look(heading, TextSize::Xs);
    heading->setFont(extra_small_font(heading->font()));
    heading->setContentsMargins(12, 6, 12, 4);
    heading->setAccessibleName(text);
    m_layout->addWidget(heading);
    m_heading = heading;
}

MenuItem* PopupMenu::add_item(const QString& title, const QString& description, MenuItem::Look look,
                              std::function<void()> action) {
    auto* item = new MenuItem(title, description, look, m_content);
    item->set_group_label(m_heading ? m_heading.data() : this);
    item->installEventFilter(this);
    m_layout->addWidget(item);
    m_items.push_back(item);
    // hide() emits closed() at once, so listeners hear of the closing before the action runs. The
    // timer has the menu as its context: if the menu is deleted in between, the action is dropped.
    // An empty action makes an item that just closes the menu.
    connect(item, &MenuItem::activated, this, [this, action = std::move(action)] {
        hide();
        // After the menu has gone, so that an action may open another popup or delete the trigger.
        if (action)
            QTimer::singleShot(0, this, action);
    });
    return item;
}

void PopupMenu::popup(QWidget* anchor, Placement placement) {
    m_content->adjustSize();
    const QSize content = m_content->sizeHint();
    const QMargins margins = contentsMargins() + layout()->contentsMargins();
    int width = std::max({m_min_width, content.width() + margins.left() + margins.right(), anchor->width()});
    int height = content.height() + margins.top() + margins.bottom();
    // 0, the initial value, means no limit.
    if (m_max_height > 0)
        height = std::min(height, m_max_height);

    const QPoint top_left = anchor->mapToGlobal(QPoint(0, 0));
    const QRect trigger(top_left, anchor->size());
    QScreen* screen = anchor->screen();
    const QRect available = screen ? screen->availableGeometry() : QRect(top_left, QSize(4096, 4096));
    const bool rtl = anchor->layoutDirection() == Qt::RightToLeft;
    // QRect::right() is the last pixel inside, hence the + 1. In a right-to-left layout, an anchor
    // 80 px wide at 300 ends at pixel 379; a menu of 220 then starts at 160 and ends at 379 too.
    int x = rtl ? trigger.right() + 1 - width : trigger.left();
    const int gap = 4;
    int y = 0;
    // Both tests compare the menu's outermost pixel row with the screen's. Below an anchor whose
    // last row is 731, a menu 300 px high reaches row 1035, which fits a screen whose last row is
    // 1039.
    const bool room_below = trigger.bottom() + gap + height <= available.bottom();
    const bool room_above = trigger.top() - gap - height >= available.top();
    // The side asked for gives way when it lacks room and the other side has it. With room on
    // neither, it is kept, and the clamping below moves the menu onto the screen.
    if (placement == Placement::BelowStart)
        y = room_below || !room_above ? trigger.bottom() + 1 + gap : trigger.top() - gap - height;
    else
        y = room_above || !room_below ? trigger.top() - gap - height : trigger.bottom() + 1 + gap;
    // The height is cut before y is clamped, because y's upper limit depends on it. std::max keeps
    // that limit from falling below the lower one, which std::clamp forbids: a menu wider than the
    // screen starts at the screen's left edge.
    height = std::min(height, available.height());
    x = std::clamp(x, available.left(), std::max(available.left(), available.right() + 1 - width));
    y = std::clamp(y, available.top(), std::max(available.top(), available.bottom() + 1 - height));
    setGeometry(x, y, width, height);
    show();
    raise();
    activateWindow();
    MenuItem* first = nullptr;
    for (MenuItem* item : m_items) {
        if (!first)
            first = item;
        if (item->checkable() && item->checked()) {
            first = item;
            break;
        }
    }
    if (first) {
        first->setFocus(Qt::PopupFocusReason);
        m_scroll->ensureWidgetVisible(first);
    }
    // Sent once the menu is shown and focused; hideEvent() sends the matching end.
    QAccessibleEvent opened(this, QAccessible::PopupMenuStart);
    QAccessible::updateAccessibility(&opened);
}

int PopupMenu::focused_item() const {
    for (std::size_t i = 0; i < m_items.size(); ++i)
        if (m_items[i]->hasFocus())
            return int(i);
    return -1;
}

// Wraps around at both ends. With 3 items, a step of 1 from item 2 gives (2 + 1 + 3) % 3 = 0, and
// -1 from item 0 gives 2; adding count keeps the remainder from being negative. With no item
// focused, down starts at the first and up at the last.
void PopupMenu::move_focus(int step) {
    if (m_items.empty())
        return;
    const int count = int(m_items.size());
    const int from = focused_item();
    const int to = from < 0 ? (step > 0 ? 0 : count - 1) : (from + step + count) % count;
    m_items[std::size_t(to)]->setFocus(Qt::TabFocusReason);
    m_scroll->ensureWidgetVisible(m_items[std::size_t(to)]);
}

void PopupMenu::focus_edge(bool first) {
    if (m_items.empty())
        return;
    MenuItem* item = first ? m_items.front() : m_items.back();
    item->setFocus(Qt::TabFocusReason);
    m_scroll->ensureWidgetVisible(item);
}

// Runs for the items, where add_item() installed it. Tab has to be caught this early, since
// QWidget::event() would use it to move the focus before keyPressEvent() is called.
bool PopupMenu::eventFilter(QObject* watched, QEvent* event) {
    // The items' own keys first reach them, then the scroll area, which would take the arrows.
    if (event->type() == QEvent::KeyPress && handle_key(static_cast<QKeyEvent*>(event)))
        return true;
    return QFrame::eventFilter(watched, event);
}

void PopupMenu::keyPressEvent(QKeyEvent* event) {
    if (!handle_key(event))
        QFrame::keyPressEvent(event);
}

// Returns whether the key was used; Enter and Space are not, and so go on to the item. Tab moves
// like the arrows, which keeps the focus inside the menu. Qt reports Shift+Tab as Key_Backtab.
bool PopupMenu::handle_key(QKeyEvent* event) {
    switch (event->key()) {
    case Qt::Key_Down:
    case Qt::Key_Tab:
        move_focus(1);
        return true;
    case Qt::Key_Up:
    case Qt::Key_Backtab:
        move_focus(-1);
        return true;
    case Qt::Key_Home:
        focus_edge(true);
        return true;
    case Qt::Key_End:
        focus_edge(false);
        return true;
    case Qt::Key_Escape:
        hide();
        return true;
    default:
        return false;
    }
}

void PopupMenu::paintEvent(QPaintEvent*) {
    const Tokens& colors = Theme::instance().colors();
    QPainter painter(this);
    painter.fillRect(rect(), colors.overlay);
    painter.setPen(colors.border);
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
}

// Choosing an item, Escape and a click outside all end here, so closed() is emitted in this one
// place.
void PopupMenu::hideEvent(QHideEvent* event) {
    QFrame::hideEvent(event);
    QAccessibleEvent ended(this, QAccessible::PopupMenuEnd);
    QAccessible::updateAccessibility(&ended);
    emit closed();
}

} // namespace wisp::views

#include "popup_menu.moc"
