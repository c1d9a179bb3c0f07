#pragma once

// What assistive technology is told, read in-process: the accessible objects of a menu as a screen
// reader lists them, and the focus events that reach the platform's bridge.

#include <QAccessible>
#include <QObject>
#include <QPointer>
#include <QStringList>

#include <vector>

namespace wisp::testing {

// The headings and items under `root` in reading order: "heading: Type", "item: Output [checked]",
// "item: Research [unchecked]", "item: Sign out" (no mark when the item is not checkable).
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
        } else if (child->role() == QAccessible::MenuItem) {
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

// Records the focus events that reach the bridge while it lives (accessibility switched on, as a
// running screen reader does).
class FocusEvents {
public:
    FocusEvents() {
        events().clear();
        m_was_active = QAccessible::isActive();
        QAccessible::setActive(true);
        m_previous = QAccessible::installUpdateHandler(&record);
    }
    ~FocusEvents() {
        QAccessible::installUpdateHandler(m_previous);
        QAccessible::setActive(m_was_active);
        events().clear();
    }
    FocusEvents(const FocusEvents&) = delete;
    FocusEvents& operator=(const FocusEvents&) = delete;

    int count(QObject* target) const {
        int n = 0;
        for (const auto& object : events())
            n += object == target ? 1 : 0;
        return n;
    }
    QObject* last() const { return events().empty() ? nullptr : events().back().data(); }

private:
    static std::vector<QPointer<QObject>>& events() {
        static std::vector<QPointer<QObject>> list;
        return list;
    }
    static void record(QAccessibleEvent* event) {
        if (event->type() == QAccessible::Focus)
            events().emplace_back(event->object());
    }

    QAccessible::UpdateHandler m_previous = nullptr;
    bool m_was_active = false;
};

} // namespace wisp::testing
