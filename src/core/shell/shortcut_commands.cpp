/*
 * Answers the shortcut commands by coordinating three places that hold the key pair: the desktop
 * registration reached through the host, the settings store and the in-memory registry. A change
 * passes through them in that order, so the registry, which status replies and resuming read from,
 * takes a pair only after it has been registered and stored.
 */
#include "shell/shortcut_commands.h"

#include "bridge/args.h"
#include "store/now_iso.h"
#include "store/queue.h"
#include "store/settings.h"

#include <QSystemTrayIcon>

namespace wisp::app_commands {

shortcuts::Status shortcuts_get(const windows::ShortcutRegistry& registry) {
    return registry.status();
}

Result<shortcuts::Status> shortcuts_apply(windows::ShortcutHost& host, windows::ShortcutRegistry& registry,
                                          const std::string& quick, const std::string& main) {
    const shortcuts::Bindings next{quick, main};
    // An invalid pair is turned away here, while the current keys are still registered.
    if (auto checked = shortcuts::validate(next); !checked)
        return checked.take_error();

    const shortcuts::Bindings previous = registry.bindings();
    // Registration comes before storing, so a refused pair is never saved. The previous pair is
    // then registered again; the result of that is dropped, and the caller gets the error of the
    // new pair.
    if (wisp::Status registered = windows::register_bindings(host, next); !registered) {
        (void)windows::register_bindings(host, previous);
        return registered.take_error();
    }

    auto db = queue::open();
    if (!db)
        return db.take_error();
    // Stored exactly as passed: the pair is compared by hot key, never rewritten.
    const std::string now = now_iso();
    if (auto stored = settings::set(*db, shortcuts::kQuickSetting, quick, now); !stored)
        return stored.take_error();
    if (auto stored = settings::set(*db, shortcuts::kMainSetting, main, now); !stored)
        return stored.take_error();

    registry.set_bindings(next);
    // A pair that now works ends an error left by an earlier failure, so the status returned below
    // no longer carries it.
    registry.set_error(std::nullopt);
    return registry.status();
}

wisp::Status shortcuts_pause(windows::ShortcutHost& host, windows::ShortcutRegistry& registry, bool paused) {
    wisp::Status done = windows::pause(host, registry.bindings(), paused);
    // Only a failed resume is recorded and announced; a failed pause goes back to the caller alone
    // and leaves the registry's error as it was.
    if (!done && !paused) {
        registry.set_error(done.error());
        if (host.on_failure)
            host.on_failure(done.error());
    }
    return done;
}

Json shortcuts_support(const windows::ShortcutHost& host) {
    return Json{{"available", host.available}, {"tray", QSystemTrayIcon::isSystemTrayAvailable()}};
}

void add_shortcut_commands(bridge::Dispatcher& dispatcher, windows::ShortcutRegistry& registry,
                           windows::ShortcutHost& host) {
    dispatcher.on(commands::kShortcutsGet, [&registry](NoArgs) {
        return bridge::Response::value(shortcuts::to_json(shortcuts_get(registry)));
    });
    dispatcher.on(commands::kShortcutsApply, [&registry, &host](const ShortcutPair& args) {
        auto status = shortcuts_apply(host, registry, args.quick, args.main);
        if (!status)
            return bridge::Response::error(status.error());
        return bridge::Response::value(shortcuts::to_json(*status));
    });
    dispatcher.on(commands::kShortcutsPause, [&registry, &host](const Pause& args) {
        return shortcuts_pause(host, registry, args.paused);
    });
    dispatcher.on(commands::kShortcutsSupport,
                  [&host](NoArgs) { return bridge::Response::value(shortcuts_support(host)); });
}

} // namespace wisp::app_commands
