/*
 * Turns key combinations into X11 key grabs on the root window and reports their presses and
 * releases to handlers. A registration resolves the key name to a keysym and then a keycode, reads
 * the server's modifier layout, and grabs the key once for each lock state. The resulting key
 * events reach the native event filter, which matches them against the list of grabs and queues
 * the handler on the Qt event loop. The grab list, the modifier masks and the map of pressed keys
 * are shared between registering, filtering and unregistering. The service needs a living
 * application object when it is built, because its filter is installed there.
 */
#include "platform/hotkeys_x11.h"

#include "platform/desktop_session.h"
#include "platform/wm_keybindings.h"

#include <QAbstractNativeEventFilter>
#include <QByteArray>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QObject>
#include <QPointer>
#include <QtGui/qguiapplication_platform.h>

#include <xcb/xcb.h>
#include <xcb/xcb_keysyms.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace wisp::platform {
namespace {

// Keysyms of the canonical key names (X11/keysymdef.h).
std::optional<xcb_keysym_t> keysym_for(const std::string& key) {
    // Letter keysyms equal their ASCII codes, and the lower-case one is the symbol a key carries
    // without Shift, so "A" becomes 0x61.
    if (key.size() == 1 && key[0] >= 'A' && key[0] <= 'Z')
        return static_cast<xcb_keysym_t>(key[0] - 'A' + 'a');
    if (key.size() == 1 && key[0] >= '0' && key[0] <= '9')
        return static_cast<xcb_keysym_t>(key[0]);
    // Function key keysyms are consecutive from F1 at 0xffbe, so "F5" gives 0xffbe + 5 - 1 =
    // 0xffc2. A number outside 1 to 24, or a bare "F" that parses as 0, falls through to the
    // table, finds no entry and ends as no keysym.
    if (key.size() >= 2 && key[0] == 'F') {
        const int n = std::atoi(key.c_str() + 1);
        if (n >= 1 && n <= 24)
            return static_cast<xcb_keysym_t>(0xffbe + n - 1);
    }
    static const std::array<std::pair<const char*, xcb_keysym_t>, 24> named = {{
        {"Space", 0x0020},        {"Enter", 0xff0d},     {"Tab", 0xff09},       {"Backspace", 0xff08},
        {"Delete", 0xffff},       {"Home", 0xff50},      {"End", 0xff57},       {"PageUp", 0xff55},
        {"PageDown", 0xff56},     {"Up", 0xff52},        {"Down", 0xff54},      {"Left", 0xff51},
        {"Right", 0xff53},        {"Minus", 0x002d},     {"Equal", 0x003d},     {"BracketLeft", 0x005b},
        {"BracketRight", 0x005d}, {"Backslash", 0x005c}, {"Semicolon", 0x003b}, {"Quote", 0x0027},
        {"Comma", 0x002c},        {"Period", 0x002e},    {"Slash", 0x002f},     {"Backquote", 0x0060},
    }};
    for (const auto& [name, sym] : named)
        if (key == name)
            return sym;
    // Names are compared exactly, case included; register_hotkey turns this empty result into an
    // error that quotes the key.
    return std::nullopt;
}

constexpr xcb_keysym_t kNumLock = 0xff7f;
constexpr xcb_keysym_t kAltL = 0xffe9;
constexpr xcb_keysym_t kSuperL = 0xffeb;

// Why the X server refused a grab, in words for the person who reads it in Settings (its own
// error names, "BadAccess" and the like, mean nothing to them).
std::string describe_x_error(const xcb_generic_error_t& error) {
    switch (error.error_code) {
    case XCB_ACCESS:
        return "the desktop reports it as taken";
    case XCB_VALUE:
        return "the desktop does not accept this key with these modifiers";
    case XCB_ALLOC:
        return "the desktop is out of resources";
    case XCB_WINDOW:
    case XCB_MATCH:
    case XCB_IMPLEMENTATION:
        return "the desktop refused the request";
    default:
        return "the desktop refused the request (error " + std::to_string(unsigned(error.error_code)) + ")";
    }
}

// The connection is borrowed from Qt and must outlive the grabs made on it; the key symbol table
// is owned and freed in the destructor. Copying is disabled because the filter registration and
// the grabs belong to one object.
class X11HotkeyService final : public HotkeyService, public QAbstractNativeEventFilter {
public:
    X11HotkeyService(xcb_connection_t* connection, xcb_window_t root)
        : m_connection(connection), m_root(root), m_symbols(xcb_key_symbols_alloc(connection)),
          m_under_wayland(is_wayland_session()) {
        QCoreApplication::instance()->installNativeEventFilter(this);
    }

    ~X11HotkeyService() override {
        // Without the application its X connection is gone, and the grabs with it.
        if (QCoreApplication::instance()) {
            // The filter goes first, so that no event is matched while the grabs are being taken
            // down. The result of unregister_all is dropped since a destructor has nobody to
            // report it to.
            QCoreApplication::instance()->removeNativeEventFilter(this);
            (void)unregister_all();
        }
        xcb_key_symbols_free(m_symbols);
    }

    X11HotkeyService(const X11HotkeyService&) = delete;
    X11HotkeyService& operator=(const X11HotkeyService&) = delete;

    bool reaches_whole_desktop() const override { return !m_under_wayland; }

    // The window manager, where its own configuration binds the combination.
    std::optional<std::string> holder_of(const HotKey& key) const override {
        // A window manager following the EWMH convention stores the id of its own helper window in
        // this root property, and its name is then read from that window. Fewer bytes than one
        // window id means there is no such property, so no holder can be named.
        const auto check = window_property(m_root, "_NET_SUPPORTING_WM_CHECK");
        if (check.size() < sizeof(xcb_window_t))
            return std::nullopt;
        xcb_window_t wm = 0;
        // The property arrives as raw bytes in a string, so the id is copied out rather than read
        // through a cast pointer, which could be misaligned.
        std::memcpy(&wm, check.data(), sizeof(wm));
        const std::string name = window_property(wm, "_NET_WM_NAME");
        return wm_keybindings::holder(name, window_property(m_root, "_OB_CONFIG_FILE"), key);
    }

    // Either every lock variant ends up grabbed and one Grab is stored, or nothing is stored and
    // the reason is returned. The handler is kept only on success.
    Status register_hotkey(const HotKey& key, Handler handler) override {
        const auto sym = keysym_for(key.key);
        if (!sym)
            return fail("no X11 key is known for \"" + key.key + "\"");
        const auto code = first_keycode(*sym);
        if (!code)
            return fail("no key on this keyboard produces \"" + key.key + "\"");
        // Must come before x_modifiers and lock_variants, which both build on the masks it sets.
        // It runs for each registration, so a layout changed since the last one is picked up.
        read_modifier_masks();
        const std::uint16_t mods = x_modifiers(key.modifiers);

        // The grabs of all the lock variants go out together and are checked after: one round trip
        // to the X server instead of one for each. A combination refused in any variant is
        // released in all, and the first refusal is the one told.
        const std::vector<std::uint16_t> variants = lock_variants(mods);
        std::vector<xcb_void_cookie_t> cookies;
        cookies.reserve(variants.size());
        for (std::uint16_t variant : variants)
            cookies.push_back(xcb_grab_key_checked(m_connection, 1, m_root, variant, *code,
                                                   XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC));
        std::optional<std::string> refused;
        std::vector<std::uint16_t> grabbed;
        for (std::size_t i = 0; i < variants.size(); ++i) {
            if (xcb_generic_error_t* error = xcb_request_check(m_connection, cookies[i])) {
                if (!refused)
                    refused = describe_x_error(*error);
                // The error was allocated by xcb with malloc and belongs to the caller, hence free
                // and not delete.
                std::free(error);
            } else {
                grabbed.push_back(variants[i]);
            }
        }
        if (refused) {
            for (std::uint16_t done : grabbed)
                xcb_ungrab_key(m_connection, *code, m_root, done);
            // The ungrabs are unchecked and wait in xcb's output buffer; without the flush the
            // combination could stay taken until some later request pushes them out.
            xcb_flush(m_connection);
            return fail(std::move(*refused));
        }
        m_grabs.push_back(Grab{*code, mods, std::move(grabbed), std::move(handler)});
        return {};
    }

    // A refused ungrab does not stop the loop: the remaining variants are still released, and the
    // first error is returned at the end. Both lists are emptied either way, so no handler is
    // matched afterwards, and a second call finds nothing to do and succeeds.
    Status unregister_all() override {
        std::optional<std::string> first_error;
        for (const Grab& grab : m_grabs) {
            for (std::uint16_t variant : grab.variants) {
                auto cookie = xcb_ungrab_key_checked(m_connection, grab.keycode, m_root, variant);
                if (xcb_generic_error_t* error = xcb_request_check(m_connection, cookie)) {
                    if (!first_error)
                        first_error = describe_x_error(*error);
                    std::free(error);
                }
            }
        }
        m_grabs.clear();
        // A key still held down at this point gets no Released call, because its handler is
        // forgotten here.
        m_pressed.clear();
        if (first_error)
            return fail(*first_error);
        return {};
    }

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) override {
        if (eventType != "xcb_generic_event_t")
            return false;
        const auto* event = static_cast<const xcb_generic_event_t*>(message);
        // The top bit only marks events sent by another client through SendEvent; the type is in
        // the other seven.
        const std::uint8_t type = event->response_type & ~0x80;
        if (type != XCB_KEY_PRESS && type != XCB_KEY_RELEASE)
            return false;
        const auto* key = reinterpret_cast<const xcb_key_press_event_t*>(event);
        // Events from the grabs are reported relative to the root window. Ordinary typing names
        // one of the application's own windows and must pass on to Qt.
        if (key->event != m_root)
            return false;
        if (type == XCB_KEY_PRESS) {
            // Drops CapsLock, NumLock and mouse button bits, so all lock variants compare equal to
            // the one stored modifier set. With the default masks m_relevant is 0x4D, so Control
            // with CapsLock and NumLock on Mod2, 0x16, becomes 0x04.
            const std::uint16_t mods = key->state & m_relevant;
            for (const Grab& grab : m_grabs) {
                if (grab.keycode == key->detail && grab.modifiers == mods) {
                    m_pressed[key->detail] = grab.handler;
                    post(grab.handler, KeyState::Pressed);
                    return true;
                }
            }
            return false;
        }
        // The release of a grabbed combination often arrives with the modifiers already let go,
        // so it is matched by the key alone, to whatever that key's last press went to.
        const auto found = m_pressed.find(key->detail);
        if (found == m_pressed.end())
            return false;
        // Moved out before the erase, which destroys the map's copy; a second release without a
        // new press then finds nothing.
        Handler handler = std::move(found->second);
        m_pressed.erase(found);
        post(handler, KeyState::Released);
        return true;
    }

private:
    struct Grab {
        xcb_keycode_t keycode;
        std::uint16_t modifiers;
        // The exact masks that were grabbed, kept so that unregistering releases those same ones
        // even if the modifier layout has been read anew since.
        std::vector<std::uint16_t> variants;
        Handler handler;
    };

    // Handlers run from the event loop, outside the filter, so they may change the grabs. A call
    // still queued when the service goes away is dropped with m_context.
    void post(const Handler& handler, KeyState state) {
        if (!handler)
            return;
        QMetaObject::invokeMethod(
            &m_context, [handler, state] { handler(state); }, Qt::QueuedConnection);
    }

    std::optional<xcb_keycode_t> first_keycode(xcb_keysym_t sym) const {
        xcb_keycode_t* codes = xcb_key_symbols_get_keycode(m_symbols, sym);
        if (!codes)
            return std::nullopt;
        std::optional<xcb_keycode_t> first;
        if (codes[0] != XCB_NO_SYMBOL)
            first = codes[0];
        std::free(codes);
        return first;
    }

    // Which Mod1..Mod5 bits carry Alt, Super and NumLock on this server.
    void read_modifier_masks() {
        // Conventional defaults, kept when the server does not answer or no modifier carries the
        // key. NumLock falls back to 0, which makes lock_variants produce no separate variants for
        // it.
        m_alt = XCB_MOD_MASK_1;
        m_super = XCB_MOD_MASK_4;
        m_num_lock = 0;
        auto cookie = xcb_get_modifier_mapping(m_connection);
        xcb_get_modifier_mapping_reply_t* reply =
            xcb_get_modifier_mapping_reply(m_connection, cookie, nullptr);
        if (reply) {
            const xcb_keycode_t* codes = xcb_get_modifier_mapping_keycodes(reply);
            const int per = reply->keycodes_per_modifier;
            const auto find_mask = [&](xcb_keysym_t sym) -> std::uint16_t {
                xcb_keycode_t* wanted = xcb_key_symbols_get_keycode(m_symbols, sym);
                if (!wanted)
                    return 0;
                std::uint16_t mask = 0;
                // The mapping is eight rows of `per` keycodes in the order Shift, Lock, Control,
                // Mod1 to Mod5, so the row number is also the bit number. With 4 codes a row, a
                // Super key at index 25 lies in row 6 and gives 1 << 6 = 0x40, Mod4. Unused slots
                // hold 0 and are skipped; the first matching row wins.
                for (int mod = 3; mod < 8 && !mask; ++mod) // Mod1..Mod5
                    for (int i = 0; i < per && !mask; ++i)
                        for (xcb_keycode_t* w = wanted; *w != XCB_NO_SYMBOL; ++w)
                            if (codes[mod * per + i] == *w && *w != 0)
                                mask = static_cast<std::uint16_t>(1u << mod);
                std::free(wanted);
                return mask;
            };
            if (std::uint16_t mask = find_mask(kAltL))
                m_alt = mask;
            if (std::uint16_t mask = find_mask(kSuperL))
                m_super = mask;
            m_num_lock = find_mask(kNumLock);
            std::free(reply);
        }
        // Must cover every bit x_modifiers can set, or the comparison in the event filter could
        // never succeed for a combination using the uncovered one.
        m_relevant = static_cast<std::uint16_t>(XCB_MOD_MASK_SHIFT | XCB_MOD_MASK_CONTROL | m_alt | m_super);
    }

    std::uint16_t x_modifiers(unsigned modifiers) const {
        std::uint16_t mask = 0;
        if (modifiers & kShift)
            mask |= XCB_MOD_MASK_SHIFT;
        if (modifiers & kControl)
            mask |= XCB_MOD_MASK_CONTROL;
        if (modifiers & kAlt)
            mask |= m_alt;
        if (modifiers & kSuper)
            mask |= m_super;
        return mask;
    }

    // The combination must fire whether or not CapsLock and NumLock are on.
    std::vector<std::uint16_t> lock_variants(std::uint16_t mods) const {
        std::vector<std::uint16_t> out;
        for (std::uint16_t extra : {std::uint16_t(0), std::uint16_t(XCB_MOD_MASK_LOCK), m_num_lock,
                                    std::uint16_t(XCB_MOD_MASK_LOCK | m_num_lock)}) {
            // For Control (0x04) with NumLock on Mod2 (0x10) the result is 0x04, 0x06, 0x14 and
            // 0x16. Without a NumLock modifier the last two repeat the first two and are left out,
            // leaving 0x04 and 0x06.
            const auto variant = static_cast<std::uint16_t>(mods | extra);
            if (std::find(out.begin(), out.end(), variant) == out.end())
                out.push_back(variant);
        }
        return out;
    }

    // The bytes of a window's property, of whatever type; empty when it has none.
    std::string window_property(xcb_window_t window, const char* name) const {
        auto atom_cookie =
            xcb_intern_atom(m_connection, 1, static_cast<std::uint16_t>(std::strlen(name)), name);
        xcb_intern_atom_reply_t* atom = xcb_intern_atom_reply(m_connection, atom_cookie, nullptr);
        if (!atom)
            return {};
        const xcb_atom_t id = atom->atom;
        std::free(atom);
        // The atom is looked up without creating it, so a name no client has ever used comes back
        // as none, and no window can have that property.
        if (id == XCB_ATOM_NONE)
            return {};
        // Counted in units of four bytes, so at most 4096 bytes are read and a longer value is cut
        // there.
        constexpr std::uint32_t kMaxWords = 1024;
        auto cookie = xcb_get_property(m_connection, 0, window, id, XCB_GET_PROPERTY_TYPE_ANY, 0, kMaxWords);
        xcb_get_property_reply_t* reply = xcb_get_property_reply(m_connection, cookie, nullptr);
        if (!reply)
            return {};
        std::string value(static_cast<const char*>(xcb_get_property_value(reply)),
                          static_cast<std::size_t>(xcb_get_property_value_length(reply)));
        std::free(reply);
        return value;
    }

    xcb_connection_t* m_connection;
    xcb_window_t m_root;
    xcb_key_symbols_t* m_symbols;
    bool m_under_wayland; // XWayland: grabs see key presses only while an X application has focus
    std::uint16_t m_alt = XCB_MOD_MASK_1;
    std::uint16_t m_super = XCB_MOD_MASK_4;
    std::uint16_t m_num_lock = 0;
    std::uint16_t m_relevant = XCB_MOD_MASK_SHIFT | XCB_MOD_MASK_CONTROL | XCB_MOD_MASK_1 | XCB_MOD_MASK_4;
    std::vector<Grab> m_grabs;
    // Keyed by keycode, with a copy of the handler whose press was delivered and whose release is
    // still awaited.
    std::unordered_map<xcb_keycode_t, Handler> m_pressed;
    // Receiver of the queued handler calls. Destroying it discards those not yet run.
    QObject m_context;
};

} // namespace

std::unique_ptr<HotkeyService> make_x11_hotkey_service() {
    auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
    // A plain QCoreApplication has no window system connection, so the cast fails and the caller
    // gets no service.
    if (!app)
        return nullptr;
    auto* x11 = app->nativeInterface<QNativeInterface::QX11Application>();
    if (!x11 || !x11->connection())
        return nullptr;
    xcb_connection_t* connection = x11->connection();
    const xcb_setup_t* setup = xcb_get_setup(connection);
    xcb_screen_iterator_t screens = xcb_setup_roots_iterator(setup);
    if (!screens.rem)
        return nullptr;
    // Takes the root of the first screen in the server's list. The setup data belongs to the
    // connection and is not freed here.
    return std::make_unique<X11HotkeyService>(connection, screens.data->root);
}

} // namespace wisp::platform
