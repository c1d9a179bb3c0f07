#pragma once

#include <QCoreApplication>
#include <QString>

namespace wisp {

// A user-visible text: the English source, which shows until a translation is installed, and the
// translate function of the table it belongs to. Every feature keeps its texts in one table, a
// struct that names its context once, as Qt's Q_DECLARE_TR_FUNCTIONS does, and lists its entries:
//
//     struct settings_texts {
//         Q_DECLARE_TR_FUNCTIONS(Settings)
//     public:
//         // %1: the shortcut's name.
//         static constexpr Text kCommandName{&tr, QT_TR_NOOP("%1 command")};
//         static constexpr Text kEntries{&tr, QT_TR_N_NOOP("%n entries"), "%n entry"};
//     };
//
// lupdate files every QT_TR_NOOP under the struct's context, so the source is written once and
// the catalogue finds it under the context it is read with. A comment above an entry that starts
// with "//:" reaches the translator. Sentences stay whole: the variable parts are placeholders
// (%1, %2), counts are %n in a QT_TR_N_NOOP entry so that each language gets its plural forms.
// What stays English on purpose (the brand, addresses, key names) is listed in translations/README.md.
struct Text {
    QString (*tr)(const char* source, const char* disambiguation, int n);
    const char* source;
    // Of a text with a count: its English form for one ("%n entry" beside "%n entries"), shown
    // when no catalogue has the text, so that English needs no catalogue of its own.
    const char* singular = nullptr;
};

// The text in the user's language, through the installed translators.
inline QString ui_text(Text text) {
    return text.tr(text.source, nullptr, -1);
}

// A text with a count (%n), in the plural form the user's language takes for n.
inline QString ui_text(Text text, int n) {
    QString shown = text.tr(text.source, nullptr, n);
    if (n == 1 && text.singular &&
        shown == QString::fromUtf8(text.source).replace(QStringLiteral("%n"), QStringLiteral("1")))
        shown = QString::fromUtf8(text.singular).replace(QStringLiteral("%n"), QStringLiteral("1"));
    return shown;
}

} // namespace wisp
