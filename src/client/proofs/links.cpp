/*
 * Finds web addresses in free text and turns them into links with a canonical address and a short
 * label. link_candidates() cuts out the raw runs, parse_url() takes one apart, and
 * github_from_url() recognises pull requests and commits before parse_link() falls back to a plain
 * https link. find_link() records the exact piece it matched, which text_without_link() later
 * needs to take the link out of the same text.
 */
#include "client/proofs/links.h"
#include "client/texts.h"

#include "client/proofs/url_parser.h"

#include <QUrl>

namespace wisp::client {

namespace {

bool is_space(char16_t c) {
    // The Unicode white-space class as JavaScript's \s knows it.
    switch (c) {
    case u'\t':
    case u'\n':
    case 0x0B:
    case 0x0C:
    case u'\r':
    case u' ':
    case 0x00A0:
    case 0x1680:
    case 0x2028:
    case 0x2029:
    case 0x202F:
    case 0x205F:
    case 0x3000:
    case 0xFEFF:
        return true;
    default:
        return c >= 0x2000 && c <= 0x200A;
    }
}

bool ends_candidate(char16_t c) {
    return is_space(c) || c == u'<' || c == u'>' || c == u'"' || c == u'\'' || c == u'(' || c == u')';
}

bool is_trailing_punctuation(char16_t c) {
    return c == u'.' || c == u',' || c == u';' || c == u':' || c == u'!' || c == u'?';
}

char16_t lower_ascii(char16_t c) {
    return (c >= u'A' && c <= u'Z') ? char16_t(c + 32) : c;
}

// Length of "http://" or "https://" at `at`, any case; 0 when neither starts there.
qsizetype scheme_prefix(QStringView text, qsizetype at) {
    static constexpr char16_t kHttp[] = u"http";
    const qsizetype n = text.size();
    if (n - at < 7)
        return 0;
    for (int i = 0; i < 4; ++i)
        if (lower_ascii(text[at + i].unicode()) != kHttp[i])
            return 0;
    qsizetype p = at + 4;
    if (lower_ascii(text[p].unicode()) == u's')
        ++p;
    if (n - p < 3 || text[p] != u':' || text[p + 1] != u'/' || text[p + 2] != u'/')
        return 0;
    return p + 3 - at;
}

// Accepts 1 to 100 ASCII letters, digits, "_", "." or "-". The path arrives percent-encoded, so a
// name with another character contains "%" and fails here.
bool valid_name(QStringView s) {
    if (s.isEmpty() || s.size() > 100)
        return false;
    for (QChar ch : s) {
        const char16_t c = ch.unicode();
        const bool ok = (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') ||
                        c == u'_' || c == u'.' || c == u'-';
        if (!ok)
            return false;
    }
    return true;
}

// Checks that the length lies within min and max, both included, and that the text is all decimal
// digits, or hex digits of either case when hex is set.
bool all_of(QStringView s, qsizetype min, qsizetype max, bool hex) {
    if (s.size() < min || s.size() > max)
        return false;
    for (QChar ch : s) {
        const char16_t c = ch.unicode();
        const bool digit = c >= u'0' && c <= u'9';
        const bool hex_letter = (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
        if (!digit && !(hex && hex_letter))
            return false;
    }
    return true;
}

std::optional<GitHubLink> github_from_url(const ParsedUrl& url) {
    // The parser drops the default port, so an explicit ":443" still passes while another port is
    // refused.
    if (url.scheme != u"https" || url.port.has_value())
        return std::nullopt;
    if (url.host != u"github.com" && url.host != u"www.github.com")
        return std::nullopt;
    QStringView pieces[4];
    int count = 0;
    // Only the first four non-empty pieces count. "/octo/app/pull/12/files" therefore gives the
    // same link as "/octo/app/pull/12", and the query and fragment are left out of the rebuilt
    // address.
    for (QStringView piece : QStringView(url.path).split(u'/', Qt::SkipEmptyParts)) {
        pieces[count++] = piece;
        if (count == 4)
            break;
    }
    if (count < 4 || !valid_name(pieces[0]) || !valid_name(pieces[1]))
        return std::nullopt;
    GitHubLink link;
    link.owner = pieces[0].toString();
    link.repo = pieces[1].toString();
    const QString base = QStringLiteral("https://github.com/") + link.owner + u'/' + link.repo;
    if (pieces[2] == u"pull" && all_of(pieces[3], 1, 9, false)) {
        link.kind = LinkKind::Pull;
        link.ref = pieces[3].toString();
        link.url = base + QStringLiteral("/pull/") + link.ref;
        return link;
    }
    // Abbreviated hashes from 7 digits up to the full 40 are taken. Lower-casing the hash makes
    // spellings that differ only in its case give equal refs.
    if (pieces[2] == u"commit" && all_of(pieces[3], 7, 40, true)) {
        link.kind = LinkKind::Commit;
        link.ref = pieces[3].toString().toLower();
        link.url = base + QStringLiteral("/commit/") + link.ref;
        return link;
    }
    return std::nullopt;
}

RecognisedLink from_github(const GitHubLink& gh) {
    return {gh.url, github_label(gh), gh.kind, {}};
}

} // namespace

QString link_kind_text(LinkKind kind) {
    switch (kind) {
    case LinkKind::Pull:
        return QStringLiteral("pull");
    case LinkKind::Commit:
        return QStringLiteral("commit");
    case LinkKind::Link:
        break;
    }
    return QStringLiteral("link");
}

std::vector<QStringView> link_candidates(QStringView text) {
    std::vector<QStringView> out;
    // An address that crosses the limit is cut there, and its shortened form is still a candidate.
    text = text.first(std::min(text.size(), links::kScanLimit));
    const qsizetype n = text.size();
    qsizetype i = 0;
    while (i < n) {
        const char16_t c = text[i].unicode();
        if (c != u'h' && c != u'H') {
            ++i;
            continue;
        }
        const qsizetype prefix = scheme_prefix(text, i);
        if (prefix == 0) {
            ++i;
            continue;
        }
        qsizetype end = i + prefix;
        while (end < n && !ends_candidate(text[end].unicode()))
            ++end;
        if (end == i + prefix) { // nothing after the scheme
            i = end;
            continue;
        }
        out.push_back(text.sliced(i, end - i));
        i = end;
    }
    return out;
}

std::optional<GitHubLink> parse_github_link(QStringView address) {
    const auto url = parse_url(address);
    if (!url)
        return std::nullopt;
    return github_from_url(*url);
}

QString github_label(const GitHubLink& link) {
    const QString base = link.owner + u'/' + link.repo;
    if (link.kind == LinkKind::Commit)
        return base + u'@' + link.ref.left(7);
    return base + u'#' + link.ref;
}

std::optional<RecognisedLink> parse_link(QStringView address) {
    const auto url = parse_url(address);
    if (!url)
        return std::nullopt;
    if (auto gh = github_from_url(*url))
        return from_github(*gh);
    // Candidates may be http, but a usable link must be https. The dot requirement refuses hosts
    // such as "localhost".
    if (url->scheme != u"https" || url->has_credentials() || !url->host.contains(u'.'))
        return std::nullopt;
    QString host = url->host_with_port();
    if (host.startsWith(u"www."))
        host.remove(0, 4);
    QString label = url->path == u"/" ? host : host + url->path;
    // The dots count towards the limit: 45 units of the label and "..." make 48.
    if (label.size() > links::kLabelLimit)
        label = label.left(links::kLabelLimit - 3) + QStringLiteral("...");
    return RecognisedLink{url->serialize(), label, LinkKind::Link, {}};
}

std::optional<RecognisedLink> find_link(QStringView text) {
    for (QStringView candidate : link_candidates(text)) {
        while (!candidate.isEmpty() && is_trailing_punctuation(candidate.back().unicode()))
            candidate.chop(1);
        if (auto link = parse_link(candidate)) {
            // The chopped form is stored, so the punctuation stays behind in the text when the
            // link is taken out.
            link->matched = candidate.toString();
            return link;
        }
    }
    return std::nullopt;
}

std::optional<GitHubLink> find_github_link(QStringView text) {
    for (QStringView candidate : link_candidates(text))
        if (auto link = parse_github_link(candidate))
            return link;
    return std::nullopt;
}

QString text_without_link(QStringView text, const RecognisedLink& link) {
    QString s = text.toString();
    // Replaces the first occurrence with a space, so the words on either side do not run together.
    // An empty match would be found at 0 and insert a stray space, hence the check.
    if (const qsizetype at = s.indexOf(link.matched); !link.matched.isEmpty() && at >= 0)
        s.replace(at, link.matched.size(), QStringLiteral(" "));

    // One pass: white-space runs become one space, dropped before punctuation.
    QString out;
    out.reserve(s.size());
    bool pending_space = false;
    for (QChar ch : s) {
        const char16_t c = ch.unicode();
        if (is_space(c)) {
            pending_space = true;
            continue;
        }
        if (pending_space && !is_trailing_punctuation(c))
            out += u' ';
        pending_space = false;
        out += ch;
    }
    if (pending_space)
        out += u' ';

    // Separators that led up to the link are trimmed at both ends, so "Fixed login - " ends as
    // "Fixed login". A full stop, "!" or "?" is kept.
    auto trimmable = [](QChar ch) {
        const char16_t c = ch.unicode();
        return is_space(c) || c == u'-' || c == u':' || c == u',' || c == u';';
    };
    qsizetype begin = 0, end = out.size();
    while (begin < end && trimmable(out[begin]))
        ++begin;
    while (end > begin && trimmable(out[end - 1]))
        --end;
    out = out.sliced(begin, end - begin);
    if (out.isEmpty())
        return ui_text(composer_texts_of_actions::kLinked).arg(link.label);
    return out;
}

} // namespace wisp::client
