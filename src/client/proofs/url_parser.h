#pragma once

#include <QString>
#include <QStringView>

#include <optional>

namespace wisp::client {

// An http or https address as a browser's URL parser reads it: scheme and host in lower case,
// IDNA hosts in their ASCII form, numeric IPv4 hosts in dotted form, the default port dropped,
// dot segments resolved and the path, query and fragment percent-encoded.
struct ParsedUrl {
    QString scheme;   // "http" or "https"
    QString username; // percent-encoded
    QString password; // percent-encoded
    QString host;
    std::optional<int> port; // absent when not given or the scheme's default
    QString path;            // never empty; at least "/"
    std::optional<QString> query;
    std::optional<QString> fragment;

    bool has_credentials() const { return !username.isEmpty() || !password.isEmpty(); }
    // The host followed by ":" and the port when one is kept.
    QString host_with_port() const;
    // The address written back in its normalised form.
    QString serialize() const;
};

// Absent when the address does not parse, uses another scheme, or names an IPv6 host (such
// addresses never make a usable link).
std::optional<ParsedUrl> parse_url(QStringView address);

} // namespace wisp::client
