/*
 * Turns key presses into the text of a shortcut: modifier names and a key, joined by plus signs.
 * key_code() reduces a key event to a code like KeyL or Digit1, and modifier_names() lists the
 * modifiers held. classify_key_press() decides from these two, without any state, what a press
 * means, and ShortcutRecorder::press() acts on the answer. The recorder keeps whether it is
 * recording and which modifiers are held; start() must come first, since press() and release() do
 * nothing outside a recording.
 */
#include "client/settings/shortcut_recorder.h"

#include "client/settings/accelerators.h"

#include <utility>

namespace wisp::client {
namespace {

// Physical keys by evdev code (XKB key code minus 8), for the keys the recorder must tell apart
// whatever the layout makes of them.
QString code_from_evdev(std::uint32_t evdev) {
    static const char* const kDigits[] = {"Digit1", "Digit2", "Digit3", "Digit4", "Digit5",
                                          "Digit6", "Digit7", "Digit8", "Digit9", "Digit0"};
    // The digit row runs from 1 to 9 and ends with 0, so code 2 is Digit1 and code 11 is Digit0.
    if (evdev >= 2 && evdev <= 11)
        return QString::fromLatin1(kDigits[evdev - 2]);
    if (evdev >= 59 && evdev <= 68)
        return QStringLiteral("F%1").arg(evdev - 58);
    // Here 183 gives F13 and 194 gives F24; F11 and F12 lie outside both runs and come from the
    // table.
    if (evdev >= 183 && evdev <= 194)
        return QStringLiteral("F%1").arg(evdev - 170);
    struct Entry {
        std::uint32_t evdev;
        const char* code;
    };
    static const Entry kTable[] = {
        {1, "Escape"},       {12, "Minus"},       {13, "Equal"},        {14, "Backspace"},
        {15, "Tab"},         {26, "BracketLeft"}, {27, "BracketRight"}, {28, "Enter"},
        {29, "ControlLeft"}, {39, "Semicolon"},   {40, "Quote"},        {41, "Backquote"},
        {42, "ShiftLeft"},   {43, "Backslash"},   {51, "Comma"},        {52, "Period"},
        {53, "Slash"},       {54, "ShiftRight"},  {56, "AltLeft"},      {57, "Space"},
        {58, "CapsLock"},    {87, "F11"},         {88, "F12"},          {97, "ControlRight"},
        {100, "AltRight"},   {102, "Home"},       {103, "ArrowUp"},     {104, "PageUp"},
        {105, "ArrowLeft"},  {106, "ArrowRight"}, {107, "End"},         {108, "ArrowDown"},
        {109, "PageDown"},   {110, "Insert"},     {111, "Delete"},      {125, "MetaLeft"},
        {126, "MetaRight"},
    };
    for (const Entry& e : kTable) {
        if (e.evdev == evdev)
            return QString::fromLatin1(e.code);
    }
    // Letters, keypad keys and others not in the table end here; the empty text makes key_code()
    // fall back to Qt's key.
    return {};
}

// Works from the key or character Qt reports, so punctuation follows a US keyboard: Plus and Equal
// both give Equal. The keypad range runs from the asterisk to 9, which leaves the keypad's Enter
// to the table.
QString code_from_qt_key(int key, Qt::KeyboardModifiers modifiers) {
    // Keypad keys have codes of their own that no shortcut uses.
    if (modifiers.testFlag(Qt::KeypadModifier) && key >= Qt::Key_Asterisk && key <= Qt::Key_9)
        return QStringLiteral("Numpad");
    if (key >= Qt::Key_A && key <= Qt::Key_Z)
        return QStringLiteral("Key") + QChar(key);
    if (key >= Qt::Key_0 && key <= Qt::Key_9)
        return QStringLiteral("Digit") + QChar(key);
    if (key >= Qt::Key_F1 && key <= Qt::Key_F24)
        return QStringLiteral("F%1").arg(key - Qt::Key_F1 + 1);
    struct Entry {
        int key;
        const char* code;
    };
    // Qt reports Shift+Tab as Backtab, so both stand for Tab. Shift, Control and Alt do not tell
    // their side here and are given as the left one.
    static const Entry kTable[] = {
        {Qt::Key_Escape, "Escape"},
        {Qt::Key_Tab, "Tab"},
        {Qt::Key_Backtab, "Tab"},
        {Qt::Key_Backspace, "Backspace"},
        {Qt::Key_Return, "Enter"},
        {Qt::Key_Enter, "Enter"},
        {Qt::Key_Insert, "Insert"},
        {Qt::Key_Delete, "Delete"},
        {Qt::Key_Home, "Home"},
        {Qt::Key_End, "End"},
        {Qt::Key_PageUp, "PageUp"},
        {Qt::Key_PageDown, "PageDown"},
        {Qt::Key_Up, "ArrowUp"},
        {Qt::Key_Down, "ArrowDown"},
        {Qt::Key_Left, "ArrowLeft"},
        {Qt::Key_Right, "ArrowRight"},
        {Qt::Key_Space, "Space"},
        {Qt::Key_Shift, "ShiftLeft"},
        {Qt::Key_Control, "ControlLeft"},
        {Qt::Key_Meta, "MetaLeft"},
        {Qt::Key_Super_L, "MetaLeft"},
        {Qt::Key_Super_R, "MetaRight"},
        {Qt::Key_Alt, "AltLeft"},
        {Qt::Key_AltGr, "AltRight"},
        {Qt::Key_CapsLock, "CapsLock"},
        {Qt::Key_NumLock, "NumLock"},
        {Qt::Key_ScrollLock, "ScrollLock"},
        {Qt::Key_Minus, "Minus"},
        {Qt::Key_Underscore, "Minus"},
        {Qt::Key_Equal, "Equal"},
        {Qt::Key_Plus, "Equal"},
        {Qt::Key_BracketLeft, "BracketLeft"},
        {Qt::Key_BraceLeft, "BracketLeft"},
        {Qt::Key_BracketRight, "BracketRight"},
        {Qt::Key_BraceRight, "BracketRight"},
        {Qt::Key_Backslash, "Backslash"},
        {Qt::Key_Bar, "Backslash"},
        {Qt::Key_Semicolon, "Semicolon"},
        {Qt::Key_Colon, "Semicolon"},
        {Qt::Key_Apostrophe, "Quote"},
        {Qt::Key_QuoteDbl, "Quote"},
        {Qt::Key_Comma, "Comma"},
        {Qt::Key_Less, "Comma"},
        {Qt::Key_Period, "Period"},
        {Qt::Key_Greater, "Period"},
        {Qt::Key_Slash, "Slash"},
        {Qt::Key_Question, "Slash"},
        {Qt::Key_QuoteLeft, "Backquote"},
        {Qt::Key_AsciiTilde, "Backquote"},
        // Shifted digits of a US keyboard.
        {Qt::Key_Exclam, "Digit1"},
        {Qt::Key_At, "Digit2"},
        {Qt::Key_NumberSign, "Digit3"},
        {Qt::Key_Dollar, "Digit4"},
        {Qt::Key_Percent, "Digit5"},
        {Qt::Key_AsciiCircum, "Digit6"},
        {Qt::Key_Ampersand, "Digit7"},
        {Qt::Key_Asterisk, "Digit8"},
        {Qt::Key_ParenLeft, "Digit9"},
        {Qt::Key_ParenRight, "Digit0"},
    };
    for (const Entry& e : kTable) {
        if (e.key == key)
            return QString::fromLatin1(e.code);
    }
    return {};
}

bool is_modifier_code(const QString& code) {
    for (const char* base : {"Meta", "Control", "Alt", "Shift", "OS"}) {
        const QLatin1String b(base);
        if (code == b || code == b + QLatin1String("Left") || code == b + QLatin1String("Right"))
            return true;
    }
    return false;
}

} // namespace

QString key_code(int qt_key, Qt::KeyboardModifiers modifiers, std::optional<std::uint32_t> xkb_keycode) {
    // A letter goes by what the layout types, not by where the key sits: the key that types A on a
    // French keyboard gives KeyA although a US keyboard has Q there.
    if (qt_key >= Qt::Key_A && qt_key <= Qt::Key_Z)
        return code_from_qt_key(qt_key, modifiers);
    // Below 8 the unsigned subtraction would wrap round. Keycode 10 becomes 2 and gives Digit1,
    // whatever symbol the layout or Shift puts on that key.
    if (xkb_keycode && *xkb_keycode >= 8) {
        const QString code = code_from_evdev(*xkb_keycode - 8);
        if (!code.isEmpty())
            return code;
    }
    return code_from_qt_key(qt_key, modifiers);
}

// NoModifier tells the caller that the key is not a modifier. Both Super keys count as Meta, and
// AltGr as Alt.
Qt::KeyboardModifier modifier_of_key(int qt_key) {
    switch (qt_key) {
    case Qt::Key_Shift:
        return Qt::ShiftModifier;
    case Qt::Key_Control:
        return Qt::ControlModifier;
    case Qt::Key_Meta:
    case Qt::Key_Super_L:
    case Qt::Key_Super_R:
        return Qt::MetaModifier;
    case Qt::Key_Alt:
    case Qt::Key_AltGr:
        return Qt::AltModifier;
    default:
        return Qt::NoModifier;
    }
}

QStringList modifier_names(Qt::KeyboardModifiers modifiers, bool mac) {
    // Qt reports Cmd as Control and the Control key as Meta on macOS.
    QStringList names;
    // The order is fixed here and not by which key went down first, so one combination always
    // gives the same text.
    if (modifiers.testFlag(Qt::ControlModifier))
        names << QStringLiteral("CommandOrControl");
    if (modifiers.testFlag(Qt::MetaModifier))
        names << (mac ? QStringLiteral("Control") : QStringLiteral("Super"));
    if (modifiers.testFlag(Qt::AltModifier))
        names << QStringLiteral("Alt");
    if (modifiers.testFlag(Qt::ShiftModifier))
        names << QStringLiteral("Shift");
    return names;
}

KeyPressStep classify_key_press(const QString& code, const QStringList& modifiers) {
    using Kind = KeyPressStep::Kind;
    // Comes before the key lookup, so a press of Shift alone updates the held modifiers and does
    // not end the recording.
    if (is_modifier_code(code))
        return {Kind::Modifiers, modifiers, {}};
    // Only a bare Escape cancels; with a modifier held it goes on to the lookup like any other
    // key.
    if (code == QLatin1String("Escape") && modifiers.isEmpty())
        return {Kind::Cancel, {}, {}};
    // No modifier is required here: a key that has a name completes the shortcut by itself.
    if (const auto key = key_name(code)) {
        QStringList parts = modifiers;
        parts << *key;
        return {Kind::Complete, {}, parts.join(QLatin1Char('+'))};
    }
    return {Kind::Ignored, {}, {}};
}

ShortcutRecorder::ShortcutRecorder(Pause pause, QObject* parent)
    : QObject(parent), m_pause(std::move(pause)) {}

void ShortcutRecorder::start() {
    m_recording = true;
    m_held.clear();
    if (m_pause)
        m_pause(true);
    emit changed();
}

void ShortcutRecorder::stop() {
    // A second stop() returns here, as does one made from inside the callback, because the flag is
    // cleared before the callback runs.
    if (!m_recording)
        return;
    m_recording = false;
    m_held.clear();
    if (m_pause)
        m_pause(false);
    emit changed();
}

std::optional<QString> ShortcutRecorder::press(const QString& code, const QStringList& modifiers) {
    if (!m_recording)
        return std::nullopt;
    const KeyPressStep step = classify_key_press(code, modifiers);
    switch (step.kind) {
    case KeyPressStep::Kind::Modifiers:
        m_held = step.held;
        emit changed();
        return std::nullopt;
    case KeyPressStep::Kind::Cancel:
        stop();
        return std::nullopt;
    case KeyPressStep::Kind::Complete:
        // The recording ends before the text is returned, so the callback and directly connected
        // listeners of changed() have already run when the caller gets it.
        stop();
        return step.accelerator;
    case KeyPressStep::Kind::Ignored:
        return std::nullopt;
    }
    return std::nullopt;
}

void ShortcutRecorder::release(const QStringList& still_held) {
    // Takes the whole set still held, not the key let go; an equal list sends no signal. The
    // comparison minds order, which modifier_names() keeps fixed.
    if (!m_recording || still_held == m_held)
        return;
    m_held = still_held;
    emit changed();
}

} // namespace wisp::client
