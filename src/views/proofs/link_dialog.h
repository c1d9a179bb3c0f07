#pragma once

#include "views/widgets/overlay_dialog.h"

class QLineEdit;
class QLabel;
class QPushButton;

namespace wisp::client {
class ComposerState;
}

namespace wisp::views {

// "Add a link": one https link to the work, added to the composer's proofs. The typed text stays
// for the next opening when the dialog is closed without adding.
class LinkDialog : public OverlayDialog {
    Q_OBJECT
public:
    LinkDialog(QWidget* anchor, const PlacementProfile& profile, client::ComposerState& state);

    void open_dialog();
    QLineEdit* field() const { return m_field; }
    QPushButton* add_button() const { return m_add; }
    QLabel* error_label() const { return m_error; }

    void submit();

private:
    void set_invalid(bool invalid);

    client::ComposerState& m_state;
    QLineEdit* m_field = nullptr;
    QLabel* m_error = nullptr;
    QPushButton* m_add = nullptr;
};

} // namespace wisp::views
