#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <optional>

namespace wisp::client {

// Recording a new shortcut from key presses. The physical key of a press is named by its key code
// ("KeyA", "Digit1", "F5", "ArrowUp", "Space", "ShiftLeft", "Escape", "CapsLock", ...).

// The physical key code of a key event: from the XKB key code (X11 and Wayland report the evdev
// code plus 8) when it is one we know, else from Qt's key, reading shifted US symbols as their key
// ("!" is Digit1). Letters come from Qt's key first, so they follow the keyboard layout. Empty when
// neither tells.
QString key_code(int qt_key, Qt::KeyboardModifiers modifiers, std::optional<std::uint32_t> xkb_keycode);

// The modifier flag a modifier key sets (Shift for Key_Shift, ...), or NoModifier.
Qt::KeyboardModifier modifier_of_key(int qt_key);

// The held modifiers as accelerator names, in order: CommandOrControl (Ctrl; Cmd on macOS), then
// Super (the Windows key; Control on macOS), Alt, Shift.
QStringList modifier_names(Qt::KeyboardModifiers modifiers, bool mac);

struct KeyPressStep {
    enum class Kind { Modifiers, Cancel, Complete, Ignored };
    Kind kind = Kind::Ignored;
    QStringList held;    // Modifiers
    QString accelerator; // Complete
};

// What a key press means to the recorder, given its key code and the modifier names held.
KeyPressStep classify_key_press(const QString& code, const QStringList& modifiers);

// One row's recorder: recording, and the modifiers held while it records. Starting and stopping
// pause and resume the global shortcuts through `pause` (not waited for, result ignored).
class ShortcutRecorder : public QObject {
    Q_OBJECT
public:
    using Pause = std::function<void(bool paused)>;

    explicit ShortcutRecorder(Pause pause, QObject* parent = nullptr);

    bool recording() const { return m_recording; }
    const QStringList& held() const { return m_held; }

    void start();
    // Ends a recording (cancel, focus lost, leaving the page); nothing when not recording.
    void stop();

    // A key press while recording: stops on cancel and complete; answers the accelerator to save
    // on complete.
    std::optional<QString> press(const QString& code, const QStringList& modifiers);
    // A key release: the modifiers still held.
    void release(const QStringList& still_held);

signals:
    void changed();

private:
    Pause m_pause;
    bool m_recording = false;
    QStringList m_held;
};

} // namespace wisp::client
