#pragma once

#include "common/result.h"

#include <functional>
#include <memory>
#include <string>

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
};

// The service for the running Qt platform: key grabs under X11; on any other platform (Wayland,
// offscreen) a service that refuses every registration with a description saying why. Needs the
// QGuiApplication to exist.
std::unique_ptr<HotkeyService> make_hotkey_service();

// A service that refuses every registration with `reason`; unregistering always succeeds.
std::unique_ptr<HotkeyService> make_unavailable_hotkey_service(std::string reason);

} // namespace wisp::platform
