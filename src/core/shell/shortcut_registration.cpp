#include "shell/shortcut_registration.h"

#include <utility>

namespace wisp::windows {

wisp::Status register_bindings(ShortcutHost& host, const shortcuts::Bindings& bindings) {
    if (auto checked = shortcuts::validate(bindings); !checked)
        return checked.take_error();
    (void)host.hotkeys.unregister_all();
    wisp::Status result = register_one(host, bindings.quick, QStringLiteral("quick"));
    if (result)
        result = register_one(host, bindings.main, QStringLiteral("main"));
    if (!result)
        (void)host.hotkeys.unregister_all();
    return result;
}

wisp::Status register_one(ShortcutHost& host, const std::string& accelerator, const QString& label) {
    const char* name = label == QLatin1String("quick") ? shortcuts::kQuickName : shortcuts::kMainName;
    auto hot = shortcuts::parse(accelerator, name);
    if (!hot)
        return hot.take_error();
    auto toggle = host.toggle;
    wisp::Status registered = host.hotkeys.register_named(
        label.toStdString(), name, *hot, [toggle, label](platform::KeyState state) {
            // Releasing the combination does nothing; only a press toggles the window.
            if (state == platform::KeyState::Pressed && toggle)
                toggle(label);
        });
    if (!registered)
        return fail(accelerator + " could not be registered; another app may be using it. (" +
                    registered.error() + ")");
    return {};
}

namespace {

bool is_default_quick(const std::string& quick) {
    const auto ours = shortcuts::parse(quick, shortcuts::kQuickName);
    const auto fallback = shortcuts::parse(shortcuts::kDefaultQuick, shortcuts::kQuickName);
    return ours && fallback && *ours == *fallback;
}

// The pair to register at start: the saved one, or with the first default quick key that nobody
// else is known to hold when the saved quick key is the default and its holder is known.
shortcuts::Bindings free_pair(ShortcutHost& host, const shortcuts::Bindings& saved) {
    host.moved.reset();
    if (!is_default_quick(saved.quick))
        return saved;
    std::optional<std::string> first_holder;
    for (const char* candidate : shortcuts::kQuickDefaults) {
        const shortcuts::Bindings pair{candidate, saved.main};
        const auto keys = shortcuts::validate(pair);
        if (!keys)
            continue;
        const auto holder = host.hotkeys.holder_of(keys->quick);
        if (!holder) {
            if (first_holder)
                host.moved = ShortcutHost::Moved{saved.quick, *first_holder};
            return first_holder ? pair : saved;
        }
        if (!first_holder)
            first_holder = holder;
    }
    return saved; // all held: the refusal of the saved pair says so
}

} // namespace

void register_saved(ShortcutHost& host, ShortcutRegistry& registry, const shortcuts::Bindings& saved) {
    // A desktop that decides later (the portal) answers every binding, at start and after each
    // apply; its answer replaces the error, so the Settings page shows a refusal. A desktop that
    // will not make a session at all offers no shortcuts: Settings then shows how to set them up
    // in the desktop.
    host.hotkeys.set_grant_listener([&host, &registry](const platform::HotkeyGrant& grant) {
        if (grant.no_portal) {
            host.available = false;
            registry.set_whole_desktop(false);
        }
        registry.set_error(grant.error);
        registry.set_granted(grant.triggers);
        if (host.on_change)
            host.on_change();
    });
    const shortcuts::Bindings pair = free_pair(host, saved);
    wisp::Status result = register_bindings(host, pair);
    registry.set_error(result ? std::nullopt : std::optional<std::string>(result.error()));
    registry.set_bindings(pair);
}

wisp::Status pause(ShortcutHost& host, const shortcuts::Bindings& bindings, bool paused) {
    if (paused)
        return host.hotkeys.unregister_all();
    return register_bindings(host, bindings);
}

} // namespace wisp::windows
