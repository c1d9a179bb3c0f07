#pragma once

#include <QWidget>

class QLabel;
class QPushButton;
class QStackedWidget;

namespace wisp::client {
class ShortcutSettings;
}

namespace wisp::views {

class Announcer;

class KeyCaps;

// One shortcut of the Shortcuts section: label and description, the keys (or what the recorder
// holds), Change / Cancel, Reset, and the line for its message or the recording hint.
class ShortcutRow : public QWidget {
    Q_OBJECT
public:
    ShortcutRow(client::ShortcutSettings& settings, int row, QWidget* parent = nullptr);

    // Redraws from the settings' state.
    void refresh();

    QPushButton* change_button() const { return m_change; }
    QPushButton* reset_button() const { return m_reset; }
    QLabel* message_label() const { return m_message; }
    KeyCaps* key_caps() const { return m_caps; }
    // What the key display shows now: the accelerator, "Press the new keys", or the held caps.
    QString key_display_text() const;

private:
    client::ShortcutSettings& m_settings;
    int m_row;
    QString m_label;
    QStackedWidget* m_keys = nullptr;
    KeyCaps* m_caps = nullptr;
    QLabel* m_press = nullptr;
    QPushButton* m_change = nullptr;
    QPushButton* m_reset = nullptr;
    QLabel* m_message = nullptr;
    Announcer* m_announcer = nullptr;
    QString m_last_display;
    QString m_last_message;
    bool m_was_recording = false;
    QString m_last_accelerator;
};

} // namespace wisp::views
