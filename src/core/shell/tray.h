#pragma once

#include "common/result.h"

#include <QImage>
#include <QString>

#include <functional>

namespace wisp::tray {

// The tray icon: a 44 x 44 disc with a lightning bolt cut out of it, on transparent; black for a
// light panel, white for a dark one. Linux trays show the image as it is (they do not tint it).
QImage icon_image(bool dark_panel = false);
// Whether the panel that holds the tray is dark: always on desktops whose top bar is dark in both
// schemes (GNOME and its kin), else as the colour scheme the application follows.
bool panel_is_dark();

// Creates the tray icon with its tooltip and menu. The icon lives until destroy_tray(). Where no
// tray host is running yet the icon appears once one starts.
Status build_tray();
void destroy_tray();

// Shows a message from the tray icon (the desktop's own notification where the tray host offers
// one); `on_click` runs when the user clicks it. False when there is no tray icon to show it from.
bool show_message(const QString& title, const QString& body, std::function<void()> on_click);

// What a menu item does, by its id: "quick", "open", "settings" or "quit"; other ids do nothing.
// "history" (no item of the menu, but wispctl's) shows the main window on its History page.
void handle_menu_item(const QString& id);

} // namespace wisp::tray
