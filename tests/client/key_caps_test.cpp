#include "client/settings/key_caps.h"

#include <QStringList>

#include <gtest/gtest.h>

namespace wisp::client {
namespace {

struct CapsCase {
    const char16_t* accelerator;
    bool mac;
    // The caps' texts joined by a space, and their titles joined by "|".
    const char16_t* caps;
    const char16_t* titles;
    const char16_t* spoken;
};

void PrintTo(const CapsCase& c, std::ostream* os) {
    *os << QString::fromUtf16(c.accelerator).toStdString() << (c.mac ? " (mac)" : "");
}

class KeyCapsTable : public ::testing::TestWithParam<CapsCase> {};

TEST_P(KeyCapsTable, ShowsCapsAndSpeaksThem) {
    const CapsCase& c = GetParam();
    const auto caps = key_caps(QString::fromUtf16(c.accelerator), c.mac);
    QStringList texts, titles;
    for (const KeyCap& cap : caps) {
        texts << cap.text;
        titles << cap.title;
    }
    EXPECT_EQ(texts.join(u' '), QString::fromUtf16(c.caps));
    EXPECT_EQ(titles.join(u'|'), QString::fromUtf16(c.titles));
    EXPECT_EQ(spoken_form(QString::fromUtf16(c.accelerator), c.mac), QString::fromUtf16(c.spoken));
}

INSTANTIATE_TEST_SUITE_P(
    Accelerators, KeyCapsTable,
    ::testing::Values(
        // macOS shows its glyphs; other systems show the modifiers as words.
        CapsCase{u"CommandOrControl+Shift+L", true, u"⌘ ⇧ L", u"Command|Shift|", u"Cmd + Shift + L"},
        CapsCase{u"CommandOrControl+Shift+L", false, u"Ctrl Shift L", u"Control|Shift|", u"Ctrl + Shift + L"},
        CapsCase{u"Alt+Space", true, u"⌥ Space", u"Option|", u"Option + Space"},
        CapsCase{u"Alt+Space", false, u"Alt Space", u"Alt|", u"Alt + Space"},
        CapsCase{u"Super+K", false, u"Super K", u"Win|", u"Win + K"},
        CapsCase{u"Super+K", true, u"⌘ K", u"Command|", u"Cmd + K"},
        CapsCase{u"Control+Alt+Shift+Super+P", true, u"⌃ ⌥ ⇧ ⌘ P", u"Control|Option|Shift|Command|",
                 u"Ctrl + Option + Shift + Cmd + P"},
        CapsCase{u"Control+Alt+Shift+Super+P", false, u"Ctrl Alt Shift Super P", u"Control|Alt|Shift|Win|",
                 u"Ctrl + Alt + Shift + Win + P"},
        // Aliases in any case and with blanks around the tokens; the key by its canonical name.
        CapsCase{u" cmdOrCtrl + option + keya ", false, u"Ctrl Alt A", u"Control|Alt|", u"Ctrl + Alt + A"},
        CapsCase{u" cmd + option + keya ", true, u"⌘ ⌥ A", u"Command|Option|", u"Cmd + Option + A"},
        CapsCase{u"ctrl+arrowup", true, u"⌃ Up", u"Control|", u"Ctrl + Up"},
        CapsCase{u"Control+f5", false, u"Ctrl F5", u"Control|", u"Ctrl + F5"},
        // Enter is the only key with a symbol, on every system.
        CapsCase{u"Ctrl+enter", false, u"Ctrl ↵", u"Control|Enter", u"Ctrl + Enter"},
        CapsCase{u"Enter", false, u"↵", u"Enter", u"Enter"},
        CapsCase{u"Enter", true, u"↵", u"Enter", u"Enter"},
        // A key the rule does not name shows as written (the recorder's "..."); an unknown
        // modifier shows as the shift cap.
        CapsCase{u"Alt+...", false, u"Alt ...", u"Alt|", u"Alt + ..."},
        CapsCase{u"...", false, u"...", u"", u"..."},
        CapsCase{u"Hyper+K", false, u"Shift K", u"Shift|", u"Shift + K"},
        CapsCase{u"Hyper+K", true, u"⇧ K", u"Shift|", u"Shift + K"},
        // Nothing after the last "+" adds no key cap.
        CapsCase{u"Ctrl+", false, u"Ctrl", u"Control", u"Ctrl"}, CapsCase{u"", false, u"", u"", u""}));

} // namespace
} // namespace wisp::client
