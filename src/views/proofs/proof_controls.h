#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QUrl>

#include <memory>

class QFileDialog;
class QLabel;
class QMenu;
class QPushButton;
class QWidget;

namespace wisp::client {
class ComposerState;
struct ChooserFilter;
} // namespace wisp::client

namespace wisp::platform {
class FilePortal;
class WindowSurface;
} // namespace wisp::platform

namespace wisp::views {

class WindowContext;
class LinkDialog;
class GithubDialog;
class ProofChipStrip;

// The composer's proof controls: the Proof menu button, the strip of proof chips, the line of
// proof problems, the dialogs, the file chooser and dropped files. Works on the composer's state.
class ProofControls : public QObject {
    Q_OBJECT
public:
    ProofControls(WindowContext& context, client::ComposerState& state, QWidget* composer);
    ~ProofControls() override;

    // For the toolbar's start.
    QWidget* menu_button() const;
    // For the link row, after the linked chip; shows itself only while there are chips. Made on
    // the first call, which the composer makes as it fills its link row.
    QWidget* chip_strip();
    // One line of small danger text, shown only while the last batch of files had problems.
    QWidget* problems_line() const;

    // Files dropped on the composer or chosen in the file chooser, as one batch.
    void add_files(const QList<QUrl>& files);

    // The menu and its three actions, the dialogs (for the window and for tests). The menu and the
    // dialogs are built in idle time after the app is ready, or at first use when that comes sooner.
    QMenu* menu();
    void open_menu();
    void open_link_dialog();
    void open_github_dialog();
    void open_file_chooser();
    LinkDialog* link_dialog();
    GithubDialog* github_dialog();
    QFileDialog* file_chooser() const;
    ProofChipStrip* chips();

signals:
    // A batch of files has been handled (tests wait for it).
    void files_handled();
    // A dialog closed: the keyboard goes back to the composer's text.
    void text_focus_wanted();
    // The file chooser closed: the composer's window comes forward again and the keyboard goes
    // back to its text (not every window manager gives the focus back to the window a dialog came
    // from).
    void window_focus_wanted();
    // The chip strip is asked for before the composer filled its link row, where the strip lives:
    // the composer fills it now (and so makes the strip).
    void link_row_wanted();

private:
    void refresh();
    void refresh_chips();
    void build_menu();
    void build_dialogs();
    void open_portal_chooser();
    void open_qt_chooser();
    void chooser_closed();
    void give_focus_back();
    QList<client::ChooserFilter> proof_filters() const;

    WindowContext& m_context;
    client::ComposerState& m_state;
    QWidget* m_composer;
    QPushButton* m_menu_button = nullptr;
    QMenu* m_menu = nullptr;
    ProofChipStrip* m_chips = nullptr;
    QLabel* m_problems = nullptr;
    QPointer<LinkDialog> m_link_dialog;
    QPointer<GithubDialog> m_github_dialog;
    QPointer<QFileDialog> m_file_chooser;
    QString m_chooser_folder;
    platform::FilePortal* m_portal = nullptr;
    bool m_asking_portal = false;
    bool m_portal_shown = false;
    std::unique_ptr<platform::WindowSurface> m_surface;
};

} // namespace wisp::views
