#include "client/quick_bar/quick_bar_rules.h"

namespace wisp::client {

BarOutcome quick_bar_outcome(const BarSituation& s) {
    switch (s.trigger) {
    case BarTrigger::EscapeInText:
    case BarTrigger::ActionSucceeded:
        return BarOutcome::Hide;
    case BarTrigger::EscapeUnhandled:
    case BarTrigger::PressOutsideCard:
        // An open menu or dialog closes first, by its own handling; the bar stays meanwhile.
        return s.menu_open || s.dialog_open ? BarOutcome::Keep : BarOutcome::Hide;
    case BarTrigger::FocusLost:
        // The chooser takes the focus on purpose; a dialog of the bar's own or an open menu has
        // the focus only on loan. A dialog drawn inside the bar does not keep it: it goes with it.
        if (s.file_chooser_open || s.active == ActiveWindow::ThisWindow || s.menu_open)
            return BarOutcome::Keep;
        return BarOutcome::Hide;
    case BarTrigger::OtherWindowActivated:
        // Only another application's window counts: for our own windows Qt's activation is
        // reliable, and nothing active is a passing state.
        if (s.file_chooser_open || s.active != ActiveWindow::OtherApplication || s.menu_open)
            return BarOutcome::Keep;
        return BarOutcome::Hide;
    }
    return BarOutcome::Keep;
}

} // namespace wisp::client
