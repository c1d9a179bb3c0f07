#pragma once

#include "client/cache/data_cache.h"
#include "client/settings/accelerators.h"
#include "client/settings/shortcut_recorder.h"
#include "client/texts.h"
#include "common/json.h"

#include <QObject>
#include <QString>

#include <array>
#include <memory>
#include <optional>

namespace wisp::client {

class CoreApi;

// The two rows of the Shortcuts section.
struct ShortcutRowSpec {
    const char* id;
    Text label;
    Text description;
    const char* default_accelerator;
};
inline constexpr std::array<ShortcutRowSpec, 2> kShortcutRows = {{
    {"quick", shortcut_texts::kQuickStage, shortcut_texts::kQuickStageDescription, "Alt+Space"},
    {"main", shortcut_texts::kOpenWisp, shortcut_texts::kOpenWispDescription, "CommandOrControl+Shift+L"},
}};

// The bindings as the core reports them (its Status record).
struct ShortcutBindings {
    QString quick;
    QString main;
    std::optional<QString> error;
    // False where the keys cannot reach every app (Settings then shows how to set them up).
    bool whole_desktop = true;

    const QString& of(int row) const { return row == 0 ? quick : main; }
    bool operator==(const ShortcutBindings&) const = default;
};
std::optional<ShortcutBindings> shortcut_bindings_from_json(const Json& json);

// The quick-stage key a hint may name, from the core's Status record: the key the desktop granted
// (or the registered one where the desktop does not answer later), nothing where it does not work:
// refused, not granted, or not reaching every app.
std::optional<QString> working_quick_key(const Json& status);

// "Hold Ctrl, Alt or Win and press a key. Esc cancels." (Cmd, Ctrl or Option on macOS).
QString recording_hint(bool mac = is_mac());

// The state and the actions of the Shortcuts section, without widgets: the bindings read through
// the window's data cache, one recorder and one message per row, and saving (checks, then
// shortcuts_apply, whose answer goes back into the cache so every view of the bindings redraws).
class ShortcutSettings : public QObject {
    Q_OBJECT
public:
    ShortcutSettings(CoreApi& core, DataCache& cache, bool mac = is_mac(), QObject* parent = nullptr);
    ~ShortcutSettings() override;

    bool mac() const { return m_mac; }

    // Reading the bindings while the section is shown.
    void start();
    // Leaving the page: stops any recording (resuming the global shortcuts) and stops reading.
    void stop();

    bool loaded() const { return m_bindings.has_value(); }
    const std::optional<ShortcutBindings>& bindings() const { return m_bindings; }
    QString accelerator(int row) const;
    bool saving() const { return m_saving; }

    ShortcutRecorder& recorder(int row) { return *m_recorders[static_cast<std::size_t>(row)]; }
    const ShortcutRecorder& recorder(int row) const { return *m_recorders[static_cast<std::size_t>(row)]; }
    // Index of the row that is recording, if any.
    std::optional<int> recording_row() const;
    const std::optional<QString>& message(int row) const { return m_messages[static_cast<std::size_t>(row)]; }

    // Reset is offered unless saving, recording, or the row already holds its default.
    bool can_reset(int row) const;

    // The Change / Cancel button: clears the row's message and starts or cancels recording.
    // Starting one row ends a recording on the other.
    void toggle_recording(int row);
    // A key press seen while `row` records; a completed accelerator is saved at once.
    void key_press(int row, const QString& code, const QStringList& modifiers);
    void key_release(int row, const QStringList& still_held);
    // The window lost focus: every recording ends.
    void focus_lost();

    // Saves `accelerator` for the row: the single and the pair check, then shortcuts_apply.
    void save(int row, const QString& accelerator);
    void reset(int row);

signals:
    void changed();

private:
    void set_message(int row, std::optional<QString> message);

    CoreApi& m_core;
    DataCache& m_cache;
    bool m_mac;
    std::array<std::unique_ptr<ShortcutRecorder>, 2> m_recorders;
    std::array<std::optional<QString>, 2> m_messages;
    std::optional<ShortcutBindings> m_bindings;
    bool m_saving = false;
    CacheSubscription m_subscription;
};

} // namespace wisp::client
