#include "views/proofs/proof_controls.h"

#include "client/composer/composer_state.h"
#include "client/proofs/proof_attachments.h"
#include "startup/startup.h"
#include "views/menu_placement.h"
#include "views/proofs/github_dialog.h"
#include "views/proofs/link_dialog.h"
#include "views/proofs/proof_chips.h"
#include "views/proofs/texts.h"
#include "views/theme/looks.h"
#include "views/theme/theme.h"
#include "views/widgets/accessible_roles.h"
#include "views/widgets/icons.h"
#include "views/window_context.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QMenu>
#include <QPushButton>

#include <QCoro/QCoroTask>

namespace wisp::views {
namespace {

// Runs the batch and tells when it is done; the task runs on even when nobody waits for it.
QCoro::Task<> handle_batch(QPointer<ProofControls> controls, client::ComposerState& state,
                           client::CoreApi& core, std::vector<client::ProofFileSource> files) {
    co_await client::attach_files(state, core, std::move(files));
    if (controls)
        emit controls->files_handled();
}

} // namespace

ProofControls::ProofControls(WindowContext& context, client::ComposerState& state, QWidget* composer)
    : QObject(composer), m_context(context), m_state(state), m_composer(composer) {
    m_menu_button = new QPushButton(icon(Icon::Paperclip), ui_text(proofs_texts::kProof), composer);
    set_variant(m_menu_button, Variant::Ghost);
    m_menu_button->setAutoDefault(false);

    connect(m_menu_button, &QPushButton::clicked, this, &ProofControls::open_menu);

    m_problems = new QLabel(composer);
    set_look(m_problems, Tone::Danger);
    set_look(m_problems, TextSize::Sm);
    m_problems->setWordWrap(true);
    m_problems->setContentsMargins(8, 0, 8, 4);
    m_problems->hide();

    // The GitHub dialog alone costs about as much as the rest of the quick bar, and nothing needs
    // either dialog, nor the menu, before the user asks for one. The menu is a popup of its own,
    // outside the window's accessibility tree and focus chain, so building it late changes neither.
    startup::after_ready([self = QPointer<ProofControls>(this)] {
        if (self)
            self->build_menu();
    });
    startup::after_ready([self = QPointer<ProofControls>(this)] {
        if (self)
            self->build_dialogs();
    });

    connect(&state, &client::ComposerState::changed, this, &ProofControls::refresh);
    refresh();
}

void ProofControls::build_menu() {
    if (m_menu)
        return;
    m_menu = new QMenu(m_menu_button);
    m_menu->setTitle(ui_text(proofs_texts::kAttachProof));
    m_menu->setAccessibleName(ui_text(proofs_texts::kAttachProof));
    m_menu->addAction(icon(Icon::Link), ui_text(proofs_texts::kLinkToWork), this,
                      &ProofControls::open_link_dialog);
    m_menu->addAction(icon(Icon::PullRequest), ui_text(proofs_texts::kFromGithub), this,
                      &ProofControls::open_github_dialog);
    m_menu->addAction(icon(Icon::Paperclip), ui_text(proofs_texts::kUploadFiles), this,
                      &ProofControls::open_file_chooser);
}

QMenu* ProofControls::menu() {
    build_menu();
    return m_menu;
}

void ProofControls::build_dialogs() {
    // A closed dialog hands the keyboard back to the text, where the user goes on typing.
    auto hand_back_focus = [this](OverlayDialog* dialog) {
        connect(dialog, &OverlayDialog::closed, this, &ProofControls::text_focus_wanted);
    };
    if (!m_link_dialog) {
        m_link_dialog = new LinkDialog(m_composer, m_context.profile(), m_state);
        hand_back_focus(m_link_dialog);
    }
    if (!m_github_dialog) {
        m_github_dialog = new GithubDialog(m_composer, m_context, m_state);
        hand_back_focus(m_github_dialog);
    }
}

ProofControls::~ProofControls() {
    // The dialogs live in the window while open; they must not outlive the state they edit.
    delete m_link_dialog.data();
    delete m_github_dialog.data();
    delete m_file_chooser.data();
}

QWidget* ProofControls::chip_strip() {
    // Empty: a chip comes only with a change of the state, which fills the strip (refresh_chips()).
    if (!m_chips)
        m_chips = new ProofChipStrip(m_composer);
    return m_chips;
}

ProofChipStrip* ProofControls::chips() {
    // The strip lives in the composer's link row.
    if (!m_chips)
        emit link_row_wanted();
    return m_chips;
}

QWidget* ProofControls::menu_button() const {
    return m_menu_button;
}

QWidget* ProofControls::problems_line() const {
    return m_problems;
}

LinkDialog* ProofControls::link_dialog() {
    build_dialogs();
    return m_link_dialog;
}

GithubDialog* ProofControls::github_dialog() {
    build_dialogs();
    return m_github_dialog;
}

QFileDialog* ProofControls::file_chooser() const {
    return m_file_chooser;
}

void ProofControls::refresh() {
    m_menu_button->setText(client::proof_menu_label(m_state));
    set_accessible_name(m_menu_button, m_menu_button->text());
    refresh_chips();

    const auto& problems = m_state.proof_problems();
    m_problems->setText(problems.value_or(QString()));
    m_problems->setVisible(problems.has_value());
}

void ProofControls::refresh_chips() {
    std::vector<ProofChipStrip::Item> items;
    for (const auto& attached : m_state.attached_proofs()) {
        const QString text = client::proof_chip_text(attached.proof);
        items.push_back({attached.proof.id, text, {}, true});
    }
    for (const auto& [id, name] : m_state.uploads())
        items.push_back({id, client::uploading_chip_text(name), name, false});
    // Until there is a chip to show, the strip need not exist.
    if (items.empty() && !m_chips)
        return;
    ProofChipStrip* strip = chips();
    if (!strip)
        return;
    client::CoreApi* core = &m_context.core();
    client::ComposerState* state = &m_state;
    strip->set_items(
        items, [core, state](const std::string& id) { client::remove_attached_proof(*state, *core, id); });
}

void ProofControls::open_menu() {
    popup_menu(menu(), m_menu_button, m_context.profile(), MenuAlign::Start);
}

void ProofControls::open_link_dialog() {
    link_dialog()->open_dialog();
}

void ProofControls::open_github_dialog() {
    github_dialog()->open_dialog();
}

void ProofControls::open_file_chooser() {
    // A fresh chooser each time, so the same file can be chosen again.
    delete m_file_chooser.data();
    m_file_chooser = new QFileDialog(m_composer->window(), ui_text(proofs_texts::kUploadFiles));
    // The quick bar stays up while the chooser has the focus.
    m_context.file_chooser_opened(m_file_chooser);
    m_file_chooser->setFileMode(QFileDialog::ExistingFiles);
    // The accepted types first; every file stays one choice away (and is refused with a reason).
    // Both cases of each extension, for choosers that match case-sensitively (the desktop portal's
    // on GNOME); the patterns are not shown, so the list does not read every extension twice.
    QStringList patterns;
    for (const QString& extension : client::accepted_proof_extensions())
        patterns << QStringLiteral("*.") + extension << QStringLiteral("*.") + extension.toUpper();
    m_file_chooser->setOption(QFileDialog::HideNameFilterDetails);
    m_file_chooser->setNameFilters(
        {ui_text(proofs_texts::kProofFilesFilter).arg(patterns.join(QLatin1Char(' '))),
         ui_text(proofs_texts::kAllFilesFilter)});
    m_file_chooser->setAttribute(Qt::WA_DeleteOnClose);
    // Where the last files came from, else the home folder (never the folder Wisp was started in).
    m_file_chooser->setDirectory(m_chooser_folder.isEmpty() ? QDir::homePath() : m_chooser_folder);
    // Qt's own dialog tells its choice only as local paths (urlsSelected comes from a native
    // chooser alone); a native one, the portal's included, tells both.
    connect(m_file_chooser, &QFileDialog::filesSelected, this, [this](const QStringList& files) {
        if (!files.isEmpty())
            m_chooser_folder = QFileInfo(files.first()).absolutePath();
        QList<QUrl> urls;
        for (const QString& file : files)
            urls << QUrl::fromLocalFile(file);
        add_files(urls);
    });
    // Closed, the chooser hands the keyboard back to the text: not every window manager gives the
    // focus back to the window a dialog came from.
    connect(m_file_chooser, &QDialog::finished, this, [this] { emit window_focus_wanted(); });
    m_file_chooser->open();
}

void ProofControls::add_files(const QList<QUrl>& files) {
    std::vector<client::ProofFileSource> batch;
    for (const QUrl& url : files) {
        // Only local files; folders and anything else dropped are ignored.
        if (!url.isLocalFile())
            continue;
        const QFileInfo info(url.toLocalFile());
        if (info.isDir())
            continue;
        batch.push_back({info.fileName(), info.absoluteFilePath()});
    }
    if (batch.empty())
        return;
    handle_batch(this, m_state, m_context.core(), std::move(batch));
}

} // namespace wisp::views
