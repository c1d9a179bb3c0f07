#pragma once

#include <QString>
#include <QStringList>

namespace wisp::translations {

// The languages to try for this run, most wanted first, written as catalogue suffixes ("de_DE",
// "de", "en_XA"): WISP_LANGUAGE alone when set (a run in one language, whatever the desktop says),
// else the colon-separated LANGUAGE list, else the system's UI languages.
QStringList preferred(const QString& wisp_language, const QString& language, const QStringList& ui_languages);

// Whether the language reads as the English the texts are written in: nothing to load for it (the
// pseudo-locale en_XA is not English in this sense).
bool is_source_language(const QString& language);

// Installs, for the first preferred language that is English or has a catalogue, the program's
// catalogue and Qt's own (the standard dialogs' buttons, the file chooser), and when the run picks
// its language through WISP_LANGUAGE, makes that language's locale the default too (times and
// numbers). A right-to-left language turns the layout around through Qt's catalogue. Call once,
// after the QApplication exists. Returns the language installed, empty for English.
QString install();

// Where the program's catalogues are looked for: beside the program (share/wisp/translations under
// its prefix, the same place in the build tree), else the ones built into it.
QStringList catalogue_dirs();

} // namespace wisp::translations
