#pragma once

#include "client/settings/key_caps.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <variant>

namespace wisp::client {

// The UI layer's side of the accelerator grammar: the checks the Settings page runs before it
// asks the core, and the canonical form that compares two accelerators.

// The modifier a token names ("cmd" -> "Super", "CmdOrCtrl" -> "CommandOrControl", "option" ->
// "Alt"), or none when it is no modifier alias.
std::optional<QString> modifier_alias(const QString& token);

// The canonical key name of a token by the key-name rule ("keya" -> "A", "ArrowUp" -> "Up"), or
// none when it names no key.
std::optional<QString> key_name(const QString& token);

// The single-accelerator check: the normalised accelerator, or the message that refuses it.
struct Refusal {
    QString message;
    bool operator==(const Refusal&) const = default;
};
std::variant<QString, Refusal> check_accelerator(const QString& text);

// A text for comparing accelerators: modifiers by alias, CommandOrControl resolved for the
// system, repeats removed, sorted, then the key.
QString canonical_accelerator(const QString& text, bool mac = is_mac());

// The pair check: the first refusal of either, or the same-keys message, or none.
std::optional<QString> check_pair(const QString& quick, const QString& main, bool mac = is_mac());

} // namespace wisp::client
