/*
 * Treats byte strings as UTF-8: checks them, repairs them, trims them and folds their case, all
 * through one decoder. decode_at gives a code point, the bytes it took and whether they were
 * valid, and its callers step forward by that length. The length is at least 1 even for broken
 * input, so each loop ends. Nothing here keeps state between calls.
 */
#include "store/text.h"

#include <algorithm>
#include <iterator>

namespace wisp::text {

// The caller must pass pos < bytes.size(), as the lead byte is read unchecked. The lead fixes how
// many bytes follow and gives the top bits; each following byte adds six more. For E2 82 AC, cp
// goes 0x2, 0x82, 0x20AC, and the length is 3.
Decoded decode_at(std::string_view bytes, std::size_t pos) {
    constexpr Decoded invalid_one{U'\uFFFD', 1, false};
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(bytes[i]); };
    const unsigned char lead = byte(pos);
    if (lead < 0x80)
        return {lead, 1, true};

    std::size_t need;
    unsigned char low = 0x80, high = 0xBF; // allowed range of the second byte
    char32_t cp;
    if (lead >= 0xC2 && lead <= 0xDF) {
        need = 1;
        cp = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        need = 2;
        cp = lead & 0x0F;
        if (lead == 0xE0)
            low = 0xA0; // overlong
        if (lead == 0xED)
            high = 0x9F; // surrogates
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        need = 3;
        cp = lead & 0x07;
        if (lead == 0xF0)
            low = 0x90; // overlong
        if (lead == 0xF4)
            high = 0x8F; // above U+10FFFF
    } else {
        // Left over are 0x80 to 0xC1 and 0xF5 to 0xFF, which cannot start a character; one byte is
        // consumed, so the next is tried as a lead.
        return invalid_one;
    }

    // A truncated or broken sequence is replaced as a whole, up to the first byte that cannot
    // continue it (the maximal subpart).
    std::size_t used = 1;
    for (std::size_t i = 0; i < need; ++i) {
        const std::size_t at = pos + 1 + i;
        if (at >= bytes.size())
            return {U'\uFFFD', used, false};
        const unsigned char c = byte(at);
        const unsigned char lo = i == 0 ? low : 0x80;
        const unsigned char hi = i == 0 ? high : 0xBF;
        // The byte that does not fit is left out of the length, so it is decoded afresh: E2 82 41
        // gives one U+FFFD of length 2, then 'A'.
        if (c < lo || c > hi)
            return {U'\uFFFD', used, false};
        cp = (cp << 6) | (c & 0x3F);
        ++used;
    }
    return {cp, used, true};
}

bool is_valid_utf8(std::string_view bytes) {
    for (std::size_t pos = 0; pos < bytes.size();) {
        const Decoded d = decode_at(bytes, pos);
        if (!d.valid)
            return false;
        pos += d.length;
    }
    return true;
}

// Expects a Unicode scalar value; surrogates and values above U+10FFFF are not checked for. U+00DF
// takes the two-byte branch and becomes C3 9F.
void append_utf8(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

std::string utf8_lossy(std::string_view bytes) {
    if (is_valid_utf8(bytes))
        return std::string(bytes);
    std::string out;
    out.reserve(bytes.size() + 8);
    for_each_code_point(bytes, [&](char32_t cp) { append_utf8(out, cp); });
    return out;
}

namespace {

bool is_white_space(char32_t c) {
    switch (c) {
    case 0x09:
    case 0x0A:
    case 0x0B:
    case 0x0C:
    case 0x0D:
    case 0x20:
    case 0x85:
    case 0xA0:
    case 0x1680:
    case 0x2028:
    case 0x2029:
    case 0x202F:
    case 0x205F:
    case 0x3000:
        return true;
    default:
        return c >= 0x2000 && c <= 0x200A;
    }
}

} // namespace

// An invalid sequence counts as content, so trimming stops at it and its bytes are kept as they
// are. All-blank input leaves end equal to begin and gives an empty string.
std::string trim(std::string_view value) {
    std::size_t begin = 0;
    while (begin < value.size()) {
        const Decoded d = decode_at(value, begin);
        if (!d.valid || !is_white_space(d.code_point))
            break;
        begin += d.length;
    }
    // Scan forward and remember where the last non-blank character ended, so that the end is
    // found without decoding backwards.
    std::size_t end = begin;
    for (std::size_t pos = begin; pos < value.size();) {
        const Decoded d = decode_at(value, pos);
        pos += d.length;
        if (!d.valid || !is_white_space(d.code_point))
            end = pos;
    }
    return std::string(value.substr(begin, end - begin));
}

namespace {

struct Folding {
    char32_t from;
    char32_t to[3]; // unused places are 0
};

// Every character above ASCII that folding changes, in code point order.
constexpr Folding kFoldings[] = {
#include "store/case_fold_table.inc"
};

} // namespace

std::string case_fold(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for_each_code_point(text, [&out](char32_t c) {
        if (c < 0x80) {
            out += static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
            return;
        }
        const auto* end = std::end(kFoldings);
        const auto* at = std::lower_bound(std::begin(kFoldings), end, c,
                                          [](const Folding& f, char32_t key) { return f.from < key; });
        // lower_bound gives the first entry not below c, so a character without a folding lands on
        // a neighbour or the end and is copied unchanged.
        if (at == end || at->from != c) {
            append_utf8(out, c);
            return;
        }
        for (char32_t to : at->to) {
            if (to != 0)
                append_utf8(out, to);
        }
    });
    return out;
}

} // namespace wisp::text
