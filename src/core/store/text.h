#pragma once

#include <string>
#include <string_view>

namespace wisp::text {

bool is_valid_utf8(std::string_view bytes);

// The bytes read as UTF-8, each maximal invalid sequence replaced by one U+FFFD.
std::string utf8_lossy(std::string_view bytes);

// Removes Unicode white space (ASCII blanks and controls \t..\r, NBSP, the em/en spaces, ...) at
// both ends.
std::string trim(std::string_view value);

// Calls `visit(code_point)` for each character of the UTF-8 text, invalid sequences as U+FFFD.
template <typename Visit> void for_each_code_point(std::string_view bytes, Visit&& visit);

// Decodes the character at `pos`: the code point (U+FFFD when invalid) and the bytes it takes.
struct Decoded {
    char32_t code_point;
    std::size_t length;
    bool valid;
};
Decoded decode_at(std::string_view bytes, std::size_t pos);

template <typename Visit> void for_each_code_point(std::string_view bytes, Visit&& visit) {
    for (std::size_t pos = 0; pos < bytes.size();) {
        const Decoded d = decode_at(bytes, pos);
        visit(d.code_point);
        pos += d.length;
    }
}

void append_utf8(std::string& out, char32_t code_point);

// The text case-folded for comparing without regard to case, in any script: Unicode's full case
// folding ("Straße" and "STRASSE" both give "strasse"), with the Turkish dotted capital and dotless
// small i both folded to "i". Invalid sequences become U+FFFD.
std::string case_fold(std::string_view text);

// 0-9 only, whatever the locale.
constexpr bool is_ascii_digit(char c) {
    return c >= '0' && c <= '9';
}

} // namespace wisp::text
