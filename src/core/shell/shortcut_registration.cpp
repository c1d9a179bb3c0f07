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

void register_saved(ShortcutHost& host, ShortcutRegistry& registry, const shortcuts::Bindings& saved) {
    // A desktop that decides later (the portal) answers every binding, at start and after each
    // apply; its answer replaces the error, so the Settings page shows a refusal.
    host.hotkeys.set_grant_listener([&registry](const platform::HotkeyGrant& grant) {
        registry.set_error(grant.error);
        registry.set_granted(grant.triggers);
    });
    wisp::Status result = register_bindings(host, saved);
    registry.set_error(result ? std::nullopt : std::optional<std::string>(result.error()));
    registry.set_bindings(saved);
}

wisp::Status pause(ShortcutHost& host, const shortcuts::Bindings& bindings, bool paused) {
    if (paused)
        return host.hotkeys.unregister_all();
    return register_bindings(host, bindings);
}

} // namespace wisp::windows
