/*
 * Keeps the two shortcut rows in step with the cached status and turns a recorded key combination
 * into a saved binding. start() subscribes to the status; key presses go to the row's recorder,
 * and a completed accelerator passes the single check, the pair check and then the core's apply
 * call. An accepted answer goes to the cache and not straight into m_bindings, which only the
 * subscription's callback writes. A row is 0 (quick) or 1 (main) and indexes the arrays directly,
 * so callers must pass one of these.
 */
#include "client/settings/shortcut_settings.h"

#include "client/core_api.h"

#include <variant>

namespace wisp::client {

// Both keys must be present as strings or the whole record is rejected; the other two fields are
// optional, and one of the wrong type reads as missing.
std::optional<ShortcutBindings> shortcut_bindings_from_json(const Json& json) {
    if (!json.is_object() || !json.contains("quick") || !json.contains("main") ||
        !json["quick"].is_string() || !json["main"].is_string())
        return std::nullopt;
    ShortcutBindings out{QString::fromStdString(json["quick"].get<std::string>()),
                         QString::fromStdString(json["main"].get<std::string>()), std::nullopt};
    if (json.contains("error") && json["error"].is_string())
        out.error = QString::fromStdString(json["error"].get<std::string>());
    if (json.contains("wholeDesktop") && json["wholeDesktop"].is_boolean())
        out.whole_desktop = json["wholeDesktop"].get<bool>();
    return out;
}

std::optional<QString> working_quick_key(const Json& status) {
    const auto bindings = shortcut_bindings_from_json(status);
    if (!bindings || !bindings->whole_desktop)
        return std::nullopt;
    const auto granted = status.find("granted");
    // Without a granted object the registered key counts, unless the status carries an error. With
    // one, only its quick entry decides.
    if (granted == status.end() || !granted->is_object()) {
        if (bindings->error)
            return std::nullopt;
        return bindings->quick;
    }
    const auto quick = granted->find("quick");
    if (quick == granted->end() || !quick->is_string())
        return std::nullopt;
    // The desktop's own description where it reads as an accelerator (the key the user may have
    // changed there), else the key asked for.
    const QString given = QString::fromStdString(quick->get<std::string>());
    // The granted text is returned as it came, not in the normalised form the check produces.
    if (std::holds_alternative<QString>(check_accelerator(given)))
        return given;
    return bindings->quick;
}

QString recording_hint(bool mac) {
    return ui_text(mac ? shortcut_texts::kRecordingHintMac : shortcut_texts::kRecordingHint);
}

ShortcutSettings::ShortcutSettings(CoreApi& core, DataCache& cache, bool mac, QObject* parent)
    : QObject(parent), m_core(core), m_cache(cache), m_mac(mac) {
    for (auto& recorder : m_recorders) {
        // Not waited for, result ignored: a failed pause leaves the old keys working, nothing worse.
        recorder =
            std::make_unique<ShortcutRecorder>([this](bool paused) { (void)m_core.shortcuts_pause(paused); });
        connect(recorder.get(), &ShortcutRecorder::changed, this, &ShortcutSettings::changed);
    }
}

ShortcutSettings::~ShortcutSettings() {
    // Stopping a recording resumes the global shortcuts through m_core, so the core must outlive
    // this object.
    for (auto& recorder : m_recorders)
        recorder->stop();
}

void ShortcutSettings::start() {
    // Each showing starts from clean rows.
    for (auto& message : m_messages)
        message.reset();
    // A repeated start() only clears the messages; the running subscription stays.
    if (m_subscription.active())
        return;
    CoreApi* core = &m_core;
    m_subscription = m_cache.observe(
        cache_keys::shortcuts(), [core]() -> QCoro::Task<Result<Json>> { co_return core->shortcuts_get(); },
        [this](const CacheSnapshot& snapshot) {
            std::optional<ShortcutBindings> next;
            if (snapshot.data)
                next = shortcut_bindings_from_json(*snapshot.data);
            // A refetch that brings equal bindings stays silent, so listeners do not redraw for
            // nothing.
            if (next == m_bindings)
                return;
            m_bindings = std::move(next);
            emit changed();
        });
}

void ShortcutSettings::stop() {
    for (auto& recorder : m_recorders)
        recorder->stop();
    m_subscription.reset();
}

QString ShortcutSettings::accelerator(int row) const {
    return m_bindings ? m_bindings->of(row) : QString();
}

std::optional<int> ShortcutSettings::recording_row() const {
    for (int row = 0; row < 2; ++row) {
        if (recorder(row).recording())
            return row;
    }
    return std::nullopt;
}

bool ShortcutSettings::can_reset(int row) const {
    if (m_saving || recorder(row).recording() || !m_bindings)
        return false;
    const QString fallback =
        QString::fromLatin1(kShortcutRows[static_cast<std::size_t>(row)].default_accelerator);
    // Canonical forms are compared, so a different spelling of the default still counts as the
    // default.
    return canonical_accelerator(accelerator(row), m_mac) != canonical_accelerator(fallback, m_mac);
}

void ShortcutSettings::toggle_recording(int row) {
    set_message(row, std::nullopt);
    ShortcutRecorder& own = recorder(row);
    if (own.recording()) {
        own.stop();
        return;
    }
    // 1 - row is the other row (0 gives 1, 1 gives 0). It stops first, because its resume would
    // otherwise follow this row's pause and leave the global shortcuts active during the
    // recording.
    recorder(1 - row).stop();
    own.start();
}

void ShortcutSettings::key_press(int row, const QString& code, const QStringList& modifiers) {
    if (auto accelerator = recorder(row).press(code, modifiers))
        save(row, *accelerator);
}

void ShortcutSettings::key_release(int row, const QStringList& still_held) {
    recorder(row).release(still_held);
}

void ShortcutSettings::focus_lost() {
    for (auto& recorder : m_recorders)
        recorder->stop();
}

void ShortcutSettings::save(int row, const QString& accelerator) {
    const auto checked = check_accelerator(accelerator);
    if (const auto* refused = std::get_if<Refusal>(&checked)) {
        set_message(row, refused->message);
        return;
    }
    if (!m_bindings) {
        set_message(row, ui_text(shortcut_texts::kStillLoading));
        return;
    }
    const QString& normalised = std::get<QString>(checked);
    // The core takes both keys at once, so the row not being edited is filled from the loaded
    // bindings. Saving row 1 sends the current quick key with the new main key.
    const QString quick = row == 0 ? normalised : m_bindings->quick;
    const QString main = row == 1 ? normalised : m_bindings->main;
    if (auto refused = check_pair(quick, main, m_mac)) {
        set_message(row, *refused);
        return;
    }

    m_saving = true;
    // Emitted before the call so that listeners see saving() as true and can_reset() as false.
    emit changed();
    auto applied = m_core.shortcuts_apply(quick.toStdString(), main.toStdString());
    m_saving = false;
    if (applied && shortcut_bindings_from_json(*applied)) {
        m_messages[static_cast<std::size_t>(row)].reset();
        // Every view of the bindings (this page, the main window's hint) redraws from the cache.
        m_cache.set_data(cache_keys::shortcuts(), *applied);
        // Needed even if the cache callback stayed silent because the bindings are equal: the
        // saving flag and the message have changed.
        emit changed();
        return;
    }
    // The core's sentence, in the user's language where it is one of ours (the pair check's).
    const QString reason = applied ? QString() : shortcut_texts::tr(applied.error().c_str());
    // The general text covers an answer that could not be read as bindings, where there is no
    // error to quote. set_message() also announces that saving has ended.
    set_message(row, reason.isEmpty() ? ui_text(shortcut_texts::kNotSaved) : reason);
}

void ShortcutSettings::reset(int row) {
    // The default takes the same path as a recorded key, so it can be refused too, and the old
    // binding then stays.
    save(row, QString::fromLatin1(kShortcutRows[static_cast<std::size_t>(row)].default_accelerator));
}

void ShortcutSettings::set_message(int row, std::optional<QString> message) {
    m_messages[static_cast<std::size_t>(row)] = std::move(message);
    emit changed();
}

} // namespace wisp::client
