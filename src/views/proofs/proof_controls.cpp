#include "views/proofs/proof_controls.h"

#include "client/composer/composer_state.h"
#include "client/proofs/file_portal.h"
#include "client/proofs/proof_attachments.h"
#include "platform/file_portal.h"
#include "platform/window_surface.h"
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
#include <QGuiApplication>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTimer>
#include <QWindow>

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
    // The desktop's own chooser where the session has the portal's (GNOME's, KDE's), else Qt's.
    if (!m_portal) {
        m_portal = new platform::FilePortal(this);
        connect(m_portal, &platform::FilePortal::version_read, this, [this](std::optional<uint> version) {
            if (client::use_portal_file_chooser(version))
                open_portal_chooser();
            else
                open_qt_chooser();
        });
        connect(m_portal, &platform::FilePortal::call_failed, this, &ProofControls::open_qt_chooser);
        connect(m_portal, &platform::FilePortal::answered, this,
                [this](uint response, const QVariantMap& results) {
                    const client::PortalChoice choice =
                        client::read_portal_response(response, results, m_portal_shown);
                    if (choice.outcome == client::PortalChoice::Outcome::Failed) {
                        open_qt_chooser();
                        return;
                    }
                    chooser_closed();
                    // The chooser was another program's window: the window manager may not hand the
                    // focus back from it as from a dialog of ours.
                    give_focus_back();
                    if (!choice.files.isEmpty())
                        m_chooser_folder = QFileInfo(choice.files.first().toLocalFile()).absolutePath();
                    add_files(choice.files);
                });
    }
    // One chooser at a time: the portal's is a window of another program, which a second request
    // would stack.
    if (m_portal->busy() || m_asking_portal || (m_file_chooser && m_file_chooser->isVisible()))
        return;
    m_asking_portal = true;
    m_portal->read_version();
}

void ProofControls::open_portal_chooser() {
    m_asking_portal = false;
    platform::FilePortalRequest request;
    QWidget* window = m_composer->window();
    request.parent_window = client::portal_parent_window(QGuiApplication::platformName(), window->winId());
    request.title = ui_text(proofs_texts::kUploadFiles);
    request.multiple = true;
    for (const client::ChooserFilter& filter : proof_filters())
        request.filters.push_back({filter.name, filter.globs});
    request.current_folder = m_chooser_folder.isEmpty() ? QDir::homePath() : m_chooser_folder;
    // The quick bar stays up while the portal's window has the focus.
    m_context.file_chooser_opened(nullptr);
    // Another program's window becoming active meanwhile tells that the chooser came up: as the
    // window manager tells it (Qt need not hear of the switch on X11), or as Qt hears it.
    m_portal_shown = false;
    if (!m_surface) {
        m_surface = platform::WindowSurface::create();
        connect(m_surface.get(), &platform::WindowSurface::active_window_changed, this, [this] {
            if (m_portal->busy() &&
                m_surface->active_window() == platform::WindowSurface::Active::OtherApplication)
                m_portal_shown = true;
        });
        connect(qGuiApp, &QGuiApplication::focusWindowChanged, this, [this](QWindow* focus) {
            if (!focus && m_portal->busy())
                m_portal_shown = true;
        });
    }
    m_surface->watch(window->windowHandle());
    m_portal->open_file(request);
}

QList<client::ChooserFilter> ProofControls::proof_filters() const {
    return client::proof_file_filters(ui_text(proofs_texts::kProofFilesName),
                                      ui_text(proofs_texts::kAllFilesName));
}

void ProofControls::chooser_closed() {
    // Closed, a chooser hands the keyboard back to the text: not every window manager gives the
    // focus back to the window a dialog came from.
    emit window_focus_wanted();
}

void ProofControls::give_focus_back() {
    // The answer comes while the chooser's window is still up, and it may close a moment later
    // leaving no window active; Qt may still count the window as active then. Asked twice over the
    // next half second (asking again for the active window changes nothing).
    for (const int delay : {150, 500}) {
        QTimer::singleShot(delay, this, [this] {
            QWindow* window = m_composer->window()->windowHandle();
            if (window && window->isVisible())
                platform::activate_as_user(window);
        });
    }
}

void ProofControls::open_qt_chooser() {
    m_asking_portal = false;
    // A fresh chooser each time, so the same file can be chosen again.
    delete m_file_chooser.data();
    m_file_chooser = new QFileDialog(m_composer->window(), ui_text(proofs_texts::kUploadFiles));
    // The quick bar stays up while the chooser has the focus.
    m_context.file_chooser_opened(m_file_chooser);
    m_file_chooser->setFileMode(QFileDialog::ExistingFiles);
    // The accepted types first; every file stays one choice away (and is refused with a reason).
    // Both cases of each extension, for choosers that match case-sensitively (the desktop portal's
    // on GNOME); the patterns are not shown, so the list does not read every extension twice.
    const QStringList patterns = proof_filters().first().globs;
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
    connect(m_file_chooser, &QDialog::finished, this, &ProofControls::chooser_closed);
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
