// Runs without any D-Bus session, and again on a bus that has no Secret Service: every keychain
// operation must fail at once with a clear message, never answer "signed out", and never start a bus
// of its own.
#include "store/credentials.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

using namespace wisp;

namespace {

void expect_all_fail_with(const std::string& prefix) {
    auto loaded = credentials::load();
    ASSERT_FALSE(loaded.ok()) << "load must not answer signed out";
    EXPECT_EQ(loaded.error().rfind(prefix, 0), 0u) << loaded.error();
    auto saved = credentials::save({"u", "k", "h"});
    ASSERT_FALSE(saved.ok());
    EXPECT_EQ(saved.error().rfind(prefix, 0), 0u) << saved.error();
    auto cleared = credentials::clear();
    ASSERT_FALSE(cleared.ok());
    EXPECT_EQ(cleared.error().rfind(prefix, 0), 0u) << cleared.error();
}

TEST(NoSecretService, BusWithoutProvider) {
    if (!std::getenv("WISP_TEST_BARE_BUS"))
        GTEST_SKIP() << "runs on the bare bus only";
    expect_all_fail_with("The Secret Service is not available: ");
}

TEST(NoSecretService, BusAddressLeadingNowhere) {
    setenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/wisp-test/bus", 1);
    expect_all_fail_with("The Secret Service is not available: ");
}

TEST(NoSecretService, NoBusAtAllIsNotAutolaunched) {
    const auto runtime = std::filesystem::temp_directory_path() / ("wisp-nobus-" + std::to_string(getpid()));
    std::filesystem::create_directories(runtime);
    unsetenv("DBUS_SESSION_BUS_ADDRESS");
    setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
    setenv("DISPLAY", ":0", 1); // would invite dbus-launch's X11 autolaunch
    expect_all_fail_with("The Secret Service is not available: no D-Bus session bus is running.");
    std::filesystem::remove_all(runtime);
}

} // namespace
