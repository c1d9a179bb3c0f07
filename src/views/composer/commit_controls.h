#pragma once

#include <QWidget>

class QMenu;
class QToolButton;

namespace wisp::client {
class ComposerState;
}

namespace wisp::views {

class BusyButton;
struct PlacementProfile;

// The commit split button: "Commit" / "Commit <n>" in the primary style, joined to the trigger of
// the "Commit type and domain" menu. The menu is built in idle time after the app is ready, or when
// it is first asked for if that comes sooner; it is a popup of its own, outside the window's
// accessibility tree and focus chain, so building it late changes neither.
class CommitControls : public QWidget {
    Q_OBJECT
public:
    CommitControls(client::ComposerState& state, const PlacementProfile& profile, QWidget* parent = nullptr);

    BusyButton* commit_button() const { return m_commit; }
    QToolButton* menu_button() const { return m_trigger; }
    QMenu* menu();
    bool menu_open() const;

    // Redraws label, enabled and busy states and the marks from the state.
    void refresh();

signals:
    void commit_requested();

protected:
    void changeEvent(QEvent* event) override;

private:
    // The group's corners follow the layout direction (its start is on the right when mirrored).
    void mirror_corners();
    void open_menu();
    void build_menu();
    // The menu's marks: the chosen type and domain.
    void refresh_marks();

    client::ComposerState& m_state;
    const PlacementProfile& m_profile;
    BusyButton* m_commit;
    QToolButton* m_trigger;
    QMenu* m_menu = nullptr;
};

} // namespace wisp::views
