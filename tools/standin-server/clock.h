#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace standin {

// Milliseconds since the Unix epoch.
std::int64_t now_ms();

// UTC text in the form YYYY-MM-DDTHH:MM:SS.mmmZ.
std::string iso_from_ms(std::int64_t ms);

// Reads YYYY-MM-DDTHH:MM:SS with optional fraction and a "Z" or "+00:00" zone; nullopt otherwise.
std::optional<std::int64_t> ms_from_iso(const std::string& text);

} // namespace standin
