#pragma once

#include "common/result.h"

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>

namespace wisp::platform {

// Modifier bits of a hot key.
enum Modifier : unsigned {
    kAlt = 1u << 0,
    kControl = 1u << 1,
    kShift = 1u << 2,
    kSuper = 1u << 3,
};

// A system-wide key combination: modifiers and one key by its canonical name ("A", "7", "F5",
// "Space", "Up", "BracketLeft", ...).
struct HotKey {
    unsigned modifiers = 0;
    std::string key;

    bool operator==(const HotKey&) const = default;
};

enum class KeyState { Pressed, Released };

// What the desktop made of the registered combinations, where it decides after the registration
// call has returned (the desktop portal): the triggers it bound, by registration id, as the desktop
// describes them, and the reason when it refused some or all of them.
struct HotkeyGrant {
    std::map<std::string, std::string> triggers;
    std::optional<std::string> error;
    // The desktop refused or failed the session itself: it offers no shortcuts after all.
    bool no_portal = false;

    bool operator==(const HotkeyGrant&) const = default;
};

// The global hot-key service. Handlers run on the thread of the Qt event loop, never from inside
// the service's own calls, so a handler may register or unregister hot keys itself.
class HotkeyService {
public:
    using Handler = std::function<void(KeyState)>;

    virtual ~HotkeyService() = default;

    // Takes the combination system-wide. A refusal is the system's own description of it, and
    // leaves nothing of this combination registered.
    virtual Status register_hotkey(const HotKey& key, Handler handler) = 0;
    // Releases every combination registered through this service.
    virtual Status unregister_all() = 0;

    // The same with a stable id and a description that a desktop may show the user when it asks
    // for consent; services that need neither register the combination alone.
    virtual Status register_named(const std::string& id, const std::string& description, const HotKey& key,
                                  Handler handler) {
        (void)id;
        (void)description;
        return register_hotkey(key, std::move(handler));
    }

    // Services whose desktop answers later call this with each answer, on the event loop's thread;
    // the others never call it.
    using GrantListener = std::function<void(const HotkeyGrant&)>;
    virtual void set_grant_listener(GrantListener listener) { (void)listener; }
    // Whether this service's desktop answers later through the grant listener.
    virtual bool answers_later() const { return false; }

    // Whether a combination taken here reaches the user in every application: not for a service
    // that refuses everything, nor for key grabs under XWayland, which only X applications pass on.
    virtual bool reaches_whole_desktop() const { return true; }

    // Who else holds the combination, where the desktop can tell ("KRunner"); nothing when it is
    // free or the desktop does not say.
    virtual std::optional<std::string> holder_of(const HotKey& key) const {
        (void)key;
        return std::nullopt;
    }
};

// The service for this session: the desktop portal's global shortcuts in a Wayland session whose
// portal offers them, else key grabs when Qt runs on X11 (XWayland included), else a service that
// refuses every registration with a description saying why. Needs the QGuiApplication to exist.
std::unique_ptr<HotkeyService> make_hotkey_service();

// A service that refuses every registration with `reason`; unregistering always succeeds.
std::unique_ptr<HotkeyService> make_unavailable_hotkey_service(std::string reason);

} // namespace wisp::platform
