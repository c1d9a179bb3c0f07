#include "shell/windows.h"
#include "shell/texts.h"

#include "events/event_bus.h"
#include "platform/window_level.h"
#include "platform/x11_window.h"
#include "shell/config.h"
#include "shell/placement.h"
#include "shell/window_events.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QCursor>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QScreen>
#include <QVBoxLayout>
#include <QWidget>
#include <QWindow>

#include <cmath>
#include <map>

namespace wisp::windows {
namespace {

std::map<QString, QPointer<QWidget>>& registry() {
    static std::map<QString, QPointer<QWidget>> windows;
    return windows;
}

std::map<QString, std::function<QWidget*()>>& builders() {
    static std::map<QString, std::function<QWidget*()>> waiting;
    return waiting;
}

// The app's windows are plain QWidgets, which Qt exposes as a "filler", while every QFrame inside
// them is a "frame". Orca takes the outermost frame above the focused control as its window, finds
// that inner frame never active, and drops every focus change in it. Exposed with the role Window
// (a frame that is active while the window is), the window is the one Orca takes.
constexpr char kAppWindowProperty[] = "wispAppWindow";

QAccessibleInterface* app_window_accessible(const QString& class_name, QObject* object) {
    if (class_name != QLatin1String("QWidget") || !object || !object->isWidgetType() ||
        !object->property(kAppWindowProperty).toBool())
        return nullptr;
    return new QAccessibleWidget(static_cast<QWidget*>(object), QAccessible::Window);
}

// Qt asks the factory installed last first, and keeps the first interface made for an object: so
// this goes in after Qt's own (made with the QApplication) and before any window exists.
void install_app_window_accessible() {
    static const bool installed = (QAccessible::installFactory(app_window_accessible), true);
    (void)installed;
}

CloseHides* close_hook() {
    static CloseHides* hook = new CloseHides(qApp);
    return hook;
}

// What a window shows when it is shown before its view is put in.
QWidget* placeholder(const config::WindowDefinition& definition) {
    auto* content = new QWidget;
    content->setObjectName(QStringLiteral("placeholder"));
    auto* layout = new QVBoxLayout(content);
    if (definition.transparent) {
        // The quick bar's own drawing is a panel with a text field; the rest stays see-through.
        content->setAutoFillBackground(true);
        auto* field = new QLineEdit(content);
        field->setPlaceholderText(QString::fromStdString(definition.title));
        layout->addWidget(field);
        layout->addStretch();
    } else {
        layout->addWidget(new QLabel(QString::fromStdString(definition.title), content), 0, Qt::AlignCenter);
    }
    return content;
}

QWidget* make_window(const config::WindowDefinition& definition) {
    Qt::WindowFlags flags = Qt::Window;
    if (!definition.decorations)
        flags = Qt::Tool | Qt::FramelessWindowHint; // a tool window is left out of the task bar
    if (definition.always_on_top)
        flags |= Qt::WindowStaysOnTopHint;

    auto* window = new QWidget(nullptr, flags);
    window->setProperty(kAppWindowProperty, true);
    const QString label = QString::fromStdString(definition.label);
    window->setObjectName(label);
    // The configured title, in the user's language where it is one of the shell's texts.
    window->setWindowTitle(shell_texts::tr(definition.title.c_str()));
    if (definition.transparent) {
        window->setAttribute(Qt::WA_TranslucentBackground);
        window->setAttribute(Qt::WA_NoSystemBackground);
    }
    window->setAttribute(Qt::WA_DeleteOnClose, false);
    if (definition.resizable) {
        window->resize(definition.width, definition.height);
        if (definition.min_width > 0 || definition.min_height > 0)
            window->setMinimumSize(definition.min_width, definition.min_height);
    } else {
        window->setFixedSize(definition.width, definition.height);
    }

    auto* layout = new QVBoxLayout(window);
    layout->setContentsMargins(0, 0, 0, 0);

    // Centred on the primary screen until the user moves it.
    if (QScreen* screen = QGuiApplication::primaryScreen()) {
        QRect frame(QPoint(), window->size());
        frame.moveCenter(screen->availableGeometry().center());
        window->move(frame.topLeft());
    }
    window->installEventFilter(close_hook());
    // A window that needs window-manager hints before it maps gets its native window now, so that
    // they can be set; any other gets it when it is first shown (or given a hint).
    if (definition.skip_taskbar || definition.always_on_top)
        window->winId();
    if (definition.skip_taskbar)
        x11::set_skip_taskbar(window, true);
    return window;
}

// Moves the quick bar to the monitor under the pointer; leaves it where it is when no monitor or
// size can be found.
void place_quick_bar(QWidget* window) {
    // With one monitor there is nothing to choose, and asking the X server where the pointer is
    // would be a round trip on the way to the bar.
    const QList<QScreen*> screens = QGuiApplication::screens();
    QScreen* screen = screens.size() == 1 ? screens.first() : QGuiApplication::screenAt(QCursor::pos());
    if (!screen)
        screen = window->screen();
    if (!screen)
        return;
    const QSize outer = window->frameGeometry().size();
    if (outer.isEmpty())
        return;
    // Qt keeps a screen's origin in device pixels and scales only distances within it.
    const double scale = screen->devicePixelRatio();
    const QRect screen_geometry = screen->geometry();
    const QRect available = screen->availableGeometry();
    const QPoint origin = screen_geometry.topLeft();
    const PixelRect work{origin.x() + static_cast<int>(std::lround((available.x() - origin.x()) * scale)),
                         origin.y() + static_cast<int>(std::lround((available.y() - origin.y()) * scale)),
                         static_cast<int>(std::lround(available.width() * scale)),
                         static_cast<int>(std::lround(available.height() * scale))};
    const PixelSize size{static_cast<int>(std::lround(outer.width() * scale)),
                         static_cast<int>(std::lround(outer.height() * scale))};
    const PixelPoint p = quick_bar_position(work, scale, size);
    window->move(origin.x() + static_cast<int>(std::lround((p.x - origin.x()) / scale)),
                 origin.y() + static_cast<int>(std::lround((p.y - origin.y()) / scale)));
}

} // namespace

QString other_label(const QString& label) {
    return label == kQuick ? kMain : kQuick;
}

void create_windows() {
    install_app_window_accessible();
    for (const auto& definition : config::window_definitions()) {
        const QString label = QString::fromStdString(definition.label);
        if (registry()[label])
            continue;
        registry()[label] = make_window(definition);
        // Built only for a window shown before its view is put in, which the app's views never let
        // happen: at every start it was made and thrown away (a text field with its fonts and
        // style, and a label whose text was the first change of a widget, at which Qt's
        // accessibility bridge connects to the session bus).
        builders()[label] = [definition] { return placeholder(definition); };
    }
}

void destroy_windows() {
    builders().clear();
    for (auto& [label, w] : registry())
        delete w.data();
    registry().clear();
}

QWidget* window(const QString& label) {
    auto it = registry().find(label);
    return it == registry().end() ? nullptr : it->second.data();
}

void set_content(const QString& label, QWidget* content) {
    QWidget* w = window(label);
    if (!w || !content)
        return;
    builders().erase(label);
    auto* layout = w->layout();
    while (QLayoutItem* item = layout->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    layout->addWidget(content);
}

void set_content_builder(const QString& label, std::function<QWidget*()> build) {
    if (window(label) && build)
        builders()[label] = std::move(build);
}

void ensure_content(const QString& label) {
    auto it = builders().find(label);
    if (it == builders().end())
        return;
    // Taken out first: building may show or ask for the window again.
    std::function<QWidget*()> build = std::move(it->second);
    builders().erase(it);
    set_content(label, build());
}

void hide(const QString& label) {
    if (QWidget* w = window(label))
        w->hide();
}

void show(const QString& label) {
    hide(other_label(label));
    QWidget* w = window(label);
    if (!w)
        return;
    ensure_content(label);
    const bool quick = label == kQuick;
    if (quick)
        place_quick_bar(w);
    platform::keep_above_others(w, quick ? platform::kStatusWindowLevel : platform::kFloatingWindowLevel,
                                quick);
    if (quick)
        x11::set_skip_taskbar(w, true);
    if (w->windowState() & Qt::WindowMinimized)
        w->setWindowState(w->windowState() & ~Qt::WindowMinimized);
    w->show();
    w->raise();
    w->activateWindow();
    x11::activate(w);
    EventBus::global().emit_to(label, QStringLiteral("wisp:shown"), nullptr);
}

void toggle(const QString& label) {
    QWidget* w = window(label);
    if (!w)
        return;
    const bool focused = w->isActiveWindow() || (w->windowHandle() && w->windowHandle()->isActive());
    if (w->isVisible() && focused)
        w->hide();
    else
        show(label);
}

} // namespace wisp::windows
