/*
 * Builds the window definitions once, on first use, and shares that one list with every caller.
 * Lookups by label return pointers into it, which stay valid until the program exits. The
 * allow-lists are instead copied into new vectors on each call, so a caller may change its own.
 */
#include "shell/config.h"

#include "platform/allow_lists.h"

namespace wisp::config {

const std::vector<WindowDefinition>& window_definitions() {
    static const std::vector<WindowDefinition> definitions = [] {
        WindowDefinition main;
        main.label = "main";
        main.title = "Wisp";
        main.width = 960;
        main.height = 640;
        main.min_width = 760;
        main.min_height = 520;

        // Fields left unset keep the struct's defaults, so the minimum size stays 0, meaning none.
        WindowDefinition quick;
        quick.label = "quick";
        quick.title = "Quick stage";
        quick.width = 672;
        quick.height = 600;
        quick.resizable = false;
        quick.maximizable = false;
        quick.minimizable = false;
        quick.decorations = false;
        quick.transparent = true;
        quick.shadow = false;
        quick.always_on_top = true;
        quick.all_workspaces = true;
        quick.skip_taskbar = true;
        return std::vector<WindowDefinition>{main, quick};
    }();
    return definitions;
}

const WindowDefinition* window_definition(std::string_view label) {
    for (const auto& definition : window_definitions()) {
        // The comparison is exact and case-sensitive: "Main" finds nothing.
        if (definition.label == label)
            return &definition;
    }
    return nullptr;
}

std::vector<std::string> http_allow_list() {
    return {allow_lists::kHttp.begin(), allow_lists::kHttp.end()};
}

std::vector<std::string> opener_allow_list() {
    return {allow_lists::kOpener.begin(), allow_lists::kOpener.end()};
}

} // namespace wisp::config
