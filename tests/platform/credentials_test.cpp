// Runs on a private D-Bus session with an unlocked gnome-keyring (tests/support/with-keyring).
#include "bridge/dispatcher.h"
#include "keyring_test_support.h"
#include "platform/keychain.h"
#include "store/credentials.h"

#include <gtest/gtest.h>

#include <cstdlib>

using namespace wisp;
using credentials::StoredCredentials;

namespace {

// Every test works on a service of its own, so the tests share the keyring without meeting.
class CredentialsTest : public ::testing::Test {
protected:
    // The service takes the running test's name, for example wisp-test.BridgeCommands, and the
    // variable directs the credentials code to it. Clearing first removes what an earlier run on
    // the same keyring may have left, so every test starts signed out.
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        service = std::string("wisp-test.") + info->name();
        setenv("WISP_KEYCHAIN_SERVICE", service.c_str(), 1);
        ASSERT_TRUE(credentials::clear().ok());
    }
    void TearDown() override { unsetenv("WISP_KEYCHAIN_SERVICE"); }

    // Reaches the item beneath the credentials layer, to plant text that save would not write and
    // to see exactly what is stored. It goes by the service member and not the variable, so it
    // stays on this test's item even while a test changes the variable.
    keychain::Entry raw_entry() { return keychain::make_entry(service, "credentials").value(); }
    std::optional<std::string> raw() { return keychain::read(raw_entry()).value(); }

    std::string service;
};

TEST_F(CredentialsTest, SaveLoadClearRoundTrip) {
    auto empty = credentials::load();
    ASSERT_TRUE(empty.ok()) << empty.error();
    // A load has three outcomes: an error, success with nothing stored, and success with a record.
    // That is why a record is read with two dereferences, the first for the result and the second
    // for the optional.
    EXPECT_FALSE(*empty);

    const StoredCredentials first{"http://127.0.0.1:8787", "wk_1", "ada"};
    ASSERT_TRUE(credentials::save(first).ok());
    // The exact text is checked, key order included.
    EXPECT_EQ(raw(), R"({"apiUrl":"http://127.0.0.1:8787","apiKey":"wk_1","handle":"ada"})");
    auto loaded = credentials::load();
    ASSERT_TRUE(loaded.ok()) << loaded.error();
    ASSERT_TRUE(*loaded);
    EXPECT_EQ(**loaded, first);

    // A second save replaces the first; empty strings are stored as they are.
    const StoredCredentials second{"https://api.wispapp.io", "", "Zoë \"z\" ✓"};
    ASSERT_TRUE(credentials::save(second).ok());
    EXPECT_EQ(keyring::count(service, "credentials"), 1);
    EXPECT_EQ(**credentials::load(), second);

    // The second round clears an item that is already gone, which must succeed as well.
    for (int i = 0; i < 2; ++i) {
        ASSERT_TRUE(credentials::clear().ok()) << "clear #" << i;
        EXPECT_EQ(keyring::count(service, "credentials"), 0);
        EXPECT_FALSE(*credentials::load());
    }
}

TEST_F(CredentialsTest, ServicesAreIsolated) {
    const StoredCredentials mine{"http://localhost:8787", "wk_mine", "mine"};
    const StoredCredentials theirs{"http://localhost:8787", "wk_theirs", "theirs"};
    ASSERT_TRUE(credentials::save(mine).ok());

    // With the variable unset, the code falls back to the application's own service name, so this
    // part of the test works on that item.
    unsetenv("WISP_KEYCHAIN_SERVICE"); // the application identifier
    EXPECT_EQ(credentials::entry()->service, "io.wispapp.Wisp");
    ASSERT_TRUE(credentials::save(theirs).ok());

    setenv("WISP_KEYCHAIN_SERVICE", service.c_str(), 1);
    EXPECT_EQ(**credentials::load(), mine);
    // Clearing one service must leave the other's record in place, which the load after the next
    // switch shows.
    ASSERT_TRUE(credentials::clear().ok());
    EXPECT_FALSE(*credentials::load());

    unsetenv("WISP_KEYCHAIN_SERVICE");
    EXPECT_EQ(**credentials::load(), theirs);
    // This item has to be removed here: SetUp clears only the service named after the test, so it
    // would otherwise stay in the keyring.
    ASSERT_TRUE(credentials::clear().ok());
}

// A variable set to an empty string is not the same as an unset one: it is refused and does not
// fall back to the application's name. All three operations give the same message.
TEST_F(CredentialsTest, EmptyServiceNameFailsEveryOperation) {
    setenv("WISP_KEYCHAIN_SERVICE", "", 1);
    const std::string message = "The keychain service name is empty.";
    EXPECT_EQ(credentials::load().error(), message);
    EXPECT_EQ(credentials::save({"u", "k", "h"}).error(), message);
    EXPECT_EQ(credentials::clear().error(), message);
}

// Key order and extra keys do not matter, but a missing key, a value of the wrong type, another
// JSON shape or text that is not JSON fails the load. The JSON library's own message is passed on
// unchanged, so these strings follow the library's wording.
TEST_F(CredentialsTest, StoredTextIsReadStrictly) {
    struct Case {
        const char* stored;
        const char* error; // nullptr: loads as {u, k, h}
    };
    const Case cases[] = {
        {R"({"handle":"h","extra":[1],"apiKey":"k","apiUrl":"u"})", nullptr},
        {R"({"apiUrl":"u","apiKey":"k"})", "[json.exception.out_of_range.403] key 'handle' not found"},
        {R"({"apiUrl":"u","apiKey":7,"handle":"h"})",
         "[json.exception.type_error.302] type must be string, but is number"},
        {R"(["u","k","h"])", "[json.exception.type_error.304] cannot use at() with array"},
        {"not json", "[json.exception.parse_error.101] parse error at line 1, column 2: syntax error while "
                     "parsing value - invalid literal; last read: 'no'"},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(keychain::write(raw_entry(), c.stored, "test").ok());
        auto loaded = credentials::load();
        if (!c.error) {
            ASSERT_TRUE(loaded.ok()) << c.stored << ": " << loaded.error();
            // The extra parentheses are needed because the macro would split the braced list at
            // its commas.
            EXPECT_EQ(**loaded, (StoredCredentials{"u", "k", "h"}));
            // Written out again, the record has its three keys in the usual order and the extra
            // one is gone.
            EXPECT_EQ(Json(**loaded).dump(), R"({"apiUrl":"u","apiKey":"k","handle":"h"})");
        } else {
            ASSERT_FALSE(loaded.ok()) << c.stored;
            EXPECT_EQ(loaded.error(), c.error);
            EXPECT_EQ(raw(), c.stored) << "a failed load leaves the item alone";
        }
    }
}

TEST_F(CredentialsTest, DataThatIsNotTextIsAnErrorNotSignedOut) {
    // The length is given because the literal holds a zero byte; without it the string would end
    // after two bytes and the test would store something else.
    ASSERT_TRUE(keychain::write(raw_entry(), std::string("\xff\xfe\x00x", 4), "test").ok());
    auto loaded = credentials::load();
    // An empty optional here would look like nobody had signed in, so unreadable data has to come
    // back as a failure.
    ASSERT_FALSE(loaded.ok());
    EXPECT_EQ(loaded.error(), "Could not read from the keychain: the item's data is not UTF-8 text.");
}

TEST_F(CredentialsTest, SaveRefusesTextThatIsNotUtf8) {
    auto saved = credentials::save({"u", "k", "h\xffh"});
    ASSERT_FALSE(saved.ok());
    EXPECT_NE(saved.error().find("invalid UTF-8"), std::string::npos) << saved.error();
    // SetUp emptied the service, so a count of 0 shows that the refusal came before anything was
    // written.
    EXPECT_EQ(keyring::count(service, "credentials"), 0);
}

TEST_F(CredentialsTest, BridgeCommands) {
    bridge::Dispatcher d;
    bridge::register_credentials_commands(d);
    // Fills the request by position: command, arguments, no raw body, no headers, and the window
    // name.
    auto call = [&](const char* command, Json args = Json::object()) {
        return d.dispatch({command, std::move(args), std::nullopt, {}, "main"});
    };

    EXPECT_TRUE(call("credentials_load").json().is_null());
    const Json record = {{"apiUrl", "http://127.0.0.1:8787"}, {"apiKey", "wk_b"}, {"handle", "bo"}};
    auto saved = call("credentials_save", {{"credentials", record}});
    ASSERT_EQ(saved.kind(), bridge::Response::Kind::Value) << saved.text();
    EXPECT_TRUE(saved.json().is_null());
    // Compared as dumped text, so the order of the keys counts as well as their values.
    EXPECT_EQ(call("credentials_load").json().dump(), record.dump());
    EXPECT_TRUE(call("credentials_clear").json().is_null());
    EXPECT_TRUE(call("credentials_load").json().is_null());

    struct Rejection {
        Json args;
        const char* message;
    };
    // Each message names the path of the argument at fault: the whole record when it is absent or
    // not an object, otherwise the field inside it, such as credentials.apiKey.
    const Rejection rejections[] = {
        {Json::object(),
         "invalid args `credentials` for command `credentials_save`: command credentials_save "
         "missing required key credentials"},
        {{{"credentials", "x"}},
         "invalid args `credentials` for command `credentials_save`: expected an object"},
        {{{"credentials", {{"apiUrl", "u"}, {"apiKey", "k"}}}},
         "invalid args `credentials.handle` for command `credentials_save`: command credentials_save missing "
         "required key credentials.handle"},
        {{{"credentials", {{"apiUrl", "u"}, {"apiKey", 1}, {"handle", "h"}}}},
         "invalid args `credentials.apiKey` for command `credentials_save`: expected a string"},
    };
    for (const auto& r : rejections) {
        auto answer = call("credentials_save", r.args);
        EXPECT_EQ(answer.kind(), bridge::Response::Kind::Rejected) << r.args.dump();
        EXPECT_EQ(answer.text(), r.message);
    }
    // The item was cleared before these calls, so a count of 0 proves that no rejected save stored
    // anything.
    EXPECT_EQ(keyring::count(service, "credentials"), 0);
}

} // namespace
