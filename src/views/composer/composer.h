#pragma once

#include "client/cache/data_cache.h"
#include "client/composer/composer_state.h"

#include <QWidget>

class QPlainTextEdit;
class QHBoxLayout;
class QVBoxLayout;

namespace wisp::views {

class WindowContext;
class ProofControls;
class CommitControls;
class LinkRow;

// The composer shared by both windows: the link row, the two-line text area and the toolbar (the
// Proof menu, the window's own items, Stage and the commit split button). It owns the window's
// composer state.
class Composer : public QWidget {
    Q_OBJECT
public:
    enum class Action { Stage, Commit };
    // What a commit takes: the entries ticked in the window's staged list (which keeps the
    // selection in step with the list it shows), or, where the window shows no list to untick
    // them in (the quick bar), every staged entry, of which the composer keeps only the number.
    enum class Selection { Ticked, EveryStaged };

    Composer(WindowContext& context, Selection selection, QWidget* parent = nullptr);
    ~Composer() override;

    client::ComposerState& state() { return m_state; }
    WindowContext& context() { return m_context; }

    // Items of the window's own, placed after the Proof menu.
    void add_toolbar_item(QWidget* item);

    QPlainTextEdit* text_area() const { return m_text; }
    void focus_text_area();
    // The line of proof problems, for the window to place under the composer.
    QWidget* problems_line() const;
    ProofControls* proofs() const { return m_proofs; }
    // Fills the link row, which is hidden until there is a link or a proof: in idle time after the
    // app is ready, before the composer is first shown, or when the row is first needed, whichever
    // comes first. So a screen reader never meets the window while its tree is still growing.
    void build_link_row();

    // Runs the actions as the keys and buttons do (for the window's shortcuts and for tests).
    void stage();
    void commit();

signals:
    // The action finished (ok or not): the window steps aside after a success; tests wait for it.
    void action_finished(wisp::views::Composer::Action action, bool ok);
    // A staged line is stored; the lists are read again after this, and action_finished follows.
    void entry_stored();
    // Escape in the text area (the quick bar and the main window hide themselves).
    void escape_pressed();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void sync_from_state();
    void follow_staged();
    // A drag or drop anywhere on the composer, the text area included: files are taken (and
    // attached when dropped); anything else is left to the widget under the pointer. True when
    // taken.
    bool take_drag(QEvent* event);
    // The toolbar's own items (the sync chip) move to a row of their own above it when the row is
    // too narrow for them beside the buttons (a long language, a large font), and back when it is
    // wide enough again.
    void fit_toolbar();

    WindowContext& m_context;
    client::ComposerState m_state;
    QPlainTextEdit* m_text = nullptr;
    LinkRow* m_link_row = nullptr;
    QHBoxLayout* m_own_items = nullptr;
    QWidget* m_group = nullptr;
    QVBoxLayout* m_rows = nullptr;
    QHBoxLayout* m_toolbar = nullptr;
    QHBoxLayout* m_items_row = nullptr; // holds the own items while the toolbar has no room for them
    bool m_fit_queued = false;
    ProofControls* m_proofs = nullptr;
    CommitControls* m_commit = nullptr;
    QWidget* m_stage = nullptr;
    QWidget* m_last_item = nullptr;    // the toolbar item that comes before Stage in the tab order
    QWidget* m_drop_outline = nullptr; // shown while files are dragged over the composer
    bool m_dragging_files = false;     // the drag over the composer carries files
    Selection m_selection;
    client::CacheSubscription m_staged;
};

} // namespace wisp::views
