#pragma once

#include "views/settings/section_card.h"

#include <QString>

#include <array>
#include <memory>

class QLabel;
class QStackedWidget;
class QVBoxLayout;

namespace wisp::client {
class ShortcutSettings;
}

namespace wisp::views {

class ShortcutRow;
class WindowContext;

// The commands a desktop's own keyboard settings can bind where Wisp cannot take keys itself:
// the installed wispctl (beside the running program, else on the PATH) with "toggle quick" or
// "toggle main".
QString wispctl_command(const QString& action);

// "Shortcuts": the two rows with their recorder, the registration error line, the loading
// placeholder; where the session lets no app take global shortcuts, the commands to bind instead.
class ShortcutsSection : public SectionCard {
    Q_OBJECT
public:
    explicit ShortcutsSection(WindowContext& context, QWidget* parent = nullptr);
    ~ShortcutsSection() override;

    client::ShortcutSettings& settings() { return *m_settings; }
    ShortcutRow* row(int index) const { return m_rows[static_cast<std::size_t>(index)]; }
    QLabel* error_line() const { return m_error; }
    QWidget* placeholder() const { return m_placeholder; }
    QWidget* manual_setup() const { return m_manual; }

    // Showing the page rebuilds the rows' state; leaving it ends any recording.
    void page_shown();
    void page_left();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void refresh();
    void set_watching(bool watching);
    QWidget* make_manual_setup();
    void add_gnome_set_up(QWidget* box, QVBoxLayout* layout);

    WindowContext& m_context;
    std::unique_ptr<client::ShortcutSettings> m_settings;
    bool m_available = true;
    bool m_watching = false;
    QStackedWidget* m_stack = nullptr;
    QWidget* m_placeholder = nullptr;
    QWidget* m_manual = nullptr;
    QLabel* m_error = nullptr;
    std::array<ShortcutRow*, 2> m_rows{};
    QString m_last_error;
};

} // namespace wisp::views
