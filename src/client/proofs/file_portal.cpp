/*
 * Decisions around the portal's file chooser, kept free of state and of any call to the portal:
 * the version check, the data a request carries and the reading of its response are separate
 * functions that depend on their arguments and the accepted proof extensions.
 */
#include "client/proofs/file_portal.h"

#include "client/proofs/proof_attachments.h"

namespace wisp::client {

bool use_portal_file_chooser(std::optional<uint> version) {
    // Version 1 has OpenFile with "multiple" and "filters", all the upload needs.
    return version.has_value() && *version >= 1;
}

QList<ChooserFilter> proof_file_filters(const QString& proof_files_name, const QString& all_files_name) {
    ChooserFilter proofs{proof_files_name, {}};
    for (const QString& extension : accepted_proof_extensions())
        proofs.globs << QStringLiteral("*.") + extension << QStringLiteral("*.") + extension.toUpper();
    return {proofs, ChooserFilter{all_files_name, {QStringLiteral("*")}}};
}

// On xcb a window id of 255 gives "x11:ff"; an id of zero means there is no window to name.
QString portal_parent_window(const QString& platform_name, quintptr window_id) {
    if (platform_name != QLatin1String("xcb") || window_id == 0)
        return {};
    return QStringLiteral("x11:") + QString::number(window_id, 16);
}

PortalChoice read_portal_response(uint response, const QVariantMap& results, bool chooser_was_shown) {
    PortalChoice choice;
    const auto uris = results.constFind(QStringLiteral("uris"));
    // The loop may drop every address, so Chosen can come with an empty file list.
    if (response == 0 && uris != results.constEnd() && uris->canConvert<QStringList>()) {
        choice.outcome = PortalChoice::Outcome::Chosen;
        for (const QString& uri : uris->toStringList()) {
            const QUrl url(uri, QUrl::StrictMode);
            if (url.isValid() && url.isLocalFile())
                choice.files << url;
        }
        return choice;
    }
    // Response 0 without a usable "uris" value ends here too and is judged by whether the chooser
    // was shown.
    choice.outcome =
        response == 1 || chooser_was_shown ? PortalChoice::Outcome::Cancelled : PortalChoice::Outcome::Failed;
    return choice;
}

} // namespace wisp::client
