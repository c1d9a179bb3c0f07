// Runs on its own private keyring (tests/support/with-keyring) with no display, so the keyring's
// password prompt cannot appear and the collection stays locked.
#include "keyring_test_support.h"
#include "store/credentials.h"

#include <gtest/gtest.h>

#include <cstdlib>

using namespace wisp;

TEST(LockedKeychain, IsAnErrorNeverSignedOut) {
    setenv("WISP_KEYCHAIN_SERVICE", "wisp-test.locked", 1);
    ASSERT_TRUE(credentials::save({"http://127.0.0.1:8787", "wk_1", "ada"}).ok());
    ASSERT_TRUE(keyring::lock_all());

    const std::string locked = "The keychain is locked: unlock it and try again.";
    auto loaded = credentials::load();
    ASSERT_FALSE(loaded.ok());
    EXPECT_EQ(loaded.error(), locked);

    auto saved = credentials::save({"http://127.0.0.1:8787", "wk_2", "ada"});
    ASSERT_FALSE(saved.ok());
    EXPECT_EQ(saved.error().rfind("Could not write to the keychain: ", 0), 0u) << saved.error();

    auto cleared = credentials::clear();
    ASSERT_FALSE(cleared.ok());
    EXPECT_EQ(cleared.error().rfind("Could not delete from the keychain: ", 0), 0u) << cleared.error();
    EXPECT_EQ(keyring::count("wisp-test.locked", "credentials"), 1);
}
