#pragma once

#include <QString>

#include <vector>

namespace wisp::client {

// One key cap of an accelerator: what it shows and its hover title (empty for a key shown by its
// name, which needs none).
struct KeyCap {
    QString text;
    QString title;

    bool operator==(const KeyCap&) const = default;
};

// The caps of an accelerator: one per modifier, then the key. CommandOrControl shows as the
// command cap on macOS and as ctrl elsewhere. Modifiers show as glyphs on macOS (⌘ ⌃ ⌥ ⇧) and as
// words elsewhere (Ctrl, Alt, Shift, Super); Enter shows as its symbol, any other key by its
// canonical name, or as written when it names no key (the recorder's "...").
std::vector<KeyCap> key_caps(const QString& accelerator, bool mac);

// The accelerator as a screen reader says it: "Ctrl + Shift + L", "Option + Space".
QString spoken_form(const QString& accelerator, bool mac);

// Whether this build runs on macOS, for callers that show the current system's caps.
constexpr bool is_mac() {
#if defined(__APPLE__)
    return true;
#else
    return false;
#endif
}

} // namespace wisp::client
