#pragma once

#include <QString>
#include <QStringView>

#include <optional>
#include <vector>

namespace wisp::client {

// Kinds of a recognised link; their texts are "pull", "commit" and "link".
enum class LinkKind { Pull, Commit, Link };

QString link_kind_text(LinkKind kind);

// A usable link picked out of a text or an address.
struct RecognisedLink {
    QString url;   // canonical (GitHub) or normalised address
    QString label; // short text for chips and buttons
    LinkKind kind = LinkKind::Link;
    QString matched; // the exact piece of text recognised; empty when parsed from an address

    bool operator==(const RecognisedLink&) const = default;
};

// A GitHub pull request or commit.
struct GitHubLink {
    QString owner;
    QString repo;
    LinkKind kind = LinkKind::Pull; // Pull or Commit
    QString ref;                    // pull-request number, or the commit hash in lower case
    QString url;                    // canonical address

    bool operator==(const GitHubLink&) const = default;
};

namespace links {
// Only this many UTF-16 code units from the start of a text are scanned.
inline constexpr qsizetype kScanLimit = 4000;
inline constexpr qsizetype kLabelLimit = 48;
} // namespace links

// Every run that starts with "http://" or "https://" (any case) and goes on up to white space or
// one of < > " ' ( ), in order, within the scan limit. The views point into `text`.
std::vector<QStringView> link_candidates(QStringView text);

std::optional<GitHubLink> parse_github_link(QStringView address);
QString github_label(const GitHubLink& link);

// A GitHub link, or any https address with a dotted host and no user info. `matched` stays empty.
std::optional<RecognisedLink> parse_link(QStringView address);

// The first usable link of a text; trailing . , ; : ! ? are not part of it.
std::optional<RecognisedLink> find_link(QStringView text);
// The first GitHub link of a text, candidates taken as they stand.
std::optional<GitHubLink> find_github_link(QStringView text);

// The text with the link's matched piece taken out and the spacing tidied; "Linked <label>" when
// nothing else is left.
QString text_without_link(QStringView text, const RecognisedLink& link);

} // namespace wisp::client
