#pragma once

#include <array>
#include <string_view>

// The addresses the windows' network traffic and the browser opener may reach. Plain data, no Qt, so
// the shell's configuration and the services share one copy.
namespace wisp::allow_lists {

// URL patterns: "*" as the port matches any port, "/*" as the path any path, and "*." at the start
// of a host any sub-domain. The local entries also cover the stand-in server (http://127.0.0.1:8787)
// that builds without server addresses fall back to.
// clang-format off
inline constexpr std::array<std::string_view, 5> kHttp = {
    "http://localhost:*/*",
    "http://127.0.0.1:*/*",
    "https://*.wispapp.io/*",
    "https://*.wispapp.dev/*",
    "https://*.wisp.app/*",
};
// clang-format on

// Wildcard patterns over the whole address, "*" matching any run of characters.
inline constexpr std::array<std::string_view, 3> kOpener = {
    "https://*",
    "http://localhost:*",
    "http://127.0.0.1:*",
};

} // namespace wisp::allow_lists
