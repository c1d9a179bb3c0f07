// The accelerator grammar, the pair check, loading the saved pair, and moving the default quick key
// off a key the desktop holds.
#include "platform/wm_keybindings.h"
#include "shell/shortcut_registration.h"
#include "shell/shortcut_registry.h"
#include "shell/shortcuts.h"

#include <gtest/gtest.h>

#include <map>

namespace wisp::shortcuts {
namespace {

using platform::kAlt;
using platform::kControl;
using platform::kShift;
using platform::kSuper;

// Checks the shortcut rules on tables of cases, without a window system or a database. The tests
// climb from single tokens (key_name, modifier) to whole accelerators (parse), to a pair
// (validate) and to a pair read from settings (load). The later ones use the same rules around
// them: the status JSON, the start-up move of the default quick key with HeldKeys as the desktop,
// and the reading of window manager bindings. Each table row stands alone, and failure messages
// name the input where several rows share one check.
TEST(ShortcutKeyName, FollowsTheKeyNameRule) {
    // Case and surrounding spaces do not matter. The Key prefix takes one letter, so KeyAB and
    // Key1 give nothing, and function keys run from F1 to F24 without a leading zero. A bare "F"
    // is the letter.
    const std::map<std::string, std::optional<std::string>> cases = {
        {"a", "A"},
        {" z ", "Z"},
        {"7", "7"},
        {"KeyQ", "Q"},
        {"keyq", "Q"},
        {"Digit3", "3"},
        {"F1", "F1"},
        {"f24", "F24"},
        {"F25", {}},
        {"F0", {}},
        {"F05", {}},
        {"F", "F"},
        {"ArrowUp", "Up"},
        {"arrowleft", "Left"},
        {"up", "Up"},
        {"SPACE", "Space"},
        {"pageup", "PageUp"},
        {"bracketright", "BracketRight"},
        {"Backquote", "Backquote"},
        {"Escape", {}},
        {"KeyAB", {}},
        {"Key1", {}},
        {"Digit", {}},
        {"", {}},
        {"é", {}},
        {"Numpad1", {}},
        {"Alt", {}},
    };
    for (const auto& [token, expected] : cases)
        EXPECT_EQ(key_name(token), expected) << "token \"" << token << "\"";
}

TEST(ShortcutModifier, KnowsEveryAlias) {
    // CommandOrControl and its spellings mean Control, while Command alone means Super. Meta and
    // Win are not accepted as names for Super.
    const std::map<std::string, std::optional<unsigned>> cases = {
        {"CommandOrControl", kControl},
        {"commandorctrl", kControl},
        {"CmdOrCtrl", kControl},
        {"cmdorcontrol", kControl},
        {"Command", kSuper},
        {"cmd", kSuper},
        {"Super", kSuper},
        {"Control", kControl},
        {"ctrl", kControl},
        {"ALT", kAlt},
        {"Option", kAlt},
        {"shift", kShift},
        {"Meta", {}},
        {"Win", {}},
        {"A", {}},
    };
    for (const auto& [token, expected] : cases)
        EXPECT_EQ(modifier(token), expected) << "token \"" << token << "\"";
}

struct ParseCase {
    std::string accelerator;
    HotKey hot;
};

TEST(ShortcutParse, AcceptsWhatTheGrammarNames) {
    // Modifiers are bits in a mask, so their order is free and repeats collapse: Alt+Alt+Option+F5
    // is just kAlt with F5.
    const std::vector<ParseCase> cases = {
        {"Alt+Space", {kAlt, "Space"}},
        {"CommandOrControl+Shift+L", {kControl | kShift, "L"}},
        {" ctrl + shift + keyk ", {kControl | kShift, "K"}},
        {"Alt+Alt+Option+F5", {kAlt, "F5"}},
        {"Super+ArrowUp", {kSuper, "Up"}},
        {"Control+Alt+Shift+Super+Digit0", {kControl | kAlt | kShift | kSuper, "0"}},
    };
    for (const auto& c : cases) {
        auto parsed = parse(c.accelerator, kQuickName);
        // Must be an ASSERT, as the next line dereferences the result. The error text is read only
        // when the check fails.
        ASSERT_TRUE(parsed) << c.accelerator << ": " << parsed.error();
        EXPECT_EQ(*parsed, c.hot) << c.accelerator;
    }
}

TEST(ShortcutParse, RefusesWithTheBindingsName) {
    // Two kinds of refusal. The first ten rows break the grammar, such as a second key, an empty
    // token or a key before its modifier, and the message quotes the input untouched, spaces
    // included. The last three are well formed but have no modifier besides Shift, which is not
    // enough alone.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"Ctrl+A+B", "Quick stage: \"Ctrl+A+B\" is not a shortcut Wisp can use."},
        {"Ctrl+", "Quick stage: \"Ctrl+\" is not a shortcut Wisp can use."},
        {"Ctrl++A", "Quick stage: \"Ctrl++A\" is not a shortcut Wisp can use."},
        {"A+Ctrl", "Quick stage: \"A+Ctrl\" is not a shortcut Wisp can use."},
        {"Ctrl+Shift", "Quick stage: \"Ctrl+Shift\" is not a shortcut Wisp can use."},
        {"Ctrl+Escape", "Quick stage: \"Ctrl+Escape\" is not a shortcut Wisp can use."},
        {"Hyper+K", "Quick stage: \"Hyper+K\" is not a shortcut Wisp can use."},
        {"", "Quick stage: \"\" is not a shortcut Wisp can use."},
        {"Alt", "Quick stage: \"Alt\" is not a shortcut Wisp can use."},
        {" ctrl + a + ", "Quick stage: \" ctrl + a + \" is not a shortcut Wisp can use."},
        {"F5", "Quick stage: add Cmd, Ctrl, Option or Alt to the shortcut."},
        {"Shift+K", "Quick stage: add Cmd, Ctrl, Option or Alt to the shortcut."},
        {"shift+shift+Space", "Quick stage: add Cmd, Ctrl, Option or Alt to the shortcut."},
    };
    for (const auto& [accelerator, message] : cases) {
        auto parsed = parse(accelerator, kQuickName);
        ASSERT_FALSE(parsed) << accelerator;
        EXPECT_EQ(parsed.error(), message);
    }
}

TEST(ShortcutValidate, ChecksQuickThenMainThenTheirDifference) {
    // Sameness is judged on the parsed hot keys, not the text: Shift+Alt+KeyK equals alt+shift+k.
    // When both are bad the quick one is reported, as in the row with Shift+K and F5.
    const std::vector<std::pair<Bindings, std::optional<std::string>>> cases = {
        {{"Alt+Space", "CommandOrControl+Shift+L"}, std::nullopt},
        {{"Ctrl+Shift+Q", "Control+shift+q"}, "Quick stage and Open Wisp need different shortcuts."},
        {{"Alt+Space", "Option+Space"}, "Quick stage and Open Wisp need different shortcuts."},
        {{"Shift+Alt+KeyK", "alt+shift+k"}, "Quick stage and Open Wisp need different shortcuts."},
        {{"Alt+Space", "F5"}, "Open Wisp: add Cmd, Ctrl, Option or Alt to the shortcut."},
        {{"Shift+K", "F5"}, "Quick stage: add Cmd, Ctrl, Option or Alt to the shortcut."},
        {{"Ctrl+A+B", "Alt+"}, "Quick stage: \"Ctrl+A+B\" is not a shortcut Wisp can use."},
        {{"Alt+K", "Super+K"}, std::nullopt},
    };
    for (const auto& [pair, message] : cases) {
        auto checked = validate(pair);
        // Success is turned into nullopt so that accepted and refused pairs fit in one table.
        EXPECT_EQ(checked ? std::nullopt : std::optional<std::string>(checked.error()), message)
            << pair.quick << " / " << pair.main;
    }
}

TEST(ShortcutLoad, KeepsAValidPairAndReplacesAnInvalidOneWithBothDefaults) {
    using Saved = std::map<std::string, std::string>;
    const Bindings defaults;
    // A missing setting is filled with its default before the pair is checked. One bad half
    // discards both: a saved quick key of Shift+K also costs the valid Alt+M.
    const std::vector<std::pair<Saved, Bindings>> cases = {
        {{}, defaults},
        {{{"shortcut.quick", "ctrl+alt+k"}}, {"ctrl+alt+k", kDefaultMain}},
        {{{"shortcut.main", "Super+M"}}, {kDefaultQuick, "Super+M"}},
        {{{"shortcut.quick", "Alt+J"}, {"shortcut.main", "Alt+K"}}, {"Alt+J", "Alt+K"}},
        // Same hot key as the other default, a key that needs a real modifier, nonsense.
        {{{"shortcut.quick", "Alt+Space"}, {"shortcut.main", "Option+Space"}}, defaults},
        {{{"shortcut.quick", "Shift+K"}, {"shortcut.main", "Alt+M"}}, defaults},
        {{{"shortcut.main", ""}}, defaults},
    };
    for (const auto& [saved, expected] : cases) {
        // Stands in for the settings table, with nullopt for a key that was not saved. It refers
        // to the row's map, which outlives the call to load below.
        const auto read = [&saved](const std::string& key) -> std::optional<std::string> {
            auto found = saved.find(key);
            return found == saved.end() ? std::nullopt : std::optional<std::string>(found->second);
        };
        EXPECT_EQ(load(read), expected) << saved.size() << " saved settings";
    }
}

TEST(ShortcutStatus, JsonKeysInOrderWithNullError) {
    windows::ShortcutRegistry registry;
    EXPECT_EQ(to_json(registry.status()).dump(),
              R"({"quick":"Alt+Space","main":"CommandOrControl+Shift+L","error":null})");
    // Setting the bindings afterwards leaves this error in place, so the two parts of the status
    // change independently.
    registry.set_error("Alt+Space could not be registered");
    registry.set_bindings({"Alt+J", "Alt+K"});
    EXPECT_EQ(to_json(registry.status()).dump(),
              R"({"quick":"Alt+J","main":"Alt+K","error":"Alt+Space could not be registered"})");
}

// A service whose desktop says who holds some keys, and takes every other one.
class HeldKeys final : public platform::HotkeyService {
public:
    std::map<std::string, std::string> holders; // by accelerator, "Alt+Space"
    std::vector<HotKey> registered;

    // Records the keys in the order they are requested and drops the handler, so nothing here ever
    // fires.
    wisp::Status register_hotkey(const HotKey& key, Handler) override {
        registered.push_back(key);
        return {};
    }
    // Clearing the list makes it show what is held now, not what was once requested.
    wisp::Status unregister_all() override {
        registered.clear();
        return {};
    }
    // Compares parsed hot keys, so a holder is found however its accelerator is spelled. value()
    // expects each accelerator in the map to parse; nullopt means the desktop names nobody.
    std::optional<std::string> holder_of(const HotKey& key) const override {
        for (const auto& [accelerator, holder] : holders)
            if (parse(accelerator, kQuickName).value() == key)
                return holder;
        return std::nullopt;
    }
};

TEST(ShortcutDefault, MovesOnlyOffAKeyWhoseHolderTheDesktopNames) {
    struct Case {
        std::map<std::string, std::string> holders;
        Bindings saved;
        std::string quick;
        bool moved;
    };
    // The replacements are tried in order, first Ctrl+Alt+Space, then Ctrl+Shift+Space. In the
    // third row Alt+Space and Ctrl+Alt+Space are both held, so the quick key ends up on
    // Ctrl+Shift+Space.
    const std::vector<Case> cases = {
        {{}, Bindings{}, "Alt+Space", false},
        {{{"Alt+Space", "KRunner"}}, Bindings{}, "Ctrl+Alt+Space", true},
        {{{"Alt+Space", "KRunner"}, {"Ctrl+Alt+Space", "Terminal"}}, Bindings{}, "Ctrl+Shift+Space", true},
        // The same hot key spelled otherwise is the default too.
        {{{"Alt+Space", "KRunner"}}, Bindings{"Option+Space", kDefaultMain}, "Ctrl+Alt+Space", true},
        // A key the user chose stays, and so does the default when every other one is held.
        {{{"Alt+J", "KRunner"}}, Bindings{"Alt+J", kDefaultMain}, "Alt+J", false},
        {{{"Alt+Space", "a"}, {"Ctrl+Alt+Space", "b"}, {"Ctrl+Shift+Space", "c"}},
         Bindings{},
         "Alt+Space",
         false},
    };
    for (const Case& c : cases) {
        HeldKeys service;
        service.holders = c.holders;
        // No toggle function is needed, because the service never calls a handler.
        windows::ShortcutHost host{service, nullptr};
        windows::ShortcutRegistry registry;
        windows::register_saved(host, registry, c.saved);
        EXPECT_EQ(registry.bindings().quick, c.quick) << c.holders.size();
        EXPECT_EQ(registry.error(), std::nullopt);
        ASSERT_EQ(host.moved.has_value(), c.moved) << c.quick;
        if (c.moved) {
            // The move keeps the text as saved, for instance Option+Space, and names the holder of
            // the original key. With Terminal on the second choice it is still KRunner.
            EXPECT_EQ(host.moved->from, c.saved.quick);
            EXPECT_EQ(host.moved->holder, "KRunner");
        }
        // Exactly the final pair is left registered, quick first; the check also guards the index
        // below.
        ASSERT_EQ(service.registered.size(), 2u);
        EXPECT_EQ(service.registered[0], parse(c.quick, kQuickName).value());
    }
}

TEST(WindowManagerKeys, ReadsOpenboxAndXfwm4Bindings) {
    const HotKey alt_space{kAlt, "Space"};
    const HotKey ctrl_alt_space{kControl | kAlt, "Space"};
    // Openbox writes A for Alt, C for Control and W for Super. The order of the modifiers and the
    // case of the key do not matter, but the set must match exactly: C-A-space does not hold
    // Alt+Space.
    EXPECT_TRUE(platform::wm_keybindings::openbox_binds(R"(<keyboard><keybind key="A-space">)", alt_space));
    EXPECT_FALSE(platform::wm_keybindings::openbox_binds(R"(<keybind key="C-A-space">)", alt_space));
    EXPECT_TRUE(platform::wm_keybindings::openbox_binds(R"(<keybind key="A-C-Space">)", ctrl_alt_space));
    EXPECT_FALSE(platform::wm_keybindings::openbox_binds(R"(<keybind key="W-space">)", alt_space));
    // Xfwm4 keeps the binding in a property name with its angle brackets escaped as XML entities,
    // and Primary stands for Control. The shorter samples are unclosed fragments, so a match must
    // not depend on a complete document.
    EXPECT_TRUE(platform::wm_keybindings::xfwm4_binds(
        R"(<property name="&lt;Alt&gt;space" type="string" value="popup_menu_key"/>)", alt_space));
    EXPECT_TRUE(platform::wm_keybindings::xfwm4_binds(R"(<property name="&lt;Primary&gt;&lt;Alt&gt;space")",
                                                      ctrl_alt_space));
    EXPECT_FALSE(platform::wm_keybindings::xfwm4_binds(R"(<property name="&lt;Alt&gt;F4")", alt_space));
}

} // namespace
} // namespace wisp::shortcuts
