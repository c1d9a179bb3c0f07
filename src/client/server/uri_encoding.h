#pragma once

#include <string>
#include <string_view>

namespace wisp::client {

// UTF-8 percent-encoding of every byte except A-Z a-z 0-9 - _ . ! ~ * ' ( ), as a URI component.
std::string encode_uri_component(std::string_view text);

} // namespace wisp::client
