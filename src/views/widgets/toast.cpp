/*
 * Shows short messages stacked at the bottom of a window and removes them again. show_toast makes
 * a Toast as a child of the top-level window and hands it to that window's ToastStack, which keeps
 * the list, sizes the cards and places them. A toast ends by its own timer or a mouse release;
 * both go through dismiss, which takes it out of the stack so that the others move down. The stack
 * watches the window, and any room or marked widget found at its creation, and places everything
 * again when they move or resize. An accessibility factory presents each toast as an alert.
 */
#include "views/widgets/toast.h"

#include "views/theme/looks.h"
#include "views/theme/shadow.h"
#include "views/theme/theme.h"
#include "views/widgets/icons.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLayout>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QStyle>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <vector>

namespace wisp::views {
namespace {

constexpr int kLifetimeMs = 4000;
constexpr int kMargin = 16;
constexpr int kToastGap = 8;
constexpr int kMaxWidth = 356;
constexpr int kMaxShown = 3;
const QString kRoomName = QStringLiteral("wisp-toast-room");
// Set on a widget by keep_toasts_above and looked up by toasts_above; a property needs no pointer
// held between the widget and the stack.
const char* const kAboveProperty = "wisp_toasts_above";

// One message card. Its widget is larger than the card by the shadow margins, so code that places
// or measures the card must take these off. It has no Q_OBJECT, so its meta-object is QWidget's,
// which toast_accessible relies on.
class Toast : public QWidget {
public:
    Toast(QWidget* window, ToastKind kind, const QString& title, const QString& description)
        : QWidget(window), m_kind(kind) {
        // toast_accessible recognises a toast by this name; change both together.
        setObjectName(QStringLiteral("wisp-toast"));
        setFocusPolicy(Qt::NoFocus);
        setAttribute(Qt::WA_Hover);
        setAccessibleName(title);
        setAccessibleDescription(description);

        // Room around the card for its shadow, which lifts it off the content it lies over.
        setContentsMargins(overlay_shadow_margins(Theme::instance().scheme()));
        auto* row = new QHBoxLayout(this);
        // These margins lie inside the contents margins set above, so they are the card's own
        // padding.
        row->setContentsMargins(12, 10, 12, 10);
        row->setSpacing(8);
        m_icon = new QLabel(this);
        m_icon->setFixedSize(16, 16);
        row->addWidget(m_icon, 0, Qt::AlignTop);
        auto* column = new QVBoxLayout;
        column->setSpacing(2);
        auto* heading = new QLabel(title, this);
        // Plain text, so that a title containing markup is shown literally instead of being
        // interpreted.
        heading->setTextFormat(Qt::PlainText);
        heading->setWordWrap(true);
        set_look(heading, TextSize::Sm);
        QFont bold = heading->font();
        bold.setWeight(QFont::Medium);
        heading->setFont(bold);
        column->addWidget(heading);
        if (!description.isEmpty()) {
            auto* detail = new QLabel(description, this);
            detail->setTextFormat(Qt::PlainText);
            detail->setWordWrap(true);
            set_look(detail, Tone::Muted);
            set_look(detail, TextSize::Xs);
            column->addWidget(detail);
        }
        row->addLayout(column, 1);
        refresh_icon();

        m_timer->setSingleShot(true);
        m_timer->setInterval(kLifetimeMs);
        QObject::connect(m_timer, &QTimer::timeout, this, [this] { dismiss(); });
        // The lifetime counts from construction; ToastStack::add shows the toast right after.
        m_timer->start();
    }

    void dismiss();

protected:
    void paintEvent(QPaintEvent*) override {
        const Tokens& t = Theme::instance().colors();
        const Scheme scheme = Theme::instance().scheme();
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // The same area as contentsRect, which the layout fills: the margins here must match those
        // set on the widget.
        const QRectF card = QRectF(rect()).marginsRemoved(QMarginsF(overlay_shadow_margins(scheme)));
        QPainterPath path;
        // Half a pixel in, so that the 1-pixel border drawn along this path falls on whole pixels
        // instead of blurring over two.
        path.addRoundedRect(card.adjusted(0.5, 0.5, -0.5, -0.5), 8, 8);
        p.fillPath(path, t.overlay);
        paint_overlay_shadow(p, card, 8, scheme);
        p.setPen(QPen(t.border, 1));
        p.drawPath(path);
    }

    bool event(QEvent* event) override {
        switch (event->type()) {
        case QEvent::Enter: // a toast being read stays
            // remainingTime is -1 for a stopped timer, so the last stored value is kept in that
            // case.
            m_remaining = m_timer->isActive() ? m_timer->remainingTime() : m_remaining;
            m_timer->stop();
            break;
        case QEvent::Leave:
            // At least a second more after the pointer leaves: entered with 500 ms left, the toast
            // stays 1000 ms; entered with 2500 ms left, it stays 2500 ms.
            m_timer->start(std::max(m_remaining, 1000));
            break;
        case QEvent::MouseButtonRelease:
            dismiss();
            return true;
        // The shadow margins and the icon's colour depend on the theme, and neither follows a
        // palette change by itself.
        case QEvent::PaletteChange:
            setContentsMargins(overlay_shadow_margins(Theme::instance().scheme()));
            refresh_icon();
            break;
        default:
            break;
        }
        return QWidget::event(event);
    }

private:
    void refresh_icon() {
        const Tokens& t = Theme::instance().colors();
        const bool ok = m_kind == ToastKind::Success;
        const QIcon symbol = icon(ok ? Icon::Check : Icon::Cross, ok ? t.success : t.danger);
        m_icon->setPixmap(symbol.pixmap(QSize(16, 16), devicePixelRatioF()));
    }

    ToastKind m_kind;
    QLabel* m_icon = nullptr;
    // Made by its initializer, so that it exists before the constructor's body runs.
    QTimer* m_timer = new QTimer(this);
    // Milliseconds left when the pointer last entered; used to restart the timer when it leaves.
    int m_remaining = kLifetimeMs;
};

// The toasts of one window, newest at the bottom, laid out again whenever the window resizes.
class ToastStack : public QObject {
public:
    // Finds the window's stack or makes it with the window as owner. The class has no meta-object
    // of its own, so the object name is what identifies it: no other direct child of the window
    // may carry that name.
    static ToastStack* of(QWidget* window) {
        if (auto* existing = window->findChild<ToastStack*>(QStringLiteral("wisp-toast-stack"),
                                                            Qt::FindDirectChildrenOnly))
            return existing;
        return new ToastStack(window);
    }

    void add(Toast* toast) {
        m_toasts.emplace_back(toast);
        // The oldest is at the front. It leaves the list at once, though its deletion waits for
        // the event loop, so the layout below no longer counts it.
        while (static_cast<int>(m_toasts.size()) > kMaxShown) {
            if (m_toasts.front())
                m_toasts.front()->deleteLater();
            m_toasts.erase(m_toasts.begin());
        }
        // Placed before it is shown, so that it appears where it belongs.
        layout();
        toast->show();
        toast->raise();
    }

    void remove(Toast* toast) {
        std::erase_if(m_toasts, [toast](const QPointer<Toast>& t) { return !t || t == toast; });
        layout();
    }

    void layout() {
        // Opening the room resizes it, which asks for a layout again: one at a time.
        if (m_laying_out)
            return;
        m_laying_out = true;
        place();
        m_laying_out = false;
    }

private:
    void place() {
        // Null entries go first: the loops below use every pointer without checking, and heights
        // must match m_toasts index by index.
        std::erase_if(m_toasts, [](const QPointer<Toast>& t) { return !t; });
        QWidget* room = m_window->findChild<QWidget*>(kRoomName);
        QRect area = m_window->contentsRect();
        if (room && room->parentWidget()) {
            // As wide as what holds it, whether or not it is open yet.
            const QWidget* holder = room->parentWidget();
            area = QRect(holder->mapTo(m_window, QPoint(0, 0)), QSize(holder->width(), 0));
        } else if (QWidget* floor = toasts_above()) {
            // The adjustment below takes kMargin off the bottom again, which leaves just the gap.
            // With the widget's top at 300, the bottom becomes 307 here and 291 below, so rows 292
            // to 299 stay free.
            area.setBottom(floor->mapTo(m_window, QPoint(0, 0)).y() - 1 - kToastGap + kMargin);
        }
        area.adjust(kMargin, 0, -kMargin, -kMargin);
        // The cards keep the margins and the gap; their shadows reach past them.
        const QMargins shadow = overlay_shadow_margins(Theme::instance().scheme());
        // The card is 160 to 356 wide, and the shadow comes on top: an area 600 wide gives a card
        // of 356, one of 300 gives 300, one of 100 gives 160.
        const int width = std::min(kMaxWidth, std::max(area.width(), 160)) + shadow.left() + shadow.right();
        std::vector<int> heights;
        int cards = 0;
        for (const QPointer<Toast>& toast : m_toasts) {
            // Measured with the fonts the style gives it, which a toast not yet shown lacks.
            toast->ensurePolished();
            // No lower than the layout's minimum, which the toast's geometry keeps to.
            const int height = std::max(
                {toast->hasHeightForWidth() ? toast->heightForWidth(width) : toast->sizeHint().height(),
                 toast->minimumSizeHint().height(), toast->minimumHeight()});
            heights.push_back(height);
            // Height of the cards without their shadows, with a gap before each but the first:
            // cards of 40 and 60 make 108, for which the room opens to 8 + 108 + 16 = 132.
            cards += height - shadow.top() - shadow.bottom() + (cards > 0 ? kToastGap : 0);
        }
        if (room) {
            // The room opens to hold the cards between a gap and the margin, and closes when empty.
            const int wanted = m_toasts.empty() ? 0 : kToastGap + cards + kMargin;
            if (room->height() != wanted || room->isVisible() != (wanted > 0)) {
                room->setFixedHeight(wanted);
                room->setVisible(wanted > 0);
                // Placed now, not at the next layout pass, so the cards go where the room is.
                if (QLayout* around = room->parentWidget() ? room->parentWidget()->layout() : nullptr)
                    around->activate();
            }
            const QRect placed(room->mapTo(m_window, QPoint(0, 0)), room->size());
            area = placed.adjusted(kMargin, 0, -kMargin, -kMargin);
        }
        int bottom = area.bottom();
        // From the newest at the bottom up to the oldest. The index is unsigned, so it is tested
        // before it is decremented.
        for (std::size_t i = m_toasts.size(); i-- > 0;) {
            Toast* toast = m_toasts[i];
            const int height = heights[i];
            // Pushed out by the shadow on the right and below, so that the card's edges, not the
            // widget's, meet the area's.
            const QRect box(area.right() - width + 1 + shadow.right(), bottom - height + 1 + shadow.bottom(),
                            width, height);
            // The box is computed for left-to-right; this mirrors it within the window for a
            // right-to-left layout.
            toast->setGeometry(QStyle::visualRect(m_window->layoutDirection(), m_window->rect(), box));
            toast->raise();
            bottom -= height - shadow.top() - shadow.bottom() + kToastGap;
        }
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Resize || event->type() == QEvent::Move ||
            event->type() == QEvent::LayoutDirectionChange)
            layout();
        // Only observes: the event still reaches its widget.
        return false;
    }

private:
    explicit ToastStack(QWidget* window) : QObject(window), m_window(window) {
        setObjectName(QStringLiteral("wisp-toast-stack"));
        window->installEventFilter(this);
        // The place the toasts keep to may move within the window (a card that grows).
        if (QWidget* room = window->findChild<QWidget*>(kRoomName))
            room->installEventFilter(this);
        if (QWidget* floor = toasts_above())
            floor->installEventFilter(this);
    }

    // The first widget in the window marked by keep_toasts_above, or null when there is none.
    QWidget* toasts_above() const {
        for (QWidget* child : m_window->findChildren<QWidget*>())
            if (child->property(kAboveProperty).toBool())
                return child;
        return nullptr;
    }

    QWidget* m_window;
    // Guarded pointers, because the window owns the toasts and one may be destroyed without
    // passing through remove.
    std::vector<QPointer<Toast>> m_toasts;
    bool m_laying_out = false;
};

// Runs from the toast's own timer or event handler, so deletion is deferred until that has
// returned. It is hidden first, so it vanishes at once. Defined here because it needs the complete
// ToastStack.
void Toast::dismiss() {
    m_timer->stop();
    hide();
    if (auto* stack = ToastStack::of(window()))
        stack->remove(this);
    deleteLater();
}

// Screen readers hear a toast as an alert. Its place is the card: the room around it is for the
// shadow, which may reach past the window's edge, where nothing of it is drawn.
class ToastAccessible : public QAccessibleWidget {
public:
    explicit ToastAccessible(QWidget* toast) : QAccessibleWidget(toast, QAccessible::AlertMessage) {}
    QRect rect() const override {
        const QWidget* toast = widget();
        if (!toast->isVisible())
            return {};
        const QRect card = toast->contentsRect();
        return QRect(toast->mapToGlobal(card.topLeft()), card.size());
    }
};

// Qt asks with the class name from the meta-object, which for a toast is "QWidget"; the object
// name tells it from other plain widgets. Null leaves the object to Qt's other factories.
QAccessibleInterface* toast_accessible(const QString& class_name, QObject* object) {
    if (object && object->isWidgetType() && object->objectName() == QLatin1String("wisp-toast") &&
        class_name == QLatin1String("QWidget"))
        return new ToastAccessible(static_cast<QWidget*>(object));
    return nullptr;
}

} // namespace

QWidget* make_toast_room(QWidget* parent) {
    auto* room = new QWidget(parent);
    room->setObjectName(kRoomName);
    // Closed until ToastStack::place gives it a height and shows it.
    room->setFixedHeight(0);
    room->hide();
    return room;
}

void keep_toasts_above(QWidget* widget) {
    widget->setProperty(kAboveProperty, true);
}

void show_toast(QWidget* window, ToastKind kind, const QString& title, const QString& description) {
    if (!window)
        return;
    window = window->window();
    // A static initializer runs once, so the factory is installed with the first toast, before
    // anything can ask for its accessible object.
    static const bool factory = [] {
        QAccessible::installFactory(toast_accessible);
        return true;
    }();
    (void)factory;
    auto* toast = new Toast(window, kind, title, description);
    ToastStack::of(window)->add(toast);
    // Sent after add, when the toast is visible and placed, so that its accessible rectangle is
    // not empty.
    QAccessibleEvent alert(toast, QAccessible::Alert);
    QAccessible::updateAccessibility(&alert);
}

} // namespace wisp::views
