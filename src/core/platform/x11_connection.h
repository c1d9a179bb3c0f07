#pragma once

#include <xcb/xcb.h>

// Qt's own connection to the X server, shared by the platform code that speaks to the window
// manager beside Qt.
namespace wisp::x11 {

// Null off X11.
xcb_connection_t* connection();
// The atom named `name`, interned once per connection (XCB_ATOM_NONE when the server fails).
xcb_atom_t atom(xcb_connection_t* c, const char* name);

} // namespace wisp::x11
