#pragma once

#include <string>
#include <string_view>
#include <vector>

// The application's fixed configuration: identity, window definitions and allow-lists. Plain
// data, no Qt, so any layer may read it.
namespace wisp::config {

inline constexpr std::string_view kProductName = "Wisp";
inline constexpr std::string_view kVersion = "1.0.0";
inline constexpr std::string_view kPackageName = "wisp-desktop";
inline constexpr std::string_view kDescription =
    "Wisp desktop app: quick capture for macOS, Windows and Linux";
// Also the name of the .desktop file and the default keychain service.
inline constexpr std::string_view kAppId = "io.wispapp.Wisp";

struct WindowDefinition {
    std::string label;
    std::string title;
    int width = 0; // logical points
    int height = 0;
    int min_width = 0; // 0: no minimum
    int min_height = 0;
    bool resizable = true;
    bool maximizable = true;
    bool minimizable = true;
    bool decorations = true;  // a window frame and title bar
    bool transparent = false; // only what the page draws is seen
    bool shadow = true;
    bool always_on_top = false;
    bool all_workspaces = false;
    bool skip_taskbar = false;
};

// The main window and the quick bar, in that order. Both start hidden and centred.
const std::vector<WindowDefinition>& window_definitions();
// The definition with that label, or nullptr.
const WindowDefinition* window_definition(std::string_view label);

// The allow-lists as lists of patterns (see platform/allow_lists.h for their syntax).
std::vector<std::string> http_allow_list();
std::vector<std::string> opener_allow_list();

} // namespace wisp::config
