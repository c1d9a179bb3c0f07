#include "views/settings/settings_page.h"

#include "views/settings/account_section.h"
#include "views/settings/git_section.h"
#include "views/settings/reminder_section.h"
#include "views/settings/shortcuts_section.h"
#include "views/settings/startup_section.h"
#include "views/theme/theme.h"
#include "views/window_context.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace wisp::views {

SettingsPage::SettingsPage(WindowContext& context, QWidget* parent) : QWidget(parent), m_context(context) {
    // One centred column, at most the Settings width.
    auto* outer = new QHBoxLayout(this);
    outer->setContentsMargins(0, 8, 0, 8);
    auto* column = new QWidget(this);
    column->setMaximumWidth(measures::kSettingsMaxWidth);
    auto* layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(16);
    m_shortcuts = new ShortcutsSection(context, column);
    m_startup = new StartupSection(context, column);
    m_reminder = new ReminderSection(context, column);
    m_git = new GitSection(context, column);
    m_account = new AccountSection(context, column);
    layout->addWidget(m_shortcuts);
    layout->addWidget(m_startup);
    layout->addWidget(m_reminder);
    layout->addWidget(m_git);
    layout->addWidget(m_account);
    layout->addStretch(1);
    // The column takes the whole width up to its measure (an alignment would hold it to the width
    // its content asks for); past that, the two stretches centre it.
    outer->addStretch(0);
    outer->addWidget(column, 1);
    outer->addStretch(0);
}

// Runs on each show, so changes made while the page was hidden appear. The account section gets no
// call from here.
void SettingsPage::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    m_shortcuts->page_shown();
    m_startup->reload();
    m_reminder->reload();
    m_git->reload();
}

void SettingsPage::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    // Leaving the page ends a recording like any other stop.
    m_shortcuts->page_left();
}

} // namespace wisp::views
