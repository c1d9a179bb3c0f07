/*
 * Picks the language of the run and installs the translators for it. install() hands the
 * environment's wishes and the system's languages to preferred(), which reduces them to a list of
 * catalogue suffixes, and walks that list until a language is English or has a catalogue. The
 * translators are made with the application as their parent, so it has to exist before install()
 * runs.
 */
#include "shell/translations.h"

#include <QCoreApplication>
#include <QDir>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace wisp::translations {
namespace {

QString normalised(QString language) {
    language.replace(QLatin1Char('-'), QLatin1Char('_'));
    // "de_DE.UTF-8", "sr_RS@latin": the encoding and the variant do not pick a catalogue.
    language = language.section(QLatin1Char('.'), 0, 0).section(QLatin1Char('@'), 0, 0);
    return language.trimmed();
}

// Loads prefix + language from the first directory that has it; QTranslator falls back from
// "de_DE" to "de" by itself.
bool load(QTranslator& translator, const QString& prefix, const QString& language, const QStringList& dirs) {
    for (const QString& dir : dirs) {
        if (translator.load(prefix + language, dir))
            return true;
    }
    return false;
}

} // namespace

// The first source that is not blank wins outright; the others are not appended to it. A LANGUAGE
// of "de_DE.UTF-8:de:C:de_DE" gives {"de_DE", "de"}: the encoding is cut, "C" is dropped and the
// repeat is skipped, with the order kept. WISP_LANGUAGE is not split at colons.
QStringList preferred(const QString& wisp_language, const QString& language,
                      const QStringList& ui_languages) {
    QStringList wanted;
    if (!wisp_language.trimmed().isEmpty())
        wanted << wisp_language;
    else if (!language.trimmed().isEmpty())
        wanted = language.split(QLatin1Char(':'), Qt::SkipEmptyParts);
    else
        wanted = ui_languages;
    QStringList result;
    for (const QString& w : wanted) {
        const QString n = normalised(w);
        // "C" and "POSIX" name no language: the texts as written.
        if (n.isEmpty() || n == QLatin1String("C") || n == QLatin1String("POSIX"))
            continue;
        if (!result.contains(n))
            result << n;
    }
    return result;
}

bool is_source_language(const QString& language) {
    const QString n = normalised(language);
    // "en" and "en_GB" count as the source language; "en_XA" does not, so install() goes on to
    // load its catalogue.
    return n == QLatin1String("en") || (n.startsWith(QLatin1String("en_")) && n != QLatin1String("en_XA"));
}

QStringList catalogue_dirs() {
    return {QCoreApplication::applicationDirPath() + QStringLiteral("/../share/wisp/translations"),
            QStringLiteral(":/i18n")};
}

QString install() {
    const QString forced = qEnvironmentVariable("WISP_LANGUAGE");
    const QStringList languages =
        preferred(forced, qEnvironmentVariable("LANGUAGE"), QLocale::system().uiLanguages());
    const QStringList ours = catalogue_dirs();
    const QStringList qts{QLibraryInfo::path(QLibraryInfo::TranslationsPath)};
    // Owned by the application, which removes its translators when it goes.
    auto* app = QCoreApplication::instance();
    for (const QString& language : languages) {
        // English ends the walk even when a later language has a catalogue: for {"en_GB", "de"}
        // nothing is loaded.
        if (is_source_language(language))
            return {};
        auto* own = new QTranslator(app);
        auto* qt = new QTranslator(app);
        const bool have_own = load(*own, QStringLiteral("wisp_"), language, ours);
        const bool have_qt = load(*qt, QStringLiteral("qtbase_"), language, qts);
        // One of the two catalogues is enough to settle on a language; only when both are absent
        // does the next one get its turn.
        if (!have_own && !have_qt) {
            delete own;
            delete qt;
            continue;
        }
        // Qt asks the translator installed last first, so the program's catalogue goes in after
        // Qt's and wins where both have a text.
        if (have_qt)
            QCoreApplication::installTranslator(qt);
        else
            delete qt;
        if (have_own)
            QCoreApplication::installTranslator(own);
        else
            delete own;
        if (!forced.isEmpty() && language != QLatin1String("en_XA"))
            QLocale::setDefault(QLocale(language));
        return language;
    }
    return {};
}

} // namespace wisp::translations
