#pragma once

namespace wisp::client {

// What may make the quick bar step aside.
enum class BarTrigger {
    EscapeInText,         // Escape in the composer's text area
    EscapeUnhandled,      // an Escape that reached the window with no control taking it
    PressOutsideCard,     // a press on the see-through column around the card
    FocusLost,            // Qt took the window's activation away
    OtherWindowActivated, // the window manager activated a window (Qt may not have seen it: key grab)
    ActionSucceeded,      // a stage or a commit went through
};

// The window that is active when the bar asks.
enum class ActiveWindow {
    ThisWindow,       // the bar itself or a window it opened (a dialog)
    OtherOwnWindow,   // another window of this program: the main window
    OtherApplication, // a window of another program
    None,             // nothing at all: a passing state while the focus moves
};

// Everything the bar's hiding depends on, at the moment a trigger comes.
struct BarSituation {
    BarTrigger trigger = BarTrigger::EscapeInText;
    bool menu_open = false;         // a menu or list box is up
    bool dialog_open = false;       // a dialog is open over the bar (drawn in it, or a modal window)
    bool file_chooser_open = false; // the file chooser was opened and the bar has not had focus since
    ActiveWindow active = ActiveWindow::ThisWindow;
};

enum class BarOutcome { Keep, Hide };

// Whether the quick bar hides (window_hide) or stays up.
BarOutcome quick_bar_outcome(const BarSituation& situation);

} // namespace wisp::client
