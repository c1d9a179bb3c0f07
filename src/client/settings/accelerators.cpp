/*
 * Parses shortcut texts of the form modifiers plus key, with the key last. Two forms come out of
 * the same splitting and alias lookup: check_accelerator refuses bad input and keeps the modifiers
 * in the order typed, while canonical_accelerator refuses nothing and sorts them for comparison.
 * check_pair joins the two, checking both texts before it compares their canonical forms.
 */
#include "client/settings/accelerators.h"
#include "client/texts.h"

#include "common/accelerator_tokens.h"

#include <algorithm>

namespace wisp::client {
namespace {

const QString kCommandOrControl = QStringLiteral("CommandOrControl");
const QString kSuper = QStringLiteral("Super");
const QString kControl = QStringLiteral("Control");
const QString kAlt = QStringLiteral("Alt");
const QString kShift = QStringLiteral("Shift");

QStringList split_trimmed(const QString& text) {
    // Empty parts are kept, so a doubled or trailing plus sign shows up as an empty part that
    // check_accelerator can refuse.
    QStringList parts = text.split(QLatin1Char('+'));
    for (QString& part : parts)
        part = part.trimmed();
    return parts;
}

void append_once(QStringList& list, const QString& value) {
    if (!list.contains(value))
        list.append(value);
}

} // namespace

std::optional<QString> modifier_alias(const QString& token) {
    const auto alias = accelerator::modifier_alias(token.toStdString());
    if (!alias)
        return std::nullopt;
    switch (*alias) {
    case accelerator::Modifier::CommandOrControl:
        return kCommandOrControl;
    case accelerator::Modifier::Super:
        return kSuper;
    case accelerator::Modifier::Control:
        return kControl;
    case accelerator::Modifier::Alt:
        return kAlt;
    case accelerator::Modifier::Shift:
        return kShift;
    }
    return std::nullopt;
}

std::optional<QString> key_name(const QString& token) {
    if (auto name = accelerator::key_name(token.toStdString()))
        return QString::fromStdString(*name);
    return std::nullopt;
}

std::variant<QString, Refusal> check_accelerator(const QString& text) {
    const QStringList parts = split_trimmed(text);
    if (parts.size() < 2 ||
        std::any_of(parts.begin(), parts.end(), [](const QString& p) { return p.isEmpty(); }))
        return Refusal{ui_text(shortcut_texts::kModifierPlusKey)};
    const auto key = key_name(parts.back());
    QStringList modifiers;
    for (qsizetype i = 0; i + 1 < parts.size(); ++i) {
        const auto alias = modifier_alias(parts[i]);
        if (!alias)
            return Refusal{ui_text(shortcut_texts::kUnusableKey)};
        append_once(modifiers, *alias);
    }
    if (!key)
        return Refusal{ui_text(shortcut_texts::kUnusableKey)};
    // There is at least one modifier here, since two or more parts were required and each one
    // before the key was added, so this is not true of an empty list. Repeats are already gone:
    // "shift+Shift+A" is refused just like "Shift+A".
    if (std::all_of(modifiers.begin(), modifiers.end(), [](const QString& m) { return m == kShift; }))
        return Refusal{ui_text(shortcut_texts::kShiftAlone)};
    modifiers.append(*key);
    return modifiers.join(QLatin1Char('+'));
}

QString canonical_accelerator(const QString& text, bool mac) {
    const QStringList parts = split_trimmed(text);
    QStringList modifiers;
    for (qsizetype i = 0; i + 1 < parts.size(); ++i) {
        QString name = modifier_alias(parts[i]).value_or(parts[i]);
        // Resolved before append_once, so that CommandOrControl and Control given together
        // collapse into one when not on a Mac.
        if (name == kCommandOrControl)
            name = mac ? kSuper : kControl;
        append_once(modifiers, name);
    }
    // Sorting makes the typed order irrelevant: "Shift+CmdOrCtrl+A" and "CmdOrCtrl+Shift+A" both
    // become "Control+Shift+A", or "Shift+Super+A" on a Mac.
    std::sort(modifiers.begin(), modifiers.end());
    // An unknown key becomes empty text, so two different unknown keys would compare equal;
    // callers need to check the texts first, as check_pair does.
    modifiers.append(key_name(parts.back()).value_or(QString()));
    return modifiers.join(QLatin1Char('+'));
}

std::optional<QString> check_pair(const QString& quick, const QString& main, bool mac) {
    for (const QString* text : {&quick, &main}) {
        const auto checked = check_accelerator(*text);
        if (const auto* refused = std::get_if<Refusal>(&checked))
            return refused->message;
    }
    if (canonical_accelerator(quick, mac) == canonical_accelerator(main, mac))
        return ui_text(shortcut_texts::kSameKeys);
    return std::nullopt;
}

} // namespace wisp::client
