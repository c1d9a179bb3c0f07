#pragma once

#include "views/settings/section_card.h"

#include <QHash>
#include <QPointer>

class QLabel;
class QVBoxLayout;

namespace wisp::client {
class HookChecks;
}

namespace wisp::views {

class WindowContext;

// "Capture from git": the repositories whose commits are staged through Wisp's post-commit hook
// (added with "wispctl git-hook install"), each with a control that removes the hook. Read again
// each time the page is shown: the list at once, each repository's hook "Checking…" until git,
// asked away from the GUI thread, has answered.
class GitSection : public SectionCard {
    Q_OBJECT
public:
    explicit GitSection(WindowContext& context, QWidget* parent = nullptr);

    void reload();
    QLabel* error_label() const { return m_error; }

private:
    void remove(const QString& folder);
    void show_checked(const QString& folder, bool installed);

    WindowContext& m_context;
    QVBoxLayout* m_rows = nullptr;
    QLabel* m_empty = nullptr;
    QLabel* m_error = nullptr;
    client::HookChecks* m_checks = nullptr;
    // Each row's folder label and the line under it ("Checking…", or that the hook is gone).
    struct RowLabels {
        QPointer<QLabel> path;
        QPointer<QLabel> state;
    };
    QHash<QString, RowLabels> m_states;
};

} // namespace wisp::views
