// Settings and the workspace cache.
#include "store_fixture.h"

using namespace wisp;
using wisp::testing::StoreTest;

// Checks settings and the workspace cache through their commands: a missing key reads as null, a
// second set replaces the value, and keys are matched exactly. They part on naming, since settings
// refuse a blank key while the cache takes even an empty one.
class SettingsAndCache : public StoreTest {};

TEST_F(SettingsAndCache, SettingsKeepKeysExactlyAndRefuseBlankNames) {
    EXPECT_EQ(ok("settings_get", {{"key", "shortcut.quick"}}), nullptr);
    EXPECT_EQ(ok("settings_set", {{"key", "shortcut.quick"}, {"value", ""}}), nullptr);
    // An empty value is not a missing one, which would read as null.
    EXPECT_EQ(ok("settings_get", {{"key", "shortcut.quick"}}), "");

    // Stamps count whole seconds, so two sets in a row could carry equal ones; an old date makes
    // the renewal visible.
    sql("UPDATE local_settings SET updated_at = '2000-01-01T00:00:00.000Z'");
    ok("settings_set", {{"key", "shortcut.quick"}, {"value", "Alt+Space"}});
    EXPECT_EQ(ok("settings_get", {{"key", "shortcut.quick"}}), "Alt+Space");
    const Json row = rows("SELECT key, value, updated_at FROM local_settings");
    ASSERT_EQ(row.size(), 1u);
    // Text order is time order here, as both stamps have the same fixed width.
    EXPECT_GT(row[0][2].get<std::string>(), "2000-01-01T00:00:00.000Z");

    ok("settings_set", {{"key", " spaced "}, {"value", "v"}});
    EXPECT_EQ(ok("settings_get", {{"key", "spaced"}}), nullptr);
    EXPECT_EQ(ok("settings_get", {{"key", " spaced "}}), "v");
    EXPECT_EQ(ok("settings_get", {{"key", "Shortcut.quick"}}), nullptr);

    for (const char* blank : {"", "   ", "\t\n"})
        EXPECT_EQ(error("settings_set", {{"key", blank}, {"value", "v"}}), "A setting needs a name.");
    // "shortcut.quick" and " spaced "; the refused names left no row.
    EXPECT_EQ(rows("SELECT count(*) FROM local_settings"), Json::parse("[[2]]"));
}

TEST_F(SettingsAndCache, CacheStoresAnyTextUnderAnyKey) {
    EXPECT_EQ(ok("cache_get", {{"key", "workspace"}}), nullptr);
    const char* values[] = {R"({"firms":[]})", "not json at all", "", "\u00e9t\u00e9 \U0001F600"};
    for (const char* v : values) {
        EXPECT_EQ(ok("cache_set", {{"key", "workspace"}, {"json", v}}), nullptr);
        EXPECT_EQ(ok("cache_get", {{"key", "workspace"}}), v);
    }
    ok("cache_set", {{"key", ""}, {"json", "[1]"}});
    EXPECT_EQ(ok("cache_get", {{"key", ""}}), "[1]");
    EXPECT_EQ(rows("SELECT key FROM cache_workspace ORDER BY key"), Json::parse(R"([[""], ["workspace"]])"));
}
