#pragma once

#include "client/proofs/github_picker.h"
#include "client/proofs/github_work_source.h"
#include "views/widgets/overlay_dialog.h"

class QButtonGroup;
class QComboBox;
class QLabel;
class QHBoxLayout;
class QLineEdit;
class QPushButton;
class QStackedWidget;
class QCheckBox;
class QTableView;

namespace wisp::client {
class ComposerState;
}

namespace wisp::views {

class GithubRowsModel;
class Spinner;

// "Add from GitHub": the user's recent pull requests and commits to tick and attach, and a form
// to paste one link. The work is read only while the dialog is open and someone is signed in.
class GithubDialog : public OverlayDialog {
    Q_OBJECT
public:
    GithubDialog(QWidget* anchor, WindowContext& context, client::ComposerState& state);
    ~GithubDialog() override;

    void open_dialog();

    // Parts, for tests and the screenshot scenes.
    client::GithubPicker& picker() { return m_source.picker(); }
    QComboBox* repository_picker() const { return m_repos; }
    QPushButton* kind_button(client::GithubPicker::Kind kind) const;
    QLineEdit* filter_field() const { return m_filter; }
    QTableView* table() const { return m_table; }
    QCheckBox* header_check() const { return m_header_check; }
    QLineEdit* paste_field() const { return m_paste; }
    QLabel* paste_error() const { return m_paste_error; }
    QLabel* selected_label() const { return m_selected; }
    QPushButton* attach_button() const { return m_attach; }
    QLabel* message_label() const { return m_message; }
    // Which body shows: "unavailable", "not-connected", "loading", "empty" or "table".
    QString body_state() const;

    void attach();
    void submit_paste();

private:
    void choose_repository(const QString& repository);
    void show_work();
    void refresh();
    void refresh_selection();
    void on_closed();
    // Add link sits beside the paste field while the field keeps room for its sample address, else
    // at the end of the label's row above it.
    void fit_paste_row();
    bool eventFilter(QObject* watched, QEvent* event) override;
    void set_paste_invalid(bool invalid);

    client::ComposerState& m_state;
    bool m_compact;
    int m_row_height;
    client::GithubWorkSource m_source;

    QStackedWidget* m_stack = nullptr;
    QLabel* m_message = nullptr;
    QComboBox* m_repos = nullptr;
    QButtonGroup* m_kinds = nullptr;
    QLineEdit* m_filter = nullptr;
    QStackedWidget* m_table_stack = nullptr;
    Spinner* m_spinner = nullptr;
    QLabel* m_empty = nullptr;
    QWidget* m_table_box = nullptr;
    QCheckBox* m_header_check = nullptr;
    QLabel* m_column_title = nullptr;
    QTableView* m_table = nullptr;
    GithubRowsModel* m_model = nullptr;
    QLineEdit* m_paste = nullptr;
    QPushButton* m_add_link = nullptr;
    QHBoxLayout* m_paste_row = nullptr;
    QHBoxLayout* m_paste_label_row = nullptr;
    bool m_fit_queued = false;
    QLabel* m_paste_error = nullptr;
    QLabel* m_selected = nullptr;
    QPushButton* m_attach = nullptr;
};

} // namespace wisp::views
