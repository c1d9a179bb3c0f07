/*
 * Shows and changes whether the app starts at login. reload() reads the entry each time the page
 * is shown, and a toggle by the user goes through apply(), which writes it. Both pass the result
 * to show_state() and report failures in the error line.
 */
#include "views/settings/startup_section.h"

#include "client/settings/autostart.h"
#include "client/settings/shortcut_support.h"
#include "views/settings/texts.h"
#include "views/theme/looks.h"
#include "views/widgets/switch.h"
#include "views/window_context.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace wisp::views {

StartupSection::StartupSection(WindowContext& context, QWidget* parent)
    : SectionCard(ui_text(settings_texts::kStartup), ui_text(settings_texts::kStartupDescription), parent),
      m_context(context) {
    m_switch =
        add_switch_row(ui_text(settings_texts::kStartAtLogin), ui_text(settings_texts::kStartAtLoginHint));

    m_error = add_error_line();

    // The state is read when the page is shown (reload), not while the app starts.
    connect(m_switch, &QAbstractButton::toggled, this, [this](bool on) { apply(on); });
}

void StartupSection::reload() {
    // The description tells what this desktop really offers.
    if (!client::tray_available(m_context.core()))
        set_description(ui_text(client::global_shortcuts_available(m_context.core())
                                    ? settings_texts::kStartupDescriptionNoTray
                                    : settings_texts::kStartupDescriptionNoTrayManual));
    else
        set_description(ui_text(settings_texts::kStartupDescription));
    auto state = client::login_item_enabled(m_context.core());
    // After a failed read the switch keeps its last position, since the real state is unknown.
    if (!state) {
        m_error->setText(
            ui_text(settings_texts::kLoginReadFailed).arg(QString::fromStdString(state.error())));
        m_error->show();
        return;
    }
    m_error->hide();
    show_state(*state);
}

// On success the switch follows the state that set_login_item() returns, not the one asked for, so
// the two may differ.
void StartupSection::apply(bool on) {
    auto state = client::set_login_item(m_context.core(), on);
    if (!state) {
        m_error->setText(
            ui_text(settings_texts::kLoginChangeFailed).arg(QString::fromStdString(state.error())));
        m_error->show();
        show_state(!on); // the switch goes back to what is on disk
        return;
    }
    m_error->hide();
    show_state(*state);
}

void StartupSection::show_state(bool on) {
    // Without the blocker, setChecked() would emit toggled and run apply(), so merely showing the
    // page could write the entry.
    const QSignalBlocker quiet(m_switch);
    m_switch->setChecked(on);
}

} // namespace wisp::views
