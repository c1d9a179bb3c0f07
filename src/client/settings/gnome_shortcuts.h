#pragma once

#include "common/result.h"

#include <QString>
#include <QStringList>

#include <vector>

// GNOME runs custom shortcuts itself (its media-keys plugin): where the app cannot take keys, it
// can add "wispctl toggle ..." there for the user, through GSettings, and take exactly that away
// again. Nothing here runs without the user's action.
namespace wisp::client::gnome_shortcuts {

// One custom shortcut to add: its name as GNOME lists it, the command, and the keys to try in
// order (GSettings' notation, "<Control><Alt>space"); the first one no GNOME binding uses is taken.
struct Wanted {
    QString id; // "quick" or "main": names the entry Wisp writes
    QString name;
    QString command;
    QStringList keys;
};

// What was written: the name and the key of each entry.
struct Written {
    QString name;
    QString key;
};

// Whether this is a GNOME session (XDG_CURRENT_DESKTOP names GNOME).
bool is_gnome_session();

// Whether GNOME's custom shortcuts can be written here (the schema is installed).
bool available();

// The entries for the two shortcuts, running `quick_command` and `main_command`.
std::vector<Wanted> wisp_entries(const QString& quick_command, const QString& main_command);

// Appends an entry for each wanted shortcut to GNOME's custom shortcuts (the list keeps every
// entry already there; an entry of Wisp's own is written again), each with the first of its keys
// that none of GNOME's keybindings uses. Answers what was written, or why nothing could be.
Result<std::vector<Written>> set_up(const std::vector<Wanted>& wanted);

// Removes exactly the entries set_up() writes, leaving every other one alone.
Status remove();

// Whether Wisp's entries are in GNOME's list now.
bool is_set_up();

// A GSettings key text as the keys a user reads ("<Control><Alt>space" gives "Ctrl+Alt+Space").
QString readable_key(const QString& key);

} // namespace wisp::client::gnome_shortcuts
