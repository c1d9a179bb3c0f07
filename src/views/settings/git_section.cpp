/*
 * Lists the repositories that have a commit hook and lets the user remove each hook. reload()
 * rebuilds the rows from the stored list and hands the folders whose hook state isn't known yet to
 * HookChecks, whose answers come back through show_checked(). m_states ties the two together: it
 * maps a folder to the labels of its current row. A successful removal ends in another reload(),
 * so rows are never edited out one by one.
 */
#include "views/settings/git_section.h"

#include "client/settings/git_hooks.h"
#include "views/settings/texts.h"
#include "views/theme/looks.h"
#include "views/widgets/icon_button.h"
#include "views/window_context.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QTimer>
#include <QVBoxLayout>

namespace wisp::views {
namespace {

// A folder path that fits its row: the start and the end stay, the middle gives way.
class PathLabel : public QLabel {
public:
    PathLabel(const QString& path, QWidget* parent) : QLabel(parent), m_path(path) {
        setToolTip(path);
        setAccessibleName(path);
        setMinimumWidth(80);
        // Ignored keeps a long path from widening the row, and keeps the shortened text from
        // feeding back into the layout. That also drops the label's own minimum, so the 80 px
        // above is what stops it from shrinking to nothing.
        setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        setText(path);
    }

protected:
    void resizeEvent(QResizeEvent* event) override {
        QLabel::resizeEvent(event);
        // Shortened from m_path, not from text(): otherwise a path cut once could not grow back
        // when the row gets wider.
        setText(fontMetrics().elidedText(m_path, Qt::ElideMiddle, width()));
    }

private:
    QString m_path;
};

} // namespace

GitSection::GitSection(WindowContext& context, QWidget* parent)
    : SectionCard(ui_text(settings_texts::kGit), ui_text(settings_texts::kGitDescription), parent),
      m_context(context) {
    m_rows = new QVBoxLayout;
    m_rows->setSpacing(4);
    content()->addLayout(m_rows);

    m_empty = new QLabel(ui_text(settings_texts::kGitEmpty), this);
    set_look(m_empty, Tone::Muted);
    set_look(m_empty, TextSize::Sm);
    m_empty->setWordWrap(true);
    m_empty->setTextInteractionFlags(Qt::TextSelectableByMouse);
    content()->addWidget(m_empty);

    m_error = add_error_line();

    m_checks = new client::HookChecks(m_context.core(), this);
    connect(m_checks, &client::HookChecks::checked, this, &GitSection::show_checked);
}

void GitSection::reload() {
    // takeAt() gives up the layout item but not the widget in it, so both need deleting. The old
    // widgets live on until the event loop deletes them.
    while (QLayoutItem* item = m_rows->takeAt(0)) {
        if (QWidget* w = item->widget())
            w->deleteLater();
        delete item;
    }
    auto repos = client::hooked_repos(m_context.core());
    if (!repos) {
        // With the rows gone, an answer that still arrives finds no entry and is dropped by
        // show_checked().
        m_states.clear();
        m_checks->start({});
        m_error->setText(
            ui_text(settings_texts::kReposReadFailed).arg(QString::fromStdString(repos.error())));
        m_error->show();
        m_empty->hide();
        return;
    }
    m_error->hide();
    m_empty->setVisible(repos->empty());
    m_states.clear();
    std::vector<QString> unchecked;
    for (const auto& repo : *repos) {
        auto* row = new QWidget(this);
        auto* line = new QHBoxLayout(row);
        line->setContentsMargins(0, 0, 0, 0);
        line->setSpacing(8);
        auto* texts = new QVBoxLayout;
        texts->setSpacing(0);
        auto* path = new PathLabel(repo.folder, row);
        texts->addWidget(path);
        auto* state = new QLabel(row);
        set_look(state, Tone::Muted);
        set_look(state, TextSize::Sm);
        texts->addWidget(state);
        // Entered before show_checked() below, which finds the labels through this map.
        m_states.insert(repo.folder, {path, state});
        if (repo.installed) {
            show_checked(repo.folder, *repo.installed);
        } else {
            state->setText(ui_text(settings_texts::kCheckingHook));
            path->setAccessibleDescription(ui_text(settings_texts::kCheckingHook));
            unchecked.push_back(repo.folder);
        }
        line->addLayout(texts, 1);
        // A copy for the button's handler, which outlives this function's list. The button
        // variable below hides the method remove(), hence the explicit this-> in the handler.
        const QString folder = repo.folder;
        auto* remove = new IconButton(Icon::Trash, ui_text(settings_texts::kRemoveHookFrom).arg(folder), row);
        remove->setToolTip(ui_text(settings_texts::kRemoveHook));
        connect(remove, &QAbstractButton::clicked, this, [this, folder] {
            // The row and its button go away with the reload.
            QTimer::singleShot(0, this, [this, folder] { this->remove(folder); });
        });
        line->addWidget(remove, 0, Qt::AlignVCenter);
        m_rows->addWidget(row);
    }
    // Started once the rows and their map entries exist, so that an answer has a place to go. The
    // list is empty when each state was already known.
    m_checks->start(unchecked);
}

// Serves both states known at reload and later answers. An unknown folder yields null pointers
// from value(), as does a row deleted meanwhile, and nothing happens. An installed hook needs no
// words, so its line is hidden.
void GitSection::show_checked(const QString& folder, bool installed) {
    const RowLabels row = m_states.value(folder);
    if (!row.path || !row.state)
        return;
    const QString said = installed ? QString() : ui_text(settings_texts::kHookMissing);
    row.state->setText(said);
    row.state->setVisible(!installed);
    row.path->setAccessibleDescription(said);
}

// On failure the rows stay as they are and only the error appears. The folder is the timer
// handler's own copy, so it survives the deletion of the row it came from.
void GitSection::remove(const QString& folder) {
    if (auto removed = client::remove_git_hook(m_context.core(), folder); !removed) {
        m_error->setText(
            ui_text(settings_texts::kHookRemoveFailed).arg(QString::fromStdString(removed.error())));
        m_error->show();
        return;
    }
    m_error->hide();
    reload();
}

} // namespace wisp::views
