#pragma once

#include "views/settings/section_card.h"

class QLabel;

namespace wisp::views {

class Switch;
class WindowContext;

// "Startup": whether Wisp starts (hidden, in the tray) when the user logs in. The switch shows the
// autostart entry as it is on disk, read again each time the page is shown.
class StartupSection : public SectionCard {
    Q_OBJECT
public:
    explicit StartupSection(WindowContext& context, QWidget* parent = nullptr);

    Switch* login_switch() const { return m_switch; }
    QLabel* error_label() const { return m_error; }
    // Reads the current state again (the entry may have changed through wispctl meanwhile).
    void reload();

private:
    void apply(bool on);
    void show_state(bool on);

    WindowContext& m_context;
    Switch* m_switch = nullptr;
    QLabel* m_error = nullptr;
};

} // namespace wisp::views
