#pragma once

#include <QList>
#include <QObject>
#include <QUrl>

class QWidget;

namespace wisp::client {
class ComposerState;
}

namespace wisp::views {

class WindowContext;

// The composer's proof controls: the Proof menu button, the strip of proof chips, the line of
// proof problems, the dialogs, the file chooser and dropped files. Works on the composer's state.
class ProofControls : public QObject {
    Q_OBJECT
public:
    ProofControls(WindowContext& context, client::ComposerState& state, QWidget* composer);
    ~ProofControls() override;

    // For the toolbar's start.
    QWidget* menu_button() const { return m_menu_button; }
    // For the link row, after the linked chip; shows itself only while there are chips.
    QWidget* chip_strip() const { return m_chip_strip; }
    // One line of small danger text, shown only while the last batch of files had problems.
    QWidget* problems_line() const { return m_problems; }

    // Files dropped on the composer or chosen in the file chooser, as one batch.
    void add_files(const QList<QUrl>& files);
    // Whether one of the proof dialogs or the Proof menu is open.
    bool popup_open() const;

private:
    WindowContext& m_context;
    client::ComposerState& m_state;
    QWidget* m_composer;
    QWidget* m_menu_button = nullptr;
    QWidget* m_chip_strip = nullptr;
    QWidget* m_problems = nullptr;
};

} // namespace wisp::views
