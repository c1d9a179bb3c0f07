// When the quick bar hides: one decision table over every trigger, open menu, open dialog, file
// chooser and active window. Each row covers the situations its pattern matches; together the rows
// must cover every situation exactly once, so a case the table forgot fails as loudly as a wrong one.
#include "client/quick_bar/quick_bar_rules.h"

#include <gtest/gtest.h>

#include <array>
#include <initializer_list>
#include <string>
#include <vector>

namespace wisp::client {
namespace {

enum class Is { No, Yes, Any };

bool matches(Is pattern, bool value) {
    return pattern == Is::Any || (pattern == Is::Yes) == value;
}

constexpr std::array kTriggers = {BarTrigger::EscapeInText,         BarTrigger::EscapeUnhandled,
                                  BarTrigger::PressOutsideCard,     BarTrigger::FocusLost,
                                  BarTrigger::OtherWindowActivated, BarTrigger::ActionSucceeded};
constexpr std::array kActives = {ActiveWindow::ThisWindow, ActiveWindow::OtherOwnWindow,
                                 ActiveWindow::OtherApplication, ActiveWindow::None};

using Actives = std::vector<ActiveWindow>;
const Actives kAnyWindow(kActives.begin(), kActives.end());
const Actives kThis{ActiveWindow::ThisWindow};
const Actives kNotThis{ActiveWindow::OtherOwnWindow, ActiveWindow::OtherApplication, ActiveWindow::None};
const Actives kOther{ActiveWindow::OtherApplication};
const Actives kNotOther{ActiveWindow::ThisWindow, ActiveWindow::OtherOwnWindow, ActiveWindow::None};

struct Row {
    BarTrigger trigger;
    Is menu;
    Is dialog;
    Is file_chooser;
    Actives active;
    BarOutcome outcome;
};

constexpr auto Keep = BarOutcome::Keep;
constexpr auto Hide = BarOutcome::Hide;
constexpr auto No = Is::No;
constexpr auto Yes = Is::Yes;
constexpr auto Any = Is::Any;

// clang-format off
const std::vector<Row> kTable = {
    // trigger                            menu dialog chooser active      outcome
    // Escape in the text area and a finished stage or commit always hide.
    {BarTrigger::EscapeInText,            Any, Any,   Any,    kAnyWindow, Hide},
    {BarTrigger::ActionSucceeded,         Any, Any,   Any,    kAnyWindow, Hide},
    // An Escape no control took, or a press beside the card: an open menu or dialog closes first.
    {BarTrigger::EscapeUnhandled,         Yes, Any,   Any,    kAnyWindow, Keep},
    {BarTrigger::EscapeUnhandled,         No,  Yes,   Any,    kAnyWindow, Keep},
    {BarTrigger::EscapeUnhandled,         No,  No,    Any,    kAnyWindow, Hide},
    {BarTrigger::PressOutsideCard,        Yes, Any,   Any,    kAnyWindow, Keep},
    {BarTrigger::PressOutsideCard,        No,  Yes,   Any,    kAnyWindow, Keep},
    {BarTrigger::PressOutsideCard,        No,  No,    Any,    kAnyWindow, Hide},
    // Losing the focus hides, unless the file chooser took it, it stayed with the bar (or a
    // window of its own), or a menu holds it for the moment; a dialog drawn in the bar does not
    // keep it up.
    {BarTrigger::FocusLost,               Any, Any,   Yes,    kAnyWindow, Keep},
    {BarTrigger::FocusLost,               Any, Any,   No,     kThis,      Keep},
    {BarTrigger::FocusLost,               Yes, Any,   No,     kNotThis,   Keep},
    {BarTrigger::FocusLost,               No,  Any,   No,     kNotThis,   Hide},
    // The window manager's activation hides only for another application's window.
    {BarTrigger::OtherWindowActivated,    Any, Any,   Yes,    kAnyWindow, Keep},
    {BarTrigger::OtherWindowActivated,    Any, Any,   No,     kNotOther,  Keep},
    {BarTrigger::OtherWindowActivated,    Yes, Any,   No,     kOther,     Keep},
    {BarTrigger::OtherWindowActivated,    No,  Any,   No,     kOther,     Hide},
};
// clang-format on

bool matches(const Row& row, const BarSituation& s) {
    bool active = false;
    for (ActiveWindow a : row.active)
        active = active || a == s.active;
    return row.trigger == s.trigger && matches(row.menu, s.menu_open) && matches(row.dialog, s.dialog_open) &&
           matches(row.file_chooser, s.file_chooser_open) && active;
}

std::string describe(const BarSituation& s) {
    return "trigger " + std::to_string(static_cast<int>(s.trigger)) + ", menu " +
           std::to_string(s.menu_open) + ", dialog " + std::to_string(s.dialog_open) + ", chooser " +
           std::to_string(s.file_chooser_open) + ", active " + std::to_string(static_cast<int>(s.active));
}

TEST(QuickBarRules, EverySituationFollowsTheOneRowThatCoversIt) {
    int situations = 0;
    for (BarTrigger trigger : kTriggers) {
        for (bool menu : {false, true}) {
            for (bool dialog : {false, true}) {
                for (bool chooser : {false, true}) {
                    for (ActiveWindow active : kActives) {
                        const BarSituation s{trigger, menu, dialog, chooser, active};
                        std::vector<const Row*> rows;
                        for (const Row& row : kTable) {
                            if (matches(row, s))
                                rows.push_back(&row);
                        }
                        ++situations;
                        ASSERT_EQ(rows.size(), 1u) << "rows covering " << describe(s);
                        EXPECT_EQ(quick_bar_outcome(s), rows.front()->outcome) << describe(s);
                    }
                }
            }
        }
    }
    EXPECT_EQ(situations, 6 * 2 * 2 * 2 * 4);
}

} // namespace
} // namespace wisp::client
