#pragma once

#include "views/settings/section_card.h"

class QLabel;
class QVBoxLayout;

namespace wisp::views {

class WindowContext;

// "Capture from git": the repositories whose commits are staged through Wisp's post-commit hook
// (added with "wispctl git-hook install"), each with a control that removes the hook. Read again
// each time the page is shown.
class GitSection : public SectionCard {
    Q_OBJECT
public:
    explicit GitSection(WindowContext& context, QWidget* parent = nullptr);

    void reload();
    QLabel* error_label() const { return m_error; }

private:
    void remove(const QString& folder);

    WindowContext& m_context;
    QVBoxLayout* m_rows = nullptr;
    QLabel* m_empty = nullptr;
    QLabel* m_error = nullptr;
};

} // namespace wisp::views
