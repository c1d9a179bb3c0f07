/*
 * Turns typed keyboard shortcuts into one fixed spelling and refuses those that cannot be used.
 * check_accelerator splits a text at "+", reads the last part with key_name and the parts before
 * it with modifier_alias, and returns the normalized text or a Refusal. canonical_accelerator also
 * settles the platform-dependent modifier and the order, so that two spellings of the same keys
 * compare equal. check_pair validates two shortcuts first and compares their canonical forms
 * afterwards. No state is kept between calls.
 */
#include "client/accelerators.h"

#include <algorithm>

namespace wisp::client {
namespace {

const QString kCommandOrControl = QStringLiteral("CommandOrControl");
const QString kSuper = QStringLiteral("Super");
const QString kControl = QStringLiteral("Control");
const QString kAlt = QStringLiteral("Alt");
const QString kShift = QStringLiteral("Shift");

const char* const kNamedKeys[] = {
    "Space",        "Enter",     "Tab",       "Backspace", "Delete", "Home",   "End",   "PageUp",
    "PageDown",     "Up",        "Down",      "Left",      "Right",  "Minus",  "Equal", "BracketLeft",
    "BracketRight", "Backslash", "Semicolon", "Quote",     "Comma",  "Period", "Slash", "Backquote",
};

// Expects upper-cased input, as key_name supplies; a lowercase letter gives false.
bool is_ascii_letter(QChar c) {
    return c >= QLatin1Char('A') && c <= QLatin1Char('Z');
}
bool is_ascii_digit(QChar c) {
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

QStringList split_trimmed(const QString& text) {
    // Empty parts are kept, so "Ctrl++K" yields an empty middle part that check_accelerator can
    // refuse. Even an empty text yields one part, which keeps parts.back() valid for the callers.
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

// Ignores case and outer spaces. An empty result means the token is no modifier, and the caller
// decides what follows from that.
std::optional<QString> modifier_alias(const QString& token) {
    const QString t = token.trimmed().toUpper();
    if (t == QLatin1String("COMMANDORCONTROL") || t == QLatin1String("COMMANDORCTRL") ||
        t == QLatin1String("CMDORCTRL") || t == QLatin1String("CMDORCONTROL"))
        return kCommandOrControl;
    if (t == QLatin1String("COMMAND") || t == QLatin1String("CMD") || t == QLatin1String("SUPER"))
        return kSuper;
    if (t == QLatin1String("CONTROL") || t == QLatin1String("CTRL"))
        return kControl;
    if (t == QLatin1String("ALT") || t == QLatin1String("OPTION"))
        return kAlt;
    if (t == QLatin1String("SHIFT"))
        return kShift;
    return std::nullopt;
}

std::optional<QString> key_name(const QString& token) {
    const QString t = token.trimmed().toUpper();
    if (t.size() == 1 && (is_ascii_letter(t[0]) || is_ascii_digit(t[0])))
        return t;
    // Also takes the longer key spellings: "KeyK" becomes "K" and "Digit7" becomes "7".
    if (t.size() == 4 && t.startsWith(QLatin1String("KEY")) && is_ascii_letter(t[3]))
        return t.mid(3);
    if (t.size() == 6 && t.startsWith(QLatin1String("DIGIT")) && is_ascii_digit(t[5]))
        return t.mid(5);
    // "F5" and "F24" pass, "F25" is out of range, and "F05" skips this branch and matches nothing
    // below. The digit checks are needed because toInt also accepts signs and spaces, as in "F+5".
    if ((t.size() == 2 || t.size() == 3) && t[0] == QLatin1Char('F') && t[1] != QLatin1Char('0')) {
        bool ok = false;
        const int n = t.mid(1).toInt(&ok);
        if (ok && is_ascii_digit(t.back()) && is_ascii_digit(t[1]) && n >= 1 && n <= 24)
            return t;
        return std::nullopt;
    }
    if (t == QLatin1String("ARROWUP"))
        return QStringLiteral("Up");
    if (t == QLatin1String("ARROWDOWN"))
        return QStringLiteral("Down");
    if (t == QLatin1String("ARROWLEFT"))
        return QStringLiteral("Left");
    if (t == QLatin1String("ARROWRIGHT"))
        return QStringLiteral("Right");
    // The table's own spelling is returned, so "pageup" comes out as "PageUp".
    for (const char* name : kNamedKeys) {
        if (t.compare(QLatin1String(name), Qt::CaseInsensitive) == 0)
            return QString::fromLatin1(name);
    }
    return std::nullopt;
}

// Modifiers stay in the order typed, without duplicates: "shift + cmdorctrl + keyk" becomes
// "Shift+CommandOrControl+K".
std::variant<QString, Refusal> check_accelerator(const QString& text) {
    const QStringList parts = split_trimmed(text);
    if (parts.size() < 2 || std::any_of(parts.begin(), parts.end(), [](const QString& p) { return p.isEmpty(); }))
        return Refusal{QString::fromLatin1(accelerator_messages::kModifierPlusKey)};
    const auto key = key_name(parts.back());
    QStringList modifiers;
    for (qsizetype i = 0; i + 1 < parts.size(); ++i) {
        const auto alias = modifier_alias(parts[i]);
        if (!alias)
            return Refusal{QString::fromLatin1(accelerator_messages::kUnusableKey)};
        append_once(modifiers, *alias);
    }
    if (!key)
        return Refusal{QString::fromLatin1(accelerator_messages::kUnusableKey)};
    // The list cannot be empty here, since at least one part preceded the key and was accepted.
    // "Shift+Shift+K" has already shrunk to a single Shift and is refused too.
    if (std::all_of(modifiers.begin(), modifiers.end(), [](const QString& m) { return m == kShift; }))
        return Refusal{QString::fromLatin1(accelerator_messages::kShiftAlone)};
    modifiers.append(*key);
    return modifiers.join(QLatin1Char('+'));
}

// Meant for comparing, not for validating: an unknown modifier stays as typed and an unknown key
// becomes empty. Off the Mac, "Shift+CmdOrCtrl+K" and "Ctrl+Shift+K" both give "Control+Shift+K".
QString canonical_accelerator(const QString& text, bool mac) {
    const QStringList parts = split_trimmed(text);
    QStringList modifiers;
    for (qsizetype i = 0; i + 1 < parts.size(); ++i) {
        QString name = modifier_alias(parts[i]).value_or(parts[i]);
        // Resolved before append_once, so that "CmdOrCtrl+Ctrl+K" ends up with one Control off the
        // Mac.
        if (name == kCommandOrControl)
            name = mac ? kSuper : kControl;
        append_once(modifiers, name);
    }
    // Sorting comes before the key is appended, which keeps the key last.
    std::sort(modifiers.begin(), modifiers.end());
    modifiers.append(key_name(parts.back()).value_or(QString()));
    return modifiers.join(QLatin1Char('+'));
}

std::optional<QString> check_pair(const QString& quick, const QString& main, bool mac) {
    // The quick shortcut is checked first, so its message wins when both are refused.
    for (const QString* text : {&quick, &main}) {
        const auto checked = check_accelerator(*text);
        if (const auto* refused = std::get_if<Refusal>(&checked))
            return refused->message;
    }
    if (canonical_accelerator(quick, mac) == canonical_accelerator(main, mac))
        return QString::fromLatin1(accelerator_messages::kSameKeys);
    return std::nullopt;
}

} // namespace wisp::client
