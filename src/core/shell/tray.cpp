/*
 * Puts the program in the desktop's tray and turns clicks there into window actions. build_tray()
 * creates the menu and the icon and records both in one static Tray, which show_message() and
 * destroy_tray() then work from. Menu clicks go by item id through handle_menu_item(), which shows
 * a window, sends the main window to a page or ends the event loop. While the icon lives, an event
 * filter on the application redraws it when the panel turns from light to dark or back.
 */
#include "shell/tray.h"
#include "shell/texts.h"

#include "events/event_bus.h"
#include "shell/windows.h"

#include <QApplication>
#include <QCursor>
#include <QEvent>
#include <QGuiApplication>
#include <QIcon>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>
#include <QPalette>
#include <QSystemTrayIcon>

namespace wisp::tray {
namespace {

struct Tray {
    QMenu* menu = nullptr;
    QSystemTrayIcon* icon = nullptr;
};

QIcon tray_icon_for_panel() {
    QIcon icon(QPixmap::fromImage(icon_image(panel_is_dark())));
    icon.setIsMask(true); // a template image where the system tints one (macOS)
    return icon;
}

// Swaps the icon's variant when the application's colour scheme changes.
class SchemeWatch : public QObject {
public:
    // The icon is both the parent and the object watched over, so the filter is deleted along with
    // the icon and does not go on using m_icon after it.
    explicit SchemeWatch(QSystemTrayIcon* icon) : QObject(icon), m_icon(icon), m_dark(panel_is_dark()) {
        qApp->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        // A filter on the application sees the events of its other objects too, so the first test
        // keeps only the event sent to the application itself. Comparing with m_dark skips palette
        // changes that leave the panel as it was.
        if (watched == qApp && event->type() == QEvent::ApplicationPaletteChange &&
            panel_is_dark() != m_dark) {
            m_dark = !m_dark;
            m_icon->setIcon(tray_icon_for_panel());
        }
        return false;
    }

private:
    QSystemTrayIcon* m_icon;
    bool m_dark;
};

Tray& tray() {
    static Tray t;
    return t;
}

struct Item {
    const char* id;
    const Text* text;
};

// An entry with a null id stands for a separator; build_tray() tests the id before it touches the
// text, which is null there as well.
constexpr Item kItems[] = {
    {"quick", &shell_texts::kQuickStage},  {"open", &shell_texts::kOpenWisp},
    {"settings", &shell_texts::kSettings}, {nullptr, nullptr}, // separator
    {"quit", &shell_texts::kQuitWisp},
};

void show_main_on(const char* page) {
    // Showing comes first because it also builds a view still waiting for its first use; the page
    // change is then sent to a window that has its content.
    windows::show(windows::kMain);
    EventBus::global().emit_to(windows::kMain, QStringLiteral("wisp:navigate"), page);
}

} // namespace

bool panel_is_dark() {
    const QString desktop = qEnvironmentVariable("XDG_CURRENT_DESKTOP");
    // The variable can hold several names, so a part of it is enough: "ubuntu:GNOME" is dark
    // whatever the palette says, while "KDE" matches nothing and is judged by the window colour's
    // lightness.
    for (const char* dark_bar : {"GNOME", "Unity", "Pantheon", "ubuntu"})
        if (desktop.contains(QLatin1String(dark_bar), Qt::CaseInsensitive))
            return true;
    return QGuiApplication::palette().color(QPalette::Window).lightnessF() < 0.5;
}

QImage icon_image(bool dark_panel) {
    constexpr int kSize = 44;
    QImage image(kSize, kSize, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(dark_panel ? Qt::white : Qt::black);
    painter.drawEllipse(QRectF(2, 2, kSize - 4, kSize - 4));

    // The bolt is cut out, so the menu bar shows through it.
    QPainterPath bolt;
    bolt.moveTo(25.5, 7);
    bolt.lineTo(13, 24.5);
    bolt.lineTo(21, 24.5);
    bolt.lineTo(18, 37);
    bolt.lineTo(31, 19.5);
    bolt.lineTo(23, 19.5);
    bolt.closeSubpath();
    // Clear mode sets the covered pixels to transparent whatever the brush colour, which is why
    // the image needs a format with alpha.
    painter.setCompositionMode(QPainter::CompositionMode_Clear);
    painter.drawPath(bolt);
    painter.end();
    return image;
}

// Calling it again while an icon exists changes nothing and succeeds. The static record is filled
// only at the end, so a failure on the way deletes the menu, leaves the record empty and lets a
// later call start afresh.
Status build_tray() {
    Tray& t = tray();
    if (t.icon)
        return {};
    auto* menu = new QMenu;
    for (const Item& item : kItems) {
        if (!item.id) {
            menu->addSeparator();
            continue;
        }
        QAction* action = menu->addAction(ui_text(*item.text));
        if (!action) {
            delete menu;
            return fail(std::string("Cannot create the tray menu item ") + item.id + ".");
        }
        const QString id = QString::fromLatin1(item.id);
        action->setObjectName(id);
        QObject::connect(action, &QAction::triggered, menu, [id] { handle_menu_item(id); });
    }

    const QIcon icon = tray_icon_for_panel();
    if (icon.isNull()) {
        delete menu;
        return fail("Cannot create the tray icon image.");
    }
    auto* tray_icon = new QSystemTrayIcon(icon);
    tray_icon->setToolTip(QStringLiteral("Wisp"));
    tray_icon->setContextMenu(menu);
    // The context menu opens on a right click; a left click opens the same menu.
    QObject::connect(tray_icon, &QSystemTrayIcon::activated, menu,
                     [menu](QSystemTrayIcon::ActivationReason reason) {
                         if (reason == QSystemTrayIcon::Trigger)
                             menu->popup(QCursor::pos());
                     });
    new SchemeWatch(tray_icon); // owned by the icon
    tray_icon->show();
    t.menu = menu;
    t.icon = tray_icon;
    return {};
}

bool show_message(const QString& title, const QString& body, std::function<void()> on_click) {
    Tray& t = tray();
    if (!t.icon || !QSystemTrayIcon::isSystemTrayAvailable())
        return false;
    // Only the latest message's click counts.
    QObject::disconnect(t.icon, &QSystemTrayIcon::messageClicked, nullptr, nullptr);
    // The signal does not say which message was clicked, so a handler left from an earlier message
    // would run for this one too. With an empty on_click the message is shown and a click on it
    // does nothing.
    if (on_click)
        QObject::connect(t.icon, &QSystemTrayIcon::messageClicked, t.icon, std::move(on_click));
    t.icon->showMessage(title, body, QSystemTrayIcon::Warning);
    return true;
}

void destroy_tray() {
    Tray& t = tray();
    // setContextMenu() does not take ownership of the menu, so both are deleted here, the icon
    // first because it still refers to the menu. Resetting the record makes a second call harmless
    // and lets build_tray() build again.
    delete t.icon;
    delete t.menu;
    t = Tray{};
}

void handle_menu_item(const QString& id) {
    if (id == QLatin1String("quick"))
        windows::show(windows::kQuick);
    else if (id == QLatin1String("open"))
        show_main_on("home");
    else if (id == QLatin1String("settings"))
        show_main_on("settings");
    else if (id == QLatin1String("history"))
        show_main_on("history");
    else if (id == QLatin1String("quit"))
        QCoreApplication::exit(0);
}

} // namespace wisp::tray
