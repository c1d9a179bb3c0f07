#pragma once

#include <QString>
#include <QtGlobal>

namespace wisp::views {

// A user-visible text of one screen: the context a translation is filed under and the English
// source, which is what shows until a translation is installed. Each view folder keeps its texts in
// one table (texts.h), every entry written as
//     inline constexpr Text kName{"Context", QT_TRANSLATE_NOOP("Context", "English text")};
// so that lupdate can collect them into a catalogue without a change to the code.
struct Text {
    const char* context;
    const char* source;
};

// The text in the user's language: QCoreApplication::translate over the installed translators.
QString ui_text(Text text);

} // namespace wisp::views
