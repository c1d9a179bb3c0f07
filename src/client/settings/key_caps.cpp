#include "client/settings/key_caps.h"

#include "common/accelerator_tokens.h"

#include <QStringList>

#include <string>

namespace wisp::client {
namespace {

// The caps a modifier can show as.
enum class Cap { Command, Ctrl, Option, Alt, Shift, Win };

Cap cap_of(std::string_view token, bool mac) {
    const auto alias = accelerator::modifier_alias(token);
    if (!alias)
        return Cap::Shift; // an unknown modifier still shows as a cap, the neutral one
    switch (*alias) {
    case accelerator::Modifier::CommandOrControl:
        return mac ? Cap::Command : Cap::Ctrl;
    case accelerator::Modifier::Super:
        return mac ? Cap::Command : Cap::Win;
    case accelerator::Modifier::Control:
        return Cap::Ctrl;
    case accelerator::Modifier::Alt:
        return mac ? Cap::Option : Cap::Alt;
    case accelerator::Modifier::Shift:
        return Cap::Shift;
    }
    return Cap::Shift;
}

// macOS keeps its modifier glyphs; elsewhere the caps carry the words the desktops' own keyboard
// settings use, since few Linux users read the macOS glyphs. The hover titles are the same on both.
KeyCap shown(Cap cap, bool mac) {
    switch (cap) {
    case Cap::Command:
        return {QStringLiteral("⌘"), QStringLiteral("Command")};
    case Cap::Ctrl:
        return {mac ? QStringLiteral("⌃") : QStringLiteral("Ctrl"), QStringLiteral("Control")};
    case Cap::Option:
        return {QStringLiteral("⌥"), QStringLiteral("Option")};
    case Cap::Alt:
        return {QStringLiteral("Alt"), QStringLiteral("Alt")}; // never on macOS (Option there)
    case Cap::Shift:
        return {mac ? QStringLiteral("⇧") : QStringLiteral("Shift"), QStringLiteral("Shift")};
    case Cap::Win:
        return {QStringLiteral("Super"), QStringLiteral("Win")}; // never on macOS (Command there)
    }
    return {};
}

QString spoken(Cap cap) {
    switch (cap) {
    case Cap::Command:
        return QStringLiteral("Cmd");
    case Cap::Ctrl:
        return QStringLiteral("Ctrl");
    case Cap::Option:
        return QStringLiteral("Option");
    case Cap::Alt:
        return QStringLiteral("Alt");
    case Cap::Shift:
        return QStringLiteral("Shift");
    case Cap::Win:
        return QStringLiteral("Win");
    }
    return {};
}

struct Parsed {
    std::vector<Cap> modifiers;
    QString key; // canonical name, or as written; empty when nothing follows the last "+"
};

Parsed parse(const QString& text, bool mac) {
    const std::string utf8 = text.toStdString();
    const auto parts = accelerator::split_plus(utf8);
    Parsed out;
    for (std::size_t i = 0; i + 1 < parts.size(); ++i)
        out.modifiers.push_back(cap_of(parts[i], mac));
    const std::string_view last = accelerator::trim(parts.back());
    const auto name = accelerator::key_name(last);
    out.key = QString::fromStdString(name ? *name : std::string(last));
    return out;
}

} // namespace

std::vector<KeyCap> key_caps(const QString& text, bool mac) {
    const Parsed parsed = parse(text, mac);
    std::vector<KeyCap> caps;
    for (Cap cap : parsed.modifiers)
        caps.push_back(shown(cap, mac));
    if (parsed.key == QLatin1String("Enter"))
        caps.push_back({QStringLiteral("↵"), QStringLiteral("Enter")});
    else if (!parsed.key.isEmpty())
        caps.push_back({parsed.key, {}});
    return caps;
}

QString spoken_form(const QString& text, bool mac) {
    const Parsed parsed = parse(text, mac);
    QStringList words;
    for (Cap cap : parsed.modifiers)
        words << spoken(cap);
    if (!parsed.key.isEmpty())
        words << parsed.key;
    return words.join(QStringLiteral(" + "));
}

} // namespace wisp::client
