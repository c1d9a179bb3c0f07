// Which language a run picks, and the German catalogue the build makes, read through the tables:
// whole sentences, plural forms by the count, English where no catalogue is installed.
#include "shell/texts.h"
#include "shell/translations.h"

#include <QCoreApplication>
#include <QTranslator>

#include <gtest/gtest.h>

namespace wisp {
namespace {

TEST(Translations, PicksTheRunsLanguageThenLanguageThenTheDesktops) {
    struct Case {
        const char* wisp_language;
        const char* language;
        QStringList ui;
        QStringList expected;
    };
    const Case cases[] = {
        {"de", "fr:it", {QStringLiteral("en-US")}, {QStringLiteral("de")}},
        {"", "fr_FR:it", {QStringLiteral("en-US")}, {QStringLiteral("fr_FR"), QStringLiteral("it")}},
        {"",
         "",
         {QStringLiteral("ar-EG"), QStringLiteral("en")},
         {QStringLiteral("ar_EG"), QStringLiteral("en")}},
        // Encodings and variants do not pick a catalogue; C and POSIX name no language.
        {"de_DE.UTF-8", "", {}, {QStringLiteral("de_DE")}},
        {"", "C:sr_RS@latin:POSIX", {}, {QStringLiteral("sr_RS")}},
        {"  ", "", {QStringLiteral("de"), QStringLiteral("de")}, {QStringLiteral("de")}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(
            translations::preferred(QString::fromUtf8(c.wisp_language), QString::fromUtf8(c.language), c.ui),
            c.expected)
            << c.wisp_language << " / " << c.language;
    EXPECT_TRUE(translations::is_source_language(QStringLiteral("en_GB")));
    EXPECT_TRUE(translations::is_source_language(QStringLiteral("en")));
    EXPECT_FALSE(translations::is_source_language(QStringLiteral("en_XA"))); // the pseudo-locale
    EXPECT_FALSE(translations::is_source_language(QStringLiteral("de")));
}

TEST(Translations, TheGermanCatalogueAnswersThroughTheTables) {
    int argc = 1;
    char name[] = "translations_test";
    char* argv[] = {name, nullptr};
    QCoreApplication app(argc, argv);
    EXPECT_EQ(ui_text(shell_texts::kQuitWisp), QStringLiteral("Quit Wisp"));

    QTranslator german;
    ASSERT_TRUE(
        german.load(QStringLiteral("wisp_de"), QStringLiteral(WISP_BINARY_DIR "/share/wisp/translations")));
    ASSERT_TRUE(QCoreApplication::installTranslator(&german));
    EXPECT_EQ(ui_text(shell_texts::kQuitWisp), QStringLiteral("Wisp beenden"));
    EXPECT_EQ(ui_text(shell_texts::kShortcutNotWorkingBody).arg(QStringLiteral("Alt+Space is taken.")),
              QStringLiteral(
                  "Alt+Space is taken. Öffne die Einstellungen, um ein anderes Tastenkürzel zu wählen."));
    QCoreApplication::removeTranslator(&german);
}

} // namespace
} // namespace wisp
