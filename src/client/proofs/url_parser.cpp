/*
 * Parses an http or https address in the way browsers do and writes it back in a normalised form.
 * parse_url() cleans the input, then walks it once from left to right: scheme, user info, port,
 * host, path, query and fragment. The host goes through percent-decoding, IDNA and numeric IPv4
 * handling, while the other text parts are percent-encoded by the rules of their EncodeSet. A
 * failing step yields no URL at all, so callers never see a half-filled one.
 */
#include "client/proofs/url_parser.h"

#include <QByteArray>
#include <QUrl>

#include <cstdint>

namespace wisp::client {

namespace {

enum class EncodeSet { Fragment, Query, Path, Userinfo };

// Control characters and everything beyond printable ASCII are encoded in each set. "%" belongs to
// none of them, so an escape already present, such as "%20", stays as it is and is not encoded
// twice.
bool in_set(char32_t c, EncodeSet set) {
    if (c < 0x20 || c > 0x7E)
        return true;
    switch (set) {
    case EncodeSet::Fragment:
        return c == ' ' || c == '"' || c == '<' || c == '>' || c == '`';
    case EncodeSet::Query: // the query set of special schemes, with the apostrophe
        return c == ' ' || c == '"' || c == '#' || c == '<' || c == '>' || c == '\'';
    case EncodeSet::Userinfo:
        if (c == '/' || c == ':' || c == ';' || c == '=' || c == '@' || (c >= '[' && c <= '^') || c == '|')
            return true;
        // User info needs the path characters escaped as well as its own, so it continues into
        // that case.
        [[fallthrough]];
    case EncodeSet::Path:
        return c == ' ' || c == '"' || c == '#' || c == '<' || c == '>' || c == '?' || c == '`' || c == '{' ||
               c == '}';
    }
    return false;
}

// Appends `c`, UTF-8 percent-encoded when it is in `set`.
void append_encoded(QString& out, char32_t c, EncodeSet set) {
    if (!in_set(c, set)) {
        // What in_set() lets through is printable ASCII, so narrowing it to one UTF-16 unit loses
        // nothing.
        out += QChar(char16_t(c));
        return;
    }
    static constexpr char kHex[] = "0123456789ABCDEF";
    unsigned char bytes[4];
    int n;
    if (c < 0x80) {
        bytes[0] = static_cast<unsigned char>(c);
        n = 1;
    } else if (c < 0x800) {
        // U+00E9 gives 0xC0 | 3 = C3 here and 0x80 | 0x29 = A9 below, so it is written as
        // "%C3%A9".
        bytes[0] = static_cast<unsigned char>(0xC0 | (c >> 6));
        bytes[1] = static_cast<unsigned char>(0x80 | (c & 0x3F));
        n = 2;
    } else if (c < 0x10000) {
        bytes[0] = static_cast<unsigned char>(0xE0 | (c >> 12));
        bytes[1] = static_cast<unsigned char>(0x80 | ((c >> 6) & 0x3F));
        bytes[2] = static_cast<unsigned char>(0x80 | (c & 0x3F));
        n = 3;
    } else {
        bytes[0] = static_cast<unsigned char>(0xF0 | (c >> 18));
        bytes[1] = static_cast<unsigned char>(0x80 | ((c >> 12) & 0x3F));
        bytes[2] = static_cast<unsigned char>(0x80 | ((c >> 6) & 0x3F));
        bytes[3] = static_cast<unsigned char>(0x80 | (c & 0x3F));
        n = 4;
    }
    for (int i = 0; i < n; ++i) {
        out += u'%';
        out += QChar(char16_t(kHex[bytes[i] >> 4]));
        out += QChar(char16_t(kHex[bytes[i] & 0xF]));
    }
}

// Code point at `i` (advancing it); a lone surrogate reads as U+FFFD, as a browser sees it.
char32_t next_code_point(QStringView s, qsizetype& i) {
    // Moves i by one unit, or by two for a surrogate pair. The caller must make sure that i is
    // inside the text.
    const char16_t c = s[i++].unicode();
    if (QChar::isHighSurrogate(c) && i < s.size() && QChar::isLowSurrogate(s[i].unicode()))
        return QChar::surrogateToUcs4(c, s[i++].unicode());
    if (QChar::isSurrogate(c))
        return 0xFFFD;
    return c;
}

QString encode(QStringView s, EncodeSet set) {
    QString out;
    out.reserve(s.size());
    for (qsizetype i = 0; i < s.size();)
        append_encoded(out, next_code_point(s, i), set);
    return out;
}

// The escaped spelling counts as a dot too. The path is compared after encoding, which leaves
// "%2e" untouched.
bool is_single_dot(QStringView s) {
    return s == u"." || s.compare(u"%2e", Qt::CaseInsensitive) == 0;
}

bool is_double_dot(QStringView s) {
    return s == u".." || s.compare(u".%2e", Qt::CaseInsensitive) == 0 ||
           s.compare(u"%2e.", Qt::CaseInsensitive) == 0 || s.compare(u"%2e%2e", Qt::CaseInsensitive) == 0;
}

// Characters that may not stand in a host. They are looked for after percent-decoding, so "%2F" in
// a host is refused as the "/" it stands for.
bool forbidden_domain_char(char16_t c) {
    switch (c) {
    case u' ':
    case u'#':
    case u'%':
    case u'/':
    case u':':
    case u'<':
    case u'>':
    case u'?':
    case u'@':
    case u'[':
    case u'\\':
    case u']':
    case u'^':
    case u'|':
        return true;
    default:
        return c < 0x20 || c == 0x7F;
    }
}

// One part of a numeric host: decimal, 0x-hex or 0-octal. Absent when it is not a number.
std::optional<std::uint64_t> ipv4_number(QStringView s) {
    if (s.isEmpty())
        return std::nullopt;
    int radix = 10;
    if (s.size() >= 2 && s[0] == u'0' && (s[1] == u'x' || s[1] == u'X')) {
        radix = 16;
        s = s.sliced(2);
    } else if (s.size() >= 2 && s[0] == u'0') {
        // Needs at least two characters, so a plain "0" stays decimal. "010" is octal and gives 8,
        // "09" is no number, and "0x" without digits gives 0.
        radix = 8;
        s = s.sliced(1);
    }
    std::uint64_t value = 0;
    for (QChar ch : s) {
        const char16_t c = ch.unicode();
        int digit;
        if (c >= u'0' && c <= u'9')
            digit = c - u'0';
        else if (c >= u'a' && c <= u'f')
            digit = c - u'a' + 10;
        else if (c >= u'A' && c <= u'F')
            digit = c - u'A' + 10;
        else
            return std::nullopt;
        if (digit >= radix)
            return std::nullopt;
        // Saturate: anything this large fails the range checks anyway.
        value = value > (std::uint64_t(1) << 40) ? value : value * radix + digit;
    }
    return value;
}

// Decides by the last part alone, ignoring one trailing dot. "example.1" therefore counts as
// numeric and is then refused by parse_ipv4(), not kept as a name.
bool ends_in_number(QStringView host) {
    auto parts = host.split(u'.');
    if (parts.back().isEmpty()) {
        if (parts.size() == 1)
            return false;
        parts.pop_back();
    }
    return ipv4_number(parts.back()).has_value();
}

// Absent on failure.
std::optional<QString> parse_ipv4(QStringView host) {
    auto parts = host.split(u'.');
    if (parts.back().isEmpty() && parts.size() > 1)
        parts.pop_back();
    if (parts.size() > 4)
        return std::nullopt;
    std::uint64_t numbers[4] = {};
    const qsizetype count = parts.size();
    for (qsizetype i = 0; i < count; ++i) {
        const auto n = ipv4_number(parts[i]);
        // Each part before the last stands for one byte. An empty part, as in "1..2", is no number
        // and fails here too.
        if (!n || (i < count - 1 && *n > 255))
            return std::nullopt;
        numbers[i] = *n;
    }
    // The last part fills the bytes that are left, so its bound depends on the count: below 2^8
    // with four parts, 2^24 with two and 2^32 with one.
    if (numbers[count - 1] >= (std::uint64_t(1) << (8 * (5 - count))))
        return std::nullopt;
    std::uint64_t address = numbers[count - 1];
    for (qsizetype i = 0; i < count - 1; ++i)
        address += numbers[i] << (8 * (3 - i));
    return QStringLiteral("%1.%2.%3.%4")
        .arg((address >> 24) & 0xFF)
        .arg((address >> 16) & 0xFF)
        .arg((address >> 8) & 0xFF)
        .arg(address & 0xFF);
}

std::optional<QString> domain_to_ascii(const QString& domain) {
    bool ascii = true;
    for (QChar ch : domain)
        ascii = ascii && ch.unicode() < 0x80;
    // A label in ACE form is plain ASCII but still has to pass IDNA processing, so it is tracked
    // apart from the ASCII test.
    bool punycode = false;
    for (QStringView label : QStringView(domain).split(u'.'))
        punycode = punycode || label.startsWith(u"xn--", Qt::CaseInsensitive);
    // Plain ASCII names only need lower case; the rest goes through IDNA processing.
    QString out = ascii && !punycode ? domain.toLower() : QUrl::toAce(domain);
    if (out.isEmpty())
        return std::nullopt;
    // A label written in ACE form must be what its Unicode name encodes to. One that only decodes
    // by leniency ("xn--bcher-kv") is no valid name, and the address that opens would be another
    // one than the address shown.
    if (punycode &&
        QUrl::toAce(QUrl::fromAce(out.toLatin1(), QUrl::IgnoreIDNWhitelist)).compare(out.toLatin1()) != 0)
        return std::nullopt;
    // Runs on the converted name, because decoding and conversion may both bring in characters
    // that the typed text did not show.
    for (QChar ch : out)
        if (forbidden_domain_char(ch.unicode()))
            return std::nullopt;
    return out;
}

std::optional<QString> parse_host(QStringView input) {
    // Bracketed hosts, the form of IPv6 addresses, are refused along with empty ones.
    if (input.isEmpty() || input.startsWith(u'['))
        return std::nullopt;
    // Escapes are resolved before the other checks: "%65xample.com" is the host "example.com", and
    // "%31.1" is seen as the number "1.1".
    const QString domain = QString::fromUtf8(QByteArray::fromPercentEncoding(input.toUtf8()));
    auto ascii = domain_to_ascii(domain);
    if (!ascii)
        return std::nullopt;
    if (ends_in_number(*ascii))
        return parse_ipv4(*ascii);
    return ascii;
}

bool is_slash(QChar c) {
    return c == u'/' || c == u'\\';
}

} // namespace

QString ParsedUrl::host_with_port() const {
    return port ? host + u':' + QString::number(*port) : host;
}

QString ParsedUrl::serialize() const {
    QString out = scheme + QStringLiteral("://");
    if (has_credentials()) {
        out += username;
        if (!password.isEmpty())
            out += u':' + password;
        out += u'@';
    }
    out += host_with_port() + path;
    // Tests for presence, not for content, so an address that ends in a bare "?" or "#" keeps it.
    if (query)
        out += u'?' + *query;
    if (fragment)
        out += u'#' + *fragment;
    return out;
}

std::optional<ParsedUrl> parse_url(QStringView address) {
    // Leading and trailing controls and spaces go; tabs and line breaks anywhere are ignored.
    qsizetype b = 0, e = address.size();
    while (b < e && address[b].unicode() <= 0x20)
        ++b;
    while (e > b && address[e - 1].unicode() <= 0x20)
        --e;
    QString s;
    s.reserve(e - b);
    for (qsizetype i = b; i < e; ++i) {
        const QChar c = address[i];
        if (c != u'\t' && c != u'\n' && c != u'\r')
            s += c;
    }

    const qsizetype colon = s.indexOf(u':');
    // An address without a scheme is refused, since there is no base address to resolve it
    // against.
    if (colon <= 0)
        return std::nullopt;
    ParsedUrl url;
    url.scheme = s.first(colon).toLower();
    if (url.scheme != u"https" && url.scheme != u"http")
        return std::nullopt;
    const int default_port = url.scheme == u"https" ? 443 : 80;

    const qsizetype n = s.size();
    qsizetype pos = colon + 1;
    while (pos < n && is_slash(s[pos]))
        ++pos;

    qsizetype authority_end = pos;
    while (authority_end < n && !is_slash(s[authority_end]) && s[authority_end] != u'?' &&
           s[authority_end] != u'#')
        ++authority_end;
    QStringView authority = QStringView(s).sliced(pos, authority_end - pos);

    // The last "@" separates the user info from the host. Earlier ones belong to the user info and
    // are encoded: "a@b@host" has the user name "a%40b".
    if (const qsizetype at = authority.lastIndexOf(u'@'); at >= 0) {
        const QStringView userinfo = authority.first(at);
        const qsizetype split = userinfo.indexOf(u':');
        url.username = encode(split < 0 ? userinfo : userinfo.first(split), EncodeSet::Userinfo);
        if (split >= 0)
            url.password = encode(userinfo.sliced(split + 1), EncodeSet::Userinfo);
        authority = authority.sliced(at + 1);
    }

    QStringView host_part = authority;
    if (const qsizetype port_colon = authority.indexOf(u':'); port_colon >= 0) {
        host_part = authority.first(port_colon);
        const QStringView port_text = authority.sliced(port_colon + 1);
        // A colon with nothing after it is allowed and means the default port.
        if (!port_text.isEmpty()) {
            int port = 0;
            for (QChar c : port_text) {
                if (c < u'0' || c > u'9')
                    return std::nullopt;
                port = port * 10 + (c.unicode() - u'0');
                // Checked after each digit, so a long run of digits is refused before the int can
                // overflow.
                if (port > 65535)
                    return std::nullopt;
            }
            if (port != default_port)
                url.port = port;
        }
    }
    auto host = parse_host(host_part);
    if (!host)
        return std::nullopt;
    url.host = *host;

    pos = authority_end;
    // The leading slash is skipped because the join below puts it back.
    if (pos < n && is_slash(s[pos]))
        ++pos;
    QStringList segments;
    QString buffer;
    for (;; ++pos) {
        const bool at_end = pos >= n || s[pos] == u'?' || s[pos] == u'#';
        if (at_end || is_slash(s[pos])) {
            // ".." drops the segment before it, or nothing at the root: "/a/b/../c" becomes
            // "/a/c". At the end of the path an empty segment is added to keep the trailing slash,
            // so "/a/b/.." becomes "/a/".
            if (is_double_dot(buffer)) {
                if (!segments.isEmpty())
                    segments.pop_back();
                if (at_end)
                    segments.append(QString());
            } else if (is_single_dot(buffer)) {
                if (at_end)
                    segments.append(QString());
            } else {
                // Also runs for an empty buffer, which is how a bare host gets the path "/" and
                // how doubled slashes are kept.
                segments.append(buffer);
            }
            buffer.clear();
            if (at_end)
                break;
            continue;
        }
        qsizetype i = pos;
        append_encoded(buffer, next_code_point(s, i), EncodeSet::Path);
        // A surrogate pair takes two units. Stepping back by one lets the loop's own ++pos land
        // right after the code point.
        pos = i - 1;
    }
    url.path = u'/' + segments.join(u'/');

    // The path loop stopped at "?", "#" or the end. The query runs to the first "#", and a "?"
    // after that belongs to the fragment.
    if (pos < n && s[pos] == u'?') {
        qsizetype end = s.indexOf(u'#', pos);
        if (end < 0)
            end = n;
        url.query = encode(QStringView(s).sliced(pos + 1, end - pos - 1), EncodeSet::Query);
        pos = end;
    }
    if (pos < n && s[pos] == u'#')
        url.fragment = encode(QStringView(s).sliced(pos + 1), EncodeSet::Fragment);
    return url;
}

} // namespace wisp::client
