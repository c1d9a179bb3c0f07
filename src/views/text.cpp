/*
 * Hands a text's context and source to Qt's translation lookup.
 */
#include "views/text.h"

#include <QCoreApplication>

namespace wisp::views {

QString ui_text(Text text) {
    return QCoreApplication::translate(text.context, text.source);
}

} // namespace wisp::views
