#pragma once

#include "client/proofs/links.h"

#include <QIcon>

namespace wisp::views {

// Our 16 px outline icons by role, drawn in the text colour of the widget's palette at paint time
// (so a theme switch needs no rebuild), crisp at any device pixel ratio.
enum class Icon {
    House,
    Gear,
    SignOut,
    External,
    Bolt,
    Commit,
    PullRequest,
    Link,
    Paperclip,
    Folder,
    ChevronDown,
    ChevronsUpDown,
    Pencil,
    Trash,
    Check,
    Cross,
    Download,
    Clock
};

QIcon icon(Icon role);
// Tinted with a fixed colour instead of the palette's text colour.
QIcon icon(Icon role, const QColor& color);

// The icon of a link's kind: pull request, commit or plain link.
Icon link_kind_icon(client::LinkKind kind);

} // namespace wisp::views
