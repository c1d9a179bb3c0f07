#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QVariantMap>

#include <optional>

namespace wisp::client {

// The desktop portal's file chooser (what GNOME and KDE show), without D-Bus: whether to use it,
// what to ask it for and what its answer means. The call itself is the platform's file portal.

// Whether the portal's FileChooser can be asked, by the interface version it reports (none when
// the session has no portal or the portal no FileChooser).
bool use_portal_file_chooser(std::optional<uint> version);

// One entry of the chooser's type list: its name and its glob patterns.
struct ChooserFilter {
    QString name;
    QStringList globs;
};

// The accepted proof types first (each extension in both cases: the portal's patterns may match
// case-sensitively), then every file, named as given.
QList<ChooserFilter> proof_file_filters(const QString& proof_files_name, const QString& all_files_name);

// The portal's name for a parent window: "x11:<id in hex>" on X11, else none (the portal then
// places its dialog by itself).
QString portal_parent_window(const QString& platform_name, quintptr window_id);

// What an OpenFile request ended with. Failed means the portal could not show its chooser (its
// backend is missing or broke): the caller shows its own.
struct PortalChoice {
    enum class Outcome { Chosen, Cancelled, Failed };
    Outcome outcome = Outcome::Failed;
    QList<QUrl> files; // the local files chosen, in order
};

// Reads the Response signal's arguments: 0 with "uris" is a choice and 1 a cancel. Any other end
// (2) is what both a chooser closed by its window or Escape and a backend that failed answer: a
// cancel when the chooser was on screen (the app lost the focus to it meanwhile), else a failure.
// Addresses that are not local files are left out.
PortalChoice read_portal_response(uint response, const QVariantMap& results, bool chooser_was_shown);

} // namespace wisp::client
