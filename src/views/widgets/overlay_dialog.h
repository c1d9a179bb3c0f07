#pragma once

#include "views/window_context.h"

#include <QDialog>
#include <QPointer>
#include <QRegion>
#include <QWidget>

class QLabel;
class QVBoxLayout;

namespace wisp::views {

// A modal dialog drawn inside its window: a backdrop over the whole window (see-through in the
// quick bar, dimmed in the main window) and a panel with a heading and a close button, placed by
// the window's placement profile. Staying inside the window keeps the quick bar focused and the
// dialog within the bar's bounds.
class OverlayDialog : public QWidget {
    Q_OBJECT
public:
    // `close_name` names the close button for the keyboard and screen readers (its tool tip too).
    OverlayDialog(QWidget* anchor, const PlacementProfile& profile, const QString& heading,
                  const QString& close_name, int max_width);

    // Where the dialog's content goes, under the heading.
    QVBoxLayout* body() const { return m_body; }
    QDialog* panel() const { return m_panel; }

    // Open even while its window is hidden: it is there again when the window comes back.
    bool is_open() const { return !isHidden(); }
    // Covers the anchor's window and takes the keyboard focus (the first field, else the panel).
    void open(QWidget* focus = nullptr);
    void close_dialog();
    // Gives the keyboard focus back to the control in the panel that last had it (else the one
    // focused on opening): while the dialog is open, nothing under it takes the focus.
    void take_focus();

    // The dialog open over `window` (the last opened when there are several), or none.
    static OverlayDialog* open_in(QWidget* window);
    // Closes every dialog open over `window`.
    static void close_all_in(QWidget* window);

signals:
    void closed();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    bool focusNextPrevChild(bool next) override;

private:
    void place();
    void shape();
    void unshape();

    QPointer<QWidget> m_anchor;
    QPointer<QWidget> m_first_focus; // what opening focused
    PlacementProfile m_profile;
    int m_max_width;
    QDialog* m_panel = nullptr;
    QVBoxLayout* m_body = nullptr;
    QRegion m_before; // the window's own shape while the panel is added to it
    QRect m_shaped;
};

} // namespace wisp::views
