// Link recognition and the URL parser with any text. Never a crash or a hang, and the answers hold
// together: a parsed address written back parses to itself; where QUrl accepts it, QUrl reads it
// with the same scheme, host and port (the link the user sees is the one that opens), and where
// QUrl also accepts the original text both agree on scheme and port. A recognised link is a piece of the
// text's first 4000 characters, and its matched text parses to the same link again.
#include "client/proofs/links.h"
#include "client/proofs/url_parser.h"

#include <QRegularExpression>
#include <QUrl>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

using namespace wisp::client;

namespace {

[[noreturn]] void broken(const char* what, const QString& input, const QString& detail) {
    std::fprintf(stderr, "%s\n  input:  %s\n  detail: %s\n", what, input.toUtf8().constData(),
                 detail.toUtf8().constData());
    std::abort();
}

// The port an address leads to: the scheme's own when none is written (the parser drops a written
// default port, QUrl keeps it).
int port_of(const QString& scheme, int written) {
    if (written >= 0)
        return written;
    return scheme == QLatin1String("https") ? 443 : scheme == QLatin1String("http") ? 80 : -1;
}

void check_address(const QString& text) {
    const auto parsed = parse_url(text);
    if (!parsed)
        return;
    const QString written = parsed->serialize();
    const auto again = parse_url(written);
    if (!again || again->serialize() != written)
        broken("a written address does not parse back to itself", text, written);

    // QUrl holds host names to stricter rules (no "+" or "~", say), where the parser follows what
    // browsers take; only addresses both accept are compared.
    const QUrl qurl(written, QUrl::StrictMode);
    if (!qurl.isValid())
        return;
    // QUrl also reads some names that only look numeric ("+0", "0x1") as IPv4 addresses, where the
    // parser, like browsers, keeps them as names: another rule, not a fault.
    static const QRegularExpression dotted(QStringLiteral("^[0-9]+\\.[0-9]+\\.[0-9]+\\.[0-9]+$"));
    if (dotted.match(qurl.host()).hasMatch() && qurl.host() != parsed->host)
        return;
    if (qurl.scheme() != parsed->scheme || qurl.host(QUrl::FullyEncoded).toLower() != parsed->host ||
        port_of(qurl.scheme(), qurl.port(-1)) != port_of(parsed->scheme, parsed->port.value_or(-1)))
        broken("QUrl reads a written address differently", text, written + " / " + qurl.toString());

    // Where QUrl accepts the text as it stands, it agrees on where it leads.
    const QUrl original(text, QUrl::StrictMode);
    if (original.isValid() && !original.host().isEmpty() &&
        (original.scheme() != parsed->scheme ||
         port_of(original.scheme(), original.port(-1)) != port_of(parsed->scheme, parsed->port.value_or(-1))))
        broken("QUrl and the parser disagree on the text", text, original.toString() + " / " + written);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    check_address(text);
    (void)parse_github_link(text);
    (void)find_github_link(text);
    if (const auto link = find_link(text)) {
        const qsizetype at = text.indexOf(link->matched);
        if (link->matched.isEmpty() || at < 0 || at >= links::kScanLimit)
            broken("the matched text is not in the scanned text", text, link->matched);
        const auto same = parse_link(link->matched);
        if (!same || same->url != link->url || same->label != link->label)
            broken("the matched text does not parse to the same link", text, link->matched);
        if (link->label.size() > links::kLabelLimit && link->kind == LinkKind::Link)
            broken("a label is longer than the limit", text, link->label);
        if (text_without_link(text, *link).isEmpty())
            broken("the text without its link is empty", text, link->matched);
        check_address(link->url);
    }
    return 0;
}
