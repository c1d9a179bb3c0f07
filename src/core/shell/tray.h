#pragma once

#include "common/result.h"

#include <QImage>
#include <QString>

namespace wisp::tray {

// The tray icon: a 44 x 44 black disc with a lightning bolt cut out of it, on transparent.
QImage icon_image();

// Creates the tray icon with its tooltip and menu. The icon lives until destroy_tray(). Where no
// tray host is running yet the icon appears once one starts.
Status build_tray();
void destroy_tray();

// What a menu item does, by its id: "quick", "open", "settings" or "quit"; other ids do nothing.
void handle_menu_item(const QString& id);

} // namespace wisp::tray
