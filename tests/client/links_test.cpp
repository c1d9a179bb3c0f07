/*
 * Pins down how web links are picked out of free text, normalised, labelled and finally removed
 * from that text again. A table drives find_link, the general search; further tests cover its scan
 * limit, the stricter search for GitHub links, the parsing of a single address and the splitting
 * of text into candidates. A found link carries both a normalised url and the exact piece of text
 * it was matched from. The last step takes the link found in a text together with that same text.
 */
#include "client/proofs/links.h"

#include <gtest/gtest.h>

#include <optional>

namespace wisp::client {
namespace {

// Inputs and expectations are UTF-16 literals, as QString uses UTF-16 itself; lengths and special
// characters therefore reach the code unchanged. The pointers refer to literals, which live as
// long as the program.
struct FindCase {
    const char16_t* text;
    // Expected link; url nullptr when none is found.
    const char16_t* url;
    const char16_t* label;
    LinkKind kind;
    // The piece of the input as typed, without normalisation but also without closing punctuation:
    // the full stop after "pull/12." is not part of it.
    const char16_t* matched;
};

// GoogleTest finds this function through the namespace of its argument and uses it to name a case
// in its output, so it has to stay in the same namespace as FindCase. Without it the parameter
// would be printed as raw bytes.
void PrintTo(const FindCase& c, std::ostream* os) {
    *os << QString::fromUtf16(c.text).toStdString();
}

class FindLink : public ::testing::TestWithParam<FindCase> {};

// Runs once for each row of the table below. All four parts of the link are compared, since two
// inputs can share a url and still differ in the matched text.
TEST_P(FindLink, RecognisesTheFirstUsableLink) {
    const FindCase& c = GetParam();
    const auto link = find_link(QString::fromUtf16(c.text));
    if (!c.url) {
        // The message is evaluated only when the check fails, and in that case the link has a
        // value, so the access is valid.
        EXPECT_FALSE(link.has_value()) << link->url.toStdString();
        // The remaining expectations of such a case are null and must not be compared.
        return;
    }
    ASSERT_TRUE(link.has_value());
    EXPECT_EQ(link->url, QString::fromUtf16(c.url));
    EXPECT_EQ(link->label, QString::fromUtf16(c.label));
    EXPECT_EQ(link->kind, c.kind);
    EXPECT_EQ(link->matched, QString::fromUtf16(c.matched));
}

constexpr auto Pull = LinkKind::Pull;
constexpr auto Commit = LinkKind::Commit;
// Also fills the kind column of the cases that expect no link, where it is not looked at.
constexpr auto Link = LinkKind::Link;

INSTANTIATE_TEST_SUITE_P(
    Cases, FindLink,
    ::testing::Values(
        // GitHub pull requests and commits.
        FindCase{u"Fixed login https://github.com/octo/app/pull/12.", u"https://github.com/octo/app/pull/12",
                 u"octo/app#12", Pull, u"https://github.com/octo/app/pull/12"},
        FindCase{u"https://www.github.com/Octo/App/pull/7/files?diff=split",
                 u"https://github.com/Octo/App/pull/7", u"Octo/App#7", Pull,
                 u"https://www.github.com/Octo/App/pull/7/files?diff=split"},
        FindCase{u"see https://github.com/octo/app/commit/1A2B3C4D5E6F",
                 u"https://github.com/octo/app/commit/1a2b3c4d5e6f", u"octo/app@1a2b3c4", Commit,
                 u"https://github.com/octo/app/commit/1A2B3C4D5E6F"},
        FindCase{u"HTTPS://GitHub.COM:443//octo//app/pull/9#top", u"https://github.com/octo/app/pull/9",
                 u"octo/app#9", Pull, u"HTTPS://GitHub.COM:443//octo//app/pull/9#top"},
        FindCase{u"https://me@github.com/octo/app/pull/1", u"https://github.com/octo/app/pull/1",
                 u"octo/app#1", Pull, u"https://me@github.com/octo/app/pull/1"},
        // GitHub addresses that are not pull requests or commits stay ordinary links.
        FindCase{u"https://github.com/octo/app/issues/3", u"https://github.com/octo/app/issues/3",
                 u"github.com/octo/app/issues/3", Link, u"https://github.com/octo/app/issues/3"},
        FindCase{u"https://github.com/octo/app/pull/1234567890",
                 u"https://github.com/octo/app/pull/1234567890", u"github.com/octo/app/pull/1234567890", Link,
                 u"https://github.com/octo/app/pull/1234567890"},
        FindCase{u"https://github.com/octo/app/commit/abc12", u"https://github.com/octo/app/commit/abc12",
                 u"github.com/octo/app/commit/abc12", Link, u"https://github.com/octo/app/commit/abc12"},
        FindCase{u"https://github.com:444/octo/app/pull/1", u"https://github.com:444/octo/app/pull/1",
                 u"github.com:444/octo/app/pull/1", Link, u"https://github.com:444/octo/app/pull/1"},
        FindCase{u"https://github.com/oc~to/app/pull/1", u"https://github.com/oc~to/app/pull/1",
                 u"github.com/oc~to/app/pull/1", Link, u"https://github.com/oc~to/app/pull/1"},
        FindCase{u"https://gist.github.com/octo/app/pull/1", u"https://gist.github.com/octo/app/pull/1",
                 u"gist.github.com/octo/app/pull/1", Link, u"https://gist.github.com/octo/app/pull/1"},
        // Not links at all.
        FindCase{u"http://example.com/x", nullptr, nullptr, Link, nullptr},
        FindCase{u"http://github.com/octo/app/pull/1", nullptr, nullptr, Link, nullptr},
        FindCase{u"https://localhost:8080/x", nullptr, nullptr, Link, nullptr},
        FindCase{u"https://user@example.com/", nullptr, nullptr, Link, nullptr},
        FindCase{u"https://:secret@example.com/", nullptr, nullptr, Link, nullptr},
        FindCase{u"https://example.com:99999/", nullptr, nullptr, Link, nullptr},
        FindCase{u"https://example.com:8a/", nullptr, nullptr, Link, nullptr},
        FindCase{u"https://exa%20mple.com/", nullptr, nullptr, Link, nullptr},
        FindCase{u"https://[::1]/", nullptr, nullptr, Link, nullptr},
        FindCase{u"https://", nullptr, nullptr, Link, nullptr},
        FindCase{u"https://...", nullptr, nullptr, Link, nullptr},
        FindCase{u"no link here", nullptr, nullptr, Link, nullptr},
        FindCase{u"ftp://example.com/a", nullptr, nullptr, Link, nullptr},
        // Candidates: the first usable one wins; brackets and quotes end them.
        FindCase{u"http://a.com then https://localhost then https://b.com/x", u"https://b.com/x", u"b.com/x",
                 Link, u"https://b.com/x"},
        FindCase{u"(see https://example.com/a)", u"https://example.com/a", u"example.com/a", Link,
                 u"https://example.com/a"},
        FindCase{u"<https://example.com/a>\"x\"", u"https://example.com/a", u"example.com/a", Link,
                 u"https://example.com/a"},
        FindCase{u"notes:https://example.com/a", u"https://example.com/a", u"example.com/a", Link,
                 u"https://example.com/a"},
        FindCase{u"Look: https://example.com/a?!...", u"https://example.com/a", u"example.com/a", Link,
                 u"https://example.com/a"},
        FindCase{u"wrap\u00a0https://example.com/b\u3000done", u"https://example.com/b", u"example.com/b",
                 Link, u"https://example.com/b"},
        // Normalisation as a browser writes the address back.
        FindCase{u"HtTpS://WWW.Example.COM", u"https://www.example.com/", u"example.com", Link,
                 u"HtTpS://WWW.Example.COM"},
        FindCase{u"https://example.com:443/a", u"https://example.com/a", u"example.com/a", Link,
                 u"https://example.com:443/a"},
        FindCase{u"https://example.com:8443/a", u"https://example.com:8443/a", u"example.com:8443/a", Link,
                 u"https://example.com:8443/a"},
        FindCase{u"https://example.com/caf\u00e9/{x}", u"https://example.com/caf%C3%A9/%7Bx%7D",
                 u"example.com/caf%C3%A9/%7Bx%7D", Link, u"https://example.com/caf\u00e9/{x}"},
        FindCase{u"https://example.com/a/../b/./c/%2e%2E/d", u"https://example.com/b/d", u"example.com/b/d",
                 Link, u"https://example.com/a/../b/./c/%2e%2E/d"},
        FindCase{u"https://example.com\\a\\b", u"https://example.com/a/b", u"example.com/a/b", Link,
                 u"https://example.com\\a\\b"},
        FindCase{u"https://example.com/p?q=a b", u"https://example.com/p?q=a", u"example.com/p", Link,
                 u"https://example.com/p?q=a"},
        FindCase{u"https://example.com/p?q=\u00e9#fr\u00e9", u"https://example.com/p?q=%C3%A9#fr%C3%A9",
                 u"example.com/p", Link, u"https://example.com/p?q=\u00e9#fr\u00e9"},
        FindCase{u"https://ex%41mple.com/", u"https://example.com/", u"example.com", Link,
                 u"https://ex%41mple.com/"},
        FindCase{u"https://b\u00fccher.de/x", u"https://xn--bcher-kva.de/x", u"xn--bcher-kva.de/x", Link,
                 u"https://b\u00fccher.de/x"},
        FindCase{u"https://fa\u00df.DE", u"https://xn--fa-hia.de/", u"xn--fa-hia.de", Link,
                 u"https://fa\u00df.DE"},
        FindCase{u"https://XN--BCHER-KVA.de/x", u"https://xn--bcher-kva.de/x", u"xn--bcher-kva.de/x", Link,
                 u"https://XN--BCHER-KVA.de/x"},
        FindCase{u"https://xn--bcher-kv.de/x", nullptr, nullptr, Link, nullptr},
        FindCase{u"https://0x7f.1/", u"https://127.0.0.1/", u"127.0.0.1", Link, u"https://0x7f.1/"},
        FindCase{u"https://1.2.3.256/", nullptr, nullptr, Link, nullptr},
        FindCase{u"https://%ff.com/", nullptr, nullptr, Link, nullptr},
        FindCase{u"https://example.com./a", u"https://example.com./a", u"example.com./a", Link,
                 u"https://example.com./a"},
        // Long labels are cut to 45 characters and "...".
        FindCase{u"https://www.example.com/aaaaaaaaaa/bbbbbbbbbb/cccccccccc/dddddddddd?q",
                 u"https://www.example.com/aaaaaaaaaa/bbbbbbbbbb/cccccccccc/dddddddddd?q",
                 u"example.com/aaaaaaaaaa/bbbbbbbbbb/cccccccccc/...", Link,
                 u"https://www.example.com/aaaaaaaaaa/bbbbbbbbbb/cccccccccc/dddddddddd?q"},
        FindCase{u"https://example.com/aaaaaaaaaa/bbbbbbbbbb/cccccccccc/ddd",
                 u"https://example.com/aaaaaaaaaa/bbbbbbbbbb/cccccccccc/ddd",
                 u"example.com/aaaaaaaaaa/bbbbbbbbbb/cccccccccc/ddd", Link,
                 u"https://example.com/aaaaaaaaaa/bbbbbbbbbb/cccccccccc/ddd"}));

TEST(FindLinkLimit, OnlyTheFirst4000CodeUnitsAreScanned) {
    // The link is 20 code units long, so 3980 letters in front of it make it end exactly at 4000;
    // that a letter touches it does not matter. In the second check 3999 letters and a blank use
    // up the 4000, and the link starts just outside.
    const QString link = QStringLiteral("https://example.com/");
    // Ends exactly at the limit: found.
    EXPECT_TRUE(find_link(QString(4000 - link.size(), u'a') + link).has_value());
    // Starts right after the limit: not found.
    EXPECT_FALSE(find_link(QString(3999, u'a') + u' ' + link).has_value());
    // Cut by the limit: only the part inside counts ("https://example.c" does parse).
    const auto cut = find_link(QString(4000 - 17, u' ') + link);
    ASSERT_TRUE(cut.has_value());
    // The closing slash is not in the text; normalisation adds it to an address without a path.
    EXPECT_EQ(cut->url, QStringLiteral("https://example.c/"));
    // Code units, not characters: an emoji counts twice.
    QString emoji;
    // Each of the 2000 emoji is a surrogate pair, so together they fill all 4000 code units.
    // Counted as characters they would take up only half, and the link would be found.
    for (int i = 0; i < 2000; ++i)
        emoji += QString::fromUtf16(u"\U0001F600");
    EXPECT_FALSE(find_link(emoji + u' ' + link).has_value());
}

TEST(FindGitHubLink, TakesCandidatesAsTheyStand) {
    struct Case {
        const char16_t* text;
        const char16_t* url; // nullptr: none
    };
    // Closing punctuation is not trimmed here, unlike in find_link. "12." is therefore no pull
    // request number, and the first case finds nothing. In the third case the full stop belongs to
    // the extra segment after the hash, which is ignored; the example.com candidate before it is
    // passed over, and the hash is put in lower case.
    const Case cases[] = {
        {u"Fixed https://github.com/octo/app/pull/12.", nullptr},
        {u"Fixed https://github.com/octo/app/pull/12 today", u"https://github.com/octo/app/pull/12"},
        {u"https://example.com/x https://github.com/o/r/commit/ABCDEF0/x.",
         u"https://github.com/o/r/commit/abcdef0"},
        {u"https://github.com/octo/app/issues/3", nullptr},
    };
    for (const Case& c : cases) {
        const auto link = find_github_link(QString::fromUtf16(c.text));
        if (!c.url) {
            EXPECT_FALSE(link.has_value()) << QString::fromUtf16(c.text).toStdString();
            continue;
        }
        ASSERT_TRUE(link.has_value()) << QString::fromUtf16(c.text).toStdString();
        EXPECT_EQ(link->url, QString::fromUtf16(c.url));
    }
}

TEST(ParseGitHubLink, SplitsOwnerRepoKindAndRef) {
    const auto pull = parse_github_link(u"https://github.com/my.org/my_repo-2/pull/123456789");
    ASSERT_TRUE(pull.has_value());
    // The fields are owner, repository, kind, reference and normalised url. Dots, hyphens and
    // underscores are allowed in the names. Nine digits are accepted for the number, while the
    // ten-digit one in the table above is treated as an ordinary link.
    EXPECT_EQ(*pull, (GitHubLink{QStringLiteral("my.org"), QStringLiteral("my_repo-2"), LinkKind::Pull,
                                 QStringLiteral("123456789"),
                                 QStringLiteral("https://github.com/my.org/my_repo-2/pull/123456789")}));
    // Forty hex digits are a full SHA-1 hash. The reference keeps all of them in lower case, and
    // just the label shortens them to seven.
    const auto commit =
        parse_github_link(QStringLiteral("https://github.com/o/r/commit/") + QString(40, u'F'));
    ASSERT_TRUE(commit.has_value());
    EXPECT_EQ(commit->ref, QString(40, u'f'));
    EXPECT_EQ(github_label(*commit), QStringLiteral("o/r@fffffff"));

    // One digit more than a full hash is refused, not cut to size.
    EXPECT_FALSE(parse_github_link(QStringLiteral("https://github.com/o/r/commit/") + QString(41, u'f')));
    // The two sides of the length limit for an owner: 101 characters are refused, and 100 are
    // still accepted.
    EXPECT_FALSE(parse_github_link(QStringLiteral("https://github.com/") + QString(101, u'o') +
                                   QStringLiteral("/r/pull/1")));
    EXPECT_TRUE(parse_github_link(QStringLiteral("https://github.com/") + QString(100, u'o') +
                                  QStringLiteral("/r/pull/1")));
    // The number is missing, so there is nothing to refer to.
    EXPECT_FALSE(parse_github_link(u"https://github.com/o/r/pull"));
    // The word "pull" must be in lower case, although scheme and host are accepted in any case.
    EXPECT_FALSE(parse_github_link(u"https://github.com/o/r/Pull/1"));
    EXPECT_FALSE(parse_github_link(u"not a url"));
}

TEST(ParseLink, TakesOneAddressWithoutMatchedText) {
    const auto link = parse_link(u"  https://Example.com/a b\t");
    ASSERT_TRUE(link.has_value());
    EXPECT_EQ(link->url, QStringLiteral("https://example.com/a%20b"));
    // Nothing was searched for in a longer text, so there is no matched piece to report.
    EXPECT_TRUE(link->matched.isEmpty());
    EXPECT_EQ(link_kind_text(LinkKind::Pull), QStringLiteral("pull"));
    EXPECT_EQ(link_kind_text(LinkKind::Commit), QStringLiteral("commit"));
    EXPECT_EQ(link_kind_text(LinkKind::Link), QStringLiteral("link"));
}

TEST(TextWithoutLink, TidiesWhatIsLeft) {
    struct Case {
        const char16_t* text;
        const char16_t* expected;
    };
    const Case cases[] = {
        {u"Fixed login https://github.com/octo/app/pull/12.", u"Fixed login."},
        {u"https://github.com/octo/app/pull/12", u"Linked octo/app#12"},
        {u"  https://example.com/a  ", u"Linked example.com/a"},
        {u"https://example.com/a - fixed it", u"fixed it"},
        {u"Deploy  ,  https://example.com/a done ;", u"Deploy, done"},
        {u"a\u00a0\u00a0https://example.com/a\tb\n\nc", u"a b c"},
        {u"Shipped (https://example.com/a) today !", u"Shipped ( ) today!"},
        {u"--: https://example.com/a :--", u"Linked example.com/a"},
        {u"https://example.com/a and https://example.com/a again", u"and https://example.com/a again"},
    };
    for (const Case& c : cases) {
        const QString text = QString::fromUtf16(c.text);
        // The link is looked up in the very text it is then removed from, and its presence is
        // asserted before it is dereferenced.
        const auto link = find_link(text);
        ASSERT_TRUE(link.has_value()) << text.toStdString();
        EXPECT_EQ(text_without_link(text, *link), QString::fromUtf16(c.expected)) << text.toStdString();
    }
}

TEST(LinkCandidates, AreMaximalRunsInOrder) {
    const QString text =
        QStringLiteral("x HTTP://a.b/c https://d.e,f 'https://g' http:// https://h.i/https://j.k");
    std::vector<QString> got;
    // c is only a view of characters held elsewhere, so it is copied into a QString before it is
    // kept.
    for (QStringView c : link_candidates(text))
        got.push_back(c.toString());
    EXPECT_EQ(got,
              (std::vector<QString>{QStringLiteral("HTTP://a.b/c"), QStringLiteral("https://d.e,f"),
                                    QStringLiteral("https://g"), QStringLiteral("https://h.i/https://j.k")}));
}

} // namespace
} // namespace wisp::client
