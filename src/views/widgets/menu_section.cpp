#include "views/widgets/menu_section.h"

#include <QAccessible>
#include <QAccessibleObject>
#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <QWidgetAction>

namespace wisp::views {
namespace {

const char* const kSectionProperty = "wispMenuSection";

// The heading as a screen reader meets it. A menu tells its actions to assistive technology as
// menu items (a disabled one still reads as an item, and without a name when it only shows a
// widget); the heading is a child of the menu of its own role instead.
class MenuSectionAccessible : public QAccessibleObject {
public:
    MenuSectionAccessible(QAction* action, QMenu* menu) : QAccessibleObject(action), m_menu(menu) {}

    QAccessibleInterface* parent() const override {
        return m_menu ? QAccessible::queryAccessibleInterface(m_menu.data()) : nullptr;
    }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QWindow* window() const override { return m_menu ? m_menu->windowHandle() : nullptr; }
    QAccessible::Role role() const override { return QAccessible::Heading; }

    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Name)
            return object()->property(kSectionProperty).toString();
        return QString();
    }

    QAccessible::State state() const override {
        QAccessible::State s;
        auto* action = static_cast<QAction*>(object());
        if (!m_menu || !m_menu->isVisible() || !action->isVisible())
            s.invisible = true;
        s.readOnly = true;
        return s;
    }

    QRect rect() const override {
        if (!m_menu)
            return {};
        const QRect local = m_menu->actionGeometry(static_cast<QAction*>(object()));
        return QRect(m_menu->mapToGlobal(local.topLeft()), local.size());
    }

private:
    QPointer<QMenu> m_menu;
};

QAccessibleInterface* section_accessible(const QString&, QObject* object) {
    auto* action = qobject_cast<QWidgetAction*>(object);
    if (!action || !action->property(kSectionProperty).isValid())
        return nullptr;
    return new MenuSectionAccessible(action, qobject_cast<QMenu*>(action->parent()));
}

} // namespace

QAction* add_menu_section(QMenu* menu, const QString& title) {
    static const bool installed = (QAccessible::installFactory(section_accessible), true);
    Q_UNUSED(installed);
    auto* action = new QWidgetAction(menu);
    auto* label = new QLabel(title, menu);
    label->setTextFormat(Qt::PlainText);
    label->setProperty("menuSection", true);
    action->setDefaultWidget(label);
    action->setProperty(kSectionProperty, title);
    // The text names the heading; "&" would mark a mnemonic.
    action->setText(QString(title).replace(QLatin1Char('&'), QStringLiteral("&&")));
    // Disabled, so that the arrow keys and the mouse pass over it.
    action->setEnabled(false);
    menu->addAction(action);
    return action;
}

} // namespace wisp::views
