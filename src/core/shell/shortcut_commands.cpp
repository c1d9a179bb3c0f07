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
    if (auto checked = shortcuts::validate(next); !checked)
        return checked.take_error();

    const shortcuts::Bindings previous = registry.bindings();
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
    registry.set_error(std::nullopt);
    return registry.status();
}

wisp::Status shortcuts_pause(windows::ShortcutHost& host, windows::ShortcutRegistry& registry, bool paused) {
    wisp::Status done = windows::pause(host, registry.bindings(), paused);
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
    dispatcher.add("shortcuts_get", [&registry](const bridge::Request&) {
        return bridge::Response::value(shortcuts::to_json(shortcuts_get(registry)));
    });
    dispatcher.add("shortcuts_apply", [&registry, &host](const bridge::Request& request) {
        bridge::Args args(request);
        const std::string quick = args.string("quick");
        const std::string main = args.string("main");
        if (!args.ok())
            return args.rejection();
        auto status = shortcuts_apply(host, registry, quick, main);
        if (!status)
            return bridge::Response::error(status.error());
        return bridge::Response::value(shortcuts::to_json(*status));
    });
    dispatcher.add("shortcuts_pause", [&registry, &host](const bridge::Request& request) {
        bridge::Args args(request);
        const bool paused = args.boolean("paused");
        if (!args.ok())
            return args.rejection();
        if (wisp::Status done = shortcuts_pause(host, registry, paused); !done)
            return bridge::Response::error(done.error());
        return bridge::Response::null();
    });
    dispatcher.add("shortcuts_support", [&host](const bridge::Request&) {
        return bridge::Response::value(shortcuts_support(host));
    });
}

} // namespace wisp::app_commands
