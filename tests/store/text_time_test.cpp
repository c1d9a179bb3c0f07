#include "store/now_iso.h"
#include "store/proof_files.h"
#include "store/text.h"

#include <gtest/gtest.h>

#include <regex>

using namespace wisp;

TEST(NowIso, FormatsSecondsAsUtcTimeStamps) {
    struct Case {
        std::int64_t seconds;
        const char* expected;
    };
    const Case cases[] = {
        {0, "1970-01-01T00:00:00.000Z"},
        {-1, "1970-01-01T00:00:00.000Z"}, // a clock before 1970 counts as 1970
        {-86400LL * 365 * 10, "1970-01-01T00:00:00.000Z"},
        {951782400, "2000-02-29T00:00:00.000Z"},  // leap day of a year divisible by 400
        {4107456000, "2100-02-28T00:00:00.000Z"}, // 2100 is not a leap year: no 29 February
        {4107542400, "2100-03-01T00:00:00.000Z"},
        {1709251199, "2024-02-29T23:59:59.000Z"},
        {1735689599, "2024-12-31T23:59:59.000Z"},
        {253402300799, "9999-12-31T23:59:59.000Z"},
        {253402300800, "10000-01-01T00:00:00.000Z"}, // the year keeps growing past four digits
    };
    for (const auto& c : cases)
        EXPECT_EQ(iso_from_unix_seconds(c.seconds), c.expected) << c.seconds;

    const std::string now = now_iso();
    EXPECT_EQ(now.size(), 24u);
    EXPECT_TRUE(std::regex_match(now, std::regex(R"(20\d\d-\d\d-\d\dT\d\d:\d\d:\d\d\.000Z)"))) << now;
}

TEST(Text, TrimsUnicodeWhiteSpaceAtBothEndsOnly) {
    struct Case {
        const char* in;
        const char* out;
    };
    const Case cases[] = {
        {"  shipped it \t\n", "shipped it"},
        {"\r\n\v\f", ""},
        {"", ""},
        {"a  b", "a  b"},
        {"\u00a0\u3000text\u2003\u202f", "text"}, // no-break, ideographic, em and narrow spaces
        {"\u200btext", "\u200btext"},             // a zero-width space is not white space
        {" caf\u00e9 ", "caf\u00e9"},
        {" \xff ", "\xff"}, // an invalid byte is kept as text
    };
    for (const auto& c : cases)
        EXPECT_EQ(text::trim(c.in), c.out) << '"' << c.in << '"';
}

TEST(Text, ReplacesEachInvalidSequenceWithOneReplacementCharacter) {
    struct Case {
        std::string in;
        std::string out;
    };
    const Case cases[] = {
        {"plain", "plain"},
        {"r\xc3\xa9sum\xc3\xa9", "r\xc3\xa9sum\xc3\xa9"},
        {"a\xff"
         "b",
         "a\uFFFDb"},
        {"\xe9t\xe9", "\uFFFDt\uFFFD"}, // Latin-1 bytes
        {"\xe2\x82", "\uFFFD"},         // a truncated sequence counts once
        {"\xe2\x82"
         "x",
         "\uFFFDx"},
        {"\xc0\xaf", "\uFFFD\uFFFD"},           // overlong form: both bytes are invalid
        {"\xed\xa0\x80", "\uFFFD\uFFFD\uFFFD"}, // a surrogate
        {"\xf0\x9f\x98\x80", "\xf0\x9f\x98\x80"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(text::utf8_lossy(c.in), c.out) << c.in;
        EXPECT_EQ(text::is_valid_utf8(c.in), c.in == c.out) << c.in;
    }
}

TEST(ProofFileNames, SafeNamesKeepOnlyPlainCharacters) {
    struct Case {
        std::string in;
        std::string out;
    };
    const Case cases[] = {
        {"Q3 report (final).pdf", "Q3_report__final_.pdf"},
        {".env", "env"},
        {"...", "file"},
        {"", "file"},
        {"..hidden..tar.gz", "hidden..tar.gz"},
        {"-dash-", "-dash-"},
        {"r\u00e9sum\u00e9.pdf", "r_sum_.pdf"},
        {"\u65e5\u672c.txt", "__.txt"}, // one "_" per character, whatever its size
        {"\xff\xfe.bin", "__.bin"},     // each invalid byte is one character
        {"../../etc/passwd", "_.._etc_passwd"},
        {"a\\b:c", "a_b_c"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(proof_files::safe_name(c.in), c.out) << c.in;

    EXPECT_EQ(proof_files::safe_unique("0b7e9c1a-3f2d-4c5b-8a9e-1d2c3b4a5f60"),
              "0b7e9c1a-3f2d-4c5b-8a9e-1d2c3b4a5f60");
    EXPECT_EQ(proof_files::safe_unique("../x/y.z"), "___x_y_z");
}

TEST(ProofFileNames, PercentDecodingTakesOnlyTwoHexDigits) {
    struct Case {
        std::string in;
        std::string out;
    };
    const Case cases[] = {
        {"Q3%20report", "Q3 report"},
        {"%c3%A9", "\xc3\xa9"},
        {"100%", "100%"},
        {"100%2", "100%2"},
        {"%zz%4", "%zz%4"},
        {"%%41", "%A"},
        {"%+F", "%+F"},
        {"%2541", "%41"}, // decoded once only
    };
    for (const auto& c : cases)
        EXPECT_EQ(proof_files::percent_decode(c.in), c.out) << c.in;
}
