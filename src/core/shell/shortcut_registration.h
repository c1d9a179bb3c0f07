#pragma once

#include "common/result.h"
#include "platform/hotkeys.h"
#include "shell/shortcut_registry.h"
#include "shell/shortcuts.h"

#include <QString>

#include <functional>
#include <optional>
#include <string>

namespace wisp::windows {

// What registering shortcuts needs of the running application: the hot-key service and the
// action that toggles a window by its label ("quick" or "main"). Both must outlive every use.
struct ShortcutHost {
    platform::HotkeyService& hotkeys;
    std::function<void(const QString& label)> toggle;
    // False where no combination taken here reaches the user everywhere (no X11 key grabs and no
    // desktop shortcut service, or grabs under XWayland): see HotkeyService::reaches_whole_desktop.
    bool available = true;
    // Told when the registry's pair could not be registered (at start, or when resuming after a
    // pause), so that the user hears of it; may be empty.
    std::function<void(const std::string& message)> on_failure = nullptr;
    // Told after the desktop's later answer has changed the registry (granted keys, a refusal, no
    // shortcuts at all), so that what shows the shortcuts shows the answer at once; may be empty.
    std::function<void()> on_change = nullptr;
    // Set at start when the default quick key belonged to the desktop or its window manager and a
    // free one of shortcuts::kQuickDefaults was taken instead: the key given up and its holder.
    struct Moved {
        std::string from;
        std::string holder;
    };
    std::optional<Moved> moved = std::nullopt;
};

// Registers both shortcuts after validating the pair, or returns the message. After a failure
// neither shortcut is registered.
wisp::Status register_bindings(ShortcutHost& host, const shortcuts::Bindings& bindings);

// Registers one shortcut that toggles the window `label` when the combination is pressed.
wisp::Status register_one(ShortcutHost& host, const std::string& accelerator, const QString& label);

// At start: registers the saved pair and records the pair and the outcome in the registry; the
// registry also follows the desktop's later answers. Where the quick key is the default and the
// desktop says who else holds it, the first free key of shortcuts::kQuickDefaults is registered in
// its place (recorded in the registry and in host.moved; nothing is stored). `registry` and `host`
// must outlive the host's service.
void register_saved(ShortcutHost& host, ShortcutRegistry& registry, const shortcuts::Bindings& saved);

// true: unregisters both shortcuts; false: registers `bindings` again. Leaves the registry alone.
wisp::Status pause(ShortcutHost& host, const shortcuts::Bindings& bindings, bool paused);

} // namespace wisp::windows
