#include "platform/x11_connection.h"

#include <QGuiApplication>
#include <QtGui/qguiapplication_platform.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <unordered_map>

namespace wisp::x11 {

xcb_connection_t* connection() {
    auto* app = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return app ? app->connection() : nullptr;
}

// An atom keeps its number for the life of the server, so each name costs one round trip per
// connection: showing the quick bar would otherwise wait on a dozen of them.
xcb_atom_t atom(xcb_connection_t* c, const char* name) {
    static xcb_connection_t* cached_for = nullptr;
    static std::unordered_map<std::string, xcb_atom_t> cache;
    if (cached_for != c) {
        cache.clear();
        cached_for = c;
    }
    if (auto it = cache.find(name); it != cache.end())
        return it->second;
    auto cookie = xcb_intern_atom(c, 0, static_cast<std::uint16_t>(std::strlen(name)), name);
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(c, cookie, nullptr);
    if (!reply)
        return XCB_ATOM_NONE;
    const xcb_atom_t a = reply->atom;
    std::free(reply);
    cache.emplace(name, a);
    return a;
}

} // namespace wisp::x11
