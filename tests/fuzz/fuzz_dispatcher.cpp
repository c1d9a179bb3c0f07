// The command table with any command name and any JSON arguments (and sometimes a raw body with
// headers): every call answers a value, bytes, an error or a rejection, never a crash. The store
// runs for real, on a private home directory.
#include "bridge/dispatcher.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

using namespace wisp;

namespace {

const bridge::Dispatcher* table = nullptr;
std::vector<std::string> names;

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // A home of its own (in memory where possible), and no session bus: the keychain commands
    // fail at once instead of starting one.
    const char* base = std::filesystem::is_directory("/dev/shm") ? "/dev/shm" : "/tmp";
    std::string home = std::string(base) + "/wisp-fuzz-dispatcher-XXXXXX";
    if (!::mkdtemp(home.data()))
        std::abort();
    ::setenv("WISP_HOME_DIR", home.c_str(), 1);
    // The login item goes under the same home, never the user's own configuration.
    ::setenv("HOME", home.c_str(), 1);
    ::setenv("XDG_CONFIG_HOME", (home + "/config").c_str(), 1);
    ::setenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/wisp-fuzz", 1);
    ::setenv("WISP_KEYCHAIN_SERVICE", "wisp-fuzz-dispatcher", 1);
    static const bridge::Dispatcher dispatcher = bridge::make_core_dispatcher();
    table = &dispatcher;
    for (const auto& name : dispatcher.names()) {
        // Removal and the export take any path; what removal may reach is the proof-path
        // target's to fuzz, with a guard that keeps it inside a sandbox.
        if (name != "proof_file_remove" && name != "export_write")
            names.push_back(name);
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2)
        return 0;
    const std::string input(reinterpret_cast<const char*>(data) + 2, size - 2);
    bridge::Request request;
    // The first byte picks a known command most of the time, else the name is the input's first line.
    std::string rest = input;
    if (data[0] < 224) {
        request.command = names[data[0] % names.size()];
    } else {
        const auto line = input.find('\n');
        request.command = input.substr(0, line);
        rest = line == std::string::npos ? std::string() : input.substr(line + 1);
    }
    if (request.command == "proof_file_remove" || request.command == "export_write")
        return 0;
    if (data[1] & 1) {
        request.body = rest;
        request.headers = {{"x-file-name", rest.substr(0, rest.size() / 2)}, {"x-unique", rest.substr(0, 8)}};
    } else {
        request.args = Json::parse(rest, nullptr, false);
        if (request.args.is_discarded())
            request.args = Json::object();
    }
    request.window = data[1] & 2 ? "main" : "quick";
    const bridge::Response response = table->dispatch(request);
    if (response.kind() == bridge::Response::Kind::Value)
        (void)response.json().dump(-1, ' ', false, Json::error_handler_t::replace);
    return 0;
}
