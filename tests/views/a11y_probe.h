#pragma once

// What assistive technology is told, read in-process: the accessible objects of a menu as a screen
// reader lists them. (Focus events need a live platform bridge: the process tests read those over
// AT-SPI.)

#include <QAccessible>
#include <QObject>
#include <QStringList>

namespace wisp::testing {

// The headings and items under `root` in reading order: "heading: Type", "item: Output [checked]",
// "item: Research [unchecked]", "item: Sign out" (no mark when the item is not checkable; a choice
// of a single-selection menu is a radio button, listed as an item).
// Anything else under it counts only when it has a name: "other: <name>".
inline void spoken_menu(QAccessibleInterface* node, QStringList& out, int depth = 0) {
    if (!node || depth > 20)
        return;
    for (int i = 0; i < node->childCount(); ++i) {
        QAccessibleInterface* child = node->child(i);
        if (!child)
            continue;
        const QString name = child->text(QAccessible::Name);
        const QAccessible::State state = child->state();
        if (child->role() == QAccessible::Heading) {
            out << QStringLiteral("heading: ") + name;
        } else if (child->role() == QAccessible::MenuItem || child->role() == QAccessible::RadioButton) {
            QString line = QStringLiteral("item: ") + name;
            if (state.checkable)
                line += state.checked ? QStringLiteral(" [checked]") : QStringLiteral(" [unchecked]");
            out << line;
        } else if (child->role() == QAccessible::Separator) {
            out << QStringLiteral("separator");
        } else if (!name.isEmpty() && child->role() != QAccessible::ScrollBar) {
            out << QStringLiteral("other: ") + name;
        }
        spoken_menu(child, out, depth + 1);
    }
}

inline QStringList spoken_menu(QObject* menu) {
    QStringList out;
    spoken_menu(QAccessible::queryAccessibleInterface(menu), out);
    return out;
}

} // namespace wisp::testing
