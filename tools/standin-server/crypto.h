#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace standin {

// Lower-case hex SHA-256 of the bytes. API keys and device codes are stored only in this form.
std::string sha256_hex(std::string_view bytes);

// Lower-case hex text of `bytes` bytes from the system's secure random source.
std::string random_hex(std::size_t bytes);

// Random text of `length` characters drawn from `alphabet`.
std::string random_from(std::string_view alphabet, std::size_t length);

} // namespace standin
