#include "client/settings/accelerators.h"
#include "client/settings/shortcut_recorder.h"
#include "client/texts.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <vector>

using namespace wisp::client;

namespace {

// Flattens both outcomes into one string for the table. The prefix keeps a refusal from being
// mistaken for an accepted shortcut.
std::string checked(const QString& text) {
    const auto result = check_accelerator(text);
    if (const auto* refused = std::get_if<Refusal>(&result))
        return "refused: " + refused->message.toStdString();
    return std::get<QString>(result).toStdString();
}

// Accepted rows show that case and spaces do not matter and that aliases of one modifier merge:
// "option+Alt+arrowup" becomes "Alt+Up". Repeating Shift does not turn it into a second modifier.
// F0 and F25 are refused, and so are an unknown modifier and a second key.
TEST(AcceleratorCheck, NormalisesOrRefuses) {
    const std::pair<const char*, std::string> cases[] = {
        {"cmd + shift + k", "Super+Shift+K"},
        {"CmdOrCtrl+keyq", "CommandOrControl+Q"},
        {"option+Alt+arrowup", "Alt+Up"},
        {"Control+Ctrl+f12", "Control+F12"},
        {"alt+backquote", "Alt+Backquote"},
        {"A", "refused: Use a modifier (Cmd, Ctrl, Option or Alt) plus one key."},
        {"Ctrl+", "refused: Use a modifier (Cmd, Ctrl, Option or Alt) plus one key."},
        {"", "refused: Use a modifier (Cmd, Ctrl, Option or Alt) plus one key."},
        {"Shift+A", "refused: Shift alone would block typing. Add Cmd, Ctrl, Option or Alt."},
        {"Shift+shift+A", "refused: Shift alone would block typing. Add Cmd, Ctrl, Option or Alt."},
        {"Ctrl+Escape", "refused: That key cannot be used for a global shortcut."},
        {"Ctrl+F25", "refused: That key cannot be used for a global shortcut."},
        {"Ctrl+F0", "refused: That key cannot be used for a global shortcut."},
        {"Hyper+K", "refused: That key cannot be used for a global shortcut."},
        {"Ctrl+A+B", "refused: That key cannot be used for a global shortcut."},
    };
    for (const auto& [text, expected] : cases)
        EXPECT_EQ(checked(QString::fromLatin1(text)), expected) << text;
}

// The user's locale as the app sets it (QCoreApplication takes the C library's from the
// environment). Locales are built into a private folder, since a machine may have none installed.
class AcceleratorLocales : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        std::string folder = (std::filesystem::temp_directory_path() / "wisp-locales-XXXXXX").string();
        if (!mkdtemp(folder.data()))
            return;
        s_folder = folder;
        for (const char* locale_line :
             {"tr_TR UTF-8 tr_TR.UTF-8", "tr_TR ISO-8859-9 tr_TR.ISO-8859-9", "de_DE UTF-8 de_DE.UTF-8"}) {
            std::istringstream words(locale_line);
            std::string source, charmap, name;
            words >> source >> charmap >> name;
            const std::string command =
                "localedef -i " + source + " -f " + charmap + " " + folder + "/" + name + " >/dev/null 2>&1";
            if (std::system(command.c_str()) == 0)
                s_built.push_back(name);
        }
        setenv("LOCPATH", folder.c_str(), 1);
    }
    static void TearDownTestSuite() {
        std::setlocale(LC_ALL, "C");
        unsetenv("LOCPATH");
        std::error_code ignored;
        std::filesystem::remove_all(s_folder, ignored);
    }
    void TearDown() override { std::setlocale(LC_ALL, "C"); }

    static inline std::string s_folder;
    static inline std::vector<std::string> s_built;
};

TEST_F(AcceleratorLocales, TokensParseTheSameInEveryLocale) {
    if (s_built.empty())
        GTEST_SKIP() << "localedef could not build a locale here";
    for (const std::string& name : s_built) {
        ASSERT_NE(std::setlocale(LC_ALL, name.c_str()), nullptr) << name;
        // "Shift", "keyi" and "digit1" each hold an i, which Turkish upper-cases to a dotted I.
        EXPECT_EQ(checked(QStringLiteral("CommandOrControl+Shift+L")), "CommandOrControl+Shift+L") << name;
        EXPECT_EQ(checked(QStringLiteral("ctrl+shift+keyi")), "Control+Shift+I") << name;
        EXPECT_EQ(checked(QStringLiteral("alt+digit1")), "Alt+1") << name;
        EXPECT_EQ(modifier_alias(QStringLiteral("shift")), QStringLiteral("Shift")) << name;
        EXPECT_EQ(check_pair(QStringLiteral("CommandOrControl+Shift+L"),
                             QStringLiteral("CommandOrControl+Shift+K")),
                  std::nullopt)
            << name;
    }
}

// With the flag true CommandOrControl equals Cmd; with it false it equals Ctrl and differs from
// Super. Modifier order and key spelling make no difference to the result.
TEST(AcceleratorCheck, CanonicalFormComparesBySystem) {
    EXPECT_EQ(canonical_accelerator(QStringLiteral("Shift+Alt+K"), false),
              canonical_accelerator(QStringLiteral("alt + shift + keyk"), false));
    EXPECT_EQ(canonical_accelerator(QStringLiteral("CommandOrControl+K"), true),
              canonical_accelerator(QStringLiteral("Cmd+K"), true));
    EXPECT_NE(canonical_accelerator(QStringLiteral("CommandOrControl+K"), false),
              canonical_accelerator(QStringLiteral("Super+K"), false));
    EXPECT_EQ(canonical_accelerator(QStringLiteral("CommandOrControl+K"), false),
              canonical_accelerator(QStringLiteral("Ctrl+K"), false));
    EXPECT_EQ(canonical_accelerator(QStringLiteral("CommandOrControl+Shift+L"), false), "Control+Shift+L");
}

TEST(AcceleratorCheck, PairCheck) {
    const QString same = ui_text(shortcut_texts::kSameKeys);
    EXPECT_EQ(check_pair(QStringLiteral("Ctrl+Shift+Q"), QStringLiteral("Control+shift+q"), false), same);
    EXPECT_EQ(check_pair(QStringLiteral("CommandOrControl+K"), QStringLiteral("Super+K"), true), same);
    EXPECT_EQ(check_pair(QStringLiteral("CommandOrControl+K"), QStringLiteral("Super+K"), false),
              std::nullopt);
    EXPECT_EQ(check_pair(QStringLiteral("Shift+K"), QStringLiteral("A"), false),
              ui_text(shortcut_texts::kShiftAlone));
}

// The XKB code is optional and helps where the Qt key is not enough. Key_Shift does not tell the
// side, but code 50 gives ShiftLeft; Key_Exclam gives Digit1 even without a code. Sums such as 2 +
// 8 are a Linux key code plus XKB's offset of 8. A key that cannot be named gives an empty string.
TEST(Recorder, KeyCodesFromQtKeysAndXkbCodes) {
    struct Case {
        int key;
        Qt::KeyboardModifiers modifiers;
        std::optional<std::uint32_t> xkb;
        const char* code;
    };
    const Case cases[] = {
        {Qt::Key_A, Qt::ControlModifier, std::nullopt, "KeyA"},
        {Qt::Key_A, Qt::NoModifier, 38 + 8, "KeyA"}, // layout-aware: the letter, not the position
        {Qt::Key_Exclam, Qt::ShiftModifier, std::nullopt, "Digit1"},
        {Qt::Key_Exclam, Qt::ShiftModifier, 2 + 8, "Digit1"},
        {Qt::Key_Slash, Qt::ShiftModifier, 8 + 8, "Digit7"}, // a layout with "/" on Shift+7
        {Qt::Key_F5, Qt::NoModifier, std::nullopt, "F5"},
        {Qt::Key_F13, Qt::NoModifier, 183 + 8, "F13"},
        {Qt::Key_Up, Qt::NoModifier, std::nullopt, "ArrowUp"},
        {Qt::Key_Space, Qt::AltModifier, 65, "Space"},
        {Qt::Key_Shift, Qt::NoModifier, 50, "ShiftLeft"},
        {Qt::Key_Control, Qt::NoModifier, 105, "ControlRight"},
        {Qt::Key_Super_L, Qt::NoModifier, std::nullopt, "MetaLeft"},
        {Qt::Key_Escape, Qt::NoModifier, 9, "Escape"},
        {Qt::Key_CapsLock, Qt::NoModifier, std::nullopt, "CapsLock"},
        {Qt::Key_5, Qt::KeypadModifier, std::nullopt, "Numpad"},
        {Qt::Key_unknown, Qt::NoModifier, std::nullopt, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(key_code(c.key, c.modifiers, c.xkb), QString::fromLatin1(c.code)) << c.code;
}

// The names come in a fixed order, however the flags were combined. With the flag true Control
// takes the place of Super, in line with Qt on macOS, which reports the Control key as Meta. The
// keypad flag is not a modifier to hold, so it gives no name.
TEST(Recorder, ModifierNamesInOrder) {
    const auto all = Qt::ShiftModifier | Qt::AltModifier | Qt::MetaModifier | Qt::ControlModifier;
    EXPECT_EQ(modifier_names(all, false).join(QLatin1Char(',')), "CommandOrControl,Super,Alt,Shift");
    EXPECT_EQ(modifier_names(all, true).join(QLatin1Char(',')), "CommandOrControl,Control,Alt,Shift");
    EXPECT_TRUE(modifier_names(Qt::KeypadModifier, false).isEmpty());
}

// Escape cancels only when no modifier is held; with Alt it is ignored. A bare KeyA is Complete
// with "A" although check_accelerator refuses that text: this step recognises a finished key press
// and does not judge whether the shortcut is allowed.
TEST(Recorder, ClassifiesKeyPresses) {
    using Kind = KeyPressStep::Kind;
    const QStringList ctrl_shift = {QStringLiteral("CommandOrControl"), QStringLiteral("Shift")};
    struct Case {
        const char* code;
        QStringList modifiers;
        Kind kind;
        const char* accelerator;
    };
    const Case cases[] = {
        {"ShiftLeft", ctrl_shift, Kind::Modifiers, ""},
        {"OS", {}, Kind::Modifiers, ""},
        {"Escape", {}, Kind::Cancel, ""},
        {"Escape", {QStringLiteral("Alt")}, Kind::Ignored, ""},
        {"CapsLock", {}, Kind::Ignored, ""},
        {"Numpad", {QStringLiteral("Alt")}, Kind::Ignored, ""},
        {"KeyA", {}, Kind::Complete, "A"},
        {"KeyK", ctrl_shift, Kind::Complete, "CommandOrControl+Shift+K"},
        {"ArrowLeft", {QStringLiteral("Alt")}, Kind::Complete, "Alt+Left"},
    };
    for (const Case& c : cases) {
        const auto step = classify_key_press(QString::fromLatin1(c.code), c.modifiers);
        EXPECT_EQ(step.kind, c.kind) << c.code;
        EXPECT_EQ(step.accelerator, QString::fromLatin1(c.accelerator)) << c.code;
        // The held modifiers are compared only for this kind; the table makes no claim about them
        // for the others.
        if (c.kind == Kind::Modifiers) {
            EXPECT_EQ(step.held, c.modifiers);
        }
    }
}

// Follows one recording from start to finish. The callback's values are collected so that the last
// line can check the whole sequence: one pause at the start, one resume at the end.
TEST(Recorder, PausesWhileRecordingAndTracksHeldModifiers) {
    std::vector<bool> pauses;
    ShortcutRecorder recorder([&](bool paused) { pauses.push_back(paused); });
    // Yields nothing and, as the final list shows, does not touch the pause callback.
    EXPECT_EQ(recorder.press(QStringLiteral("KeyA"), {QStringLiteral("Alt")}), std::nullopt); // not recording
    recorder.start();
    EXPECT_TRUE(recorder.recording());
    recorder.press(QStringLiteral("ControlLeft"), {QStringLiteral("CommandOrControl")});
    recorder.press(QStringLiteral("ShiftLeft"),
                   {QStringLiteral("CommandOrControl"), QStringLiteral("Shift")});
    EXPECT_EQ(recorder.held().join(QLatin1Char('+')), "CommandOrControl+Shift");
    // A release passes the modifiers that are still down, and held() becomes that list.
    recorder.release({QStringLiteral("CommandOrControl")});
    EXPECT_EQ(recorder.held().join(QLatin1Char('+')), "CommandOrControl");
    // An ignored key neither produces a shortcut nor ends the recording.
    EXPECT_EQ(recorder.press(QStringLiteral("CapsLock"), {}), std::nullopt);
    EXPECT_TRUE(recorder.recording());
    // A completing press returns the accelerator and ends the recording by itself, which also
    // clears the held modifiers and calls the callback with false.
    EXPECT_EQ(recorder.press(QStringLiteral("KeyJ"), {QStringLiteral("CommandOrControl")}),
              "CommandOrControl+J");
    EXPECT_FALSE(recorder.recording());
    EXPECT_TRUE(recorder.held().isEmpty());
    recorder.stop(); // already stopped: no second resume
    EXPECT_EQ(pauses, (std::vector<bool>{true, false}));
}

} // namespace
