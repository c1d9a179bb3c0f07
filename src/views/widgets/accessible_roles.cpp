#include "views/widgets/accessible_roles.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QAccessibleWidget>
#include <QAction>
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QTextDocumentFragment>

namespace wisp::views {
namespace {

// The mark: the role the widget is to have, as a typed value, so no other property is mistaken
// for it.
constexpr char kRoleProperty[] = "wispAccessibleRole";

QString plain_text(const QLabel* label) {
    const QString text = label->text();
    if (label->textFormat() == Qt::PlainText ||
        (label->textFormat() == Qt::AutoText && !Qt::mightBeRichText(text)))
        return text;
    return QTextDocumentFragment::fromHtml(text).toPlainText();
}

class MarkedAccessible : public QAccessibleWidget {
public:
    MarkedAccessible(QWidget* widget, QAccessible::Role role) : QAccessibleWidget(widget, role) {}

    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Name && widget()->accessibleName().isEmpty()) {
            if (const auto* label = qobject_cast<const QLabel*>(widget()))
                return plain_text(label);
            if (const auto* button = qobject_cast<const QAbstractButton*>(widget()))
                return QString(button->text()).remove(QLatin1Char('&'));
        }
        return QAccessibleWidget::text(t);
    }
};

// A button that keeps pressing and its checked state under its new role.
class MarkedButtonAccessible : public MarkedAccessible {
public:
    MarkedButtonAccessible(QAbstractButton* button, QAccessible::Role role)
        : MarkedAccessible(button, role) {}

    QAccessible::State state() const override {
        QAccessible::State s = MarkedAccessible::state();
        const auto* b = static_cast<const QAbstractButton*>(widget());
        s.checkable = b->isCheckable();
        s.checked = b->isChecked();
        return s;
    }
    QStringList actionNames() const override { return {pressAction()}; }
    void doAction(const QString& name) override {
        if (name == pressAction() && widget()->isEnabled())
            static_cast<QAbstractButton*>(widget())->click();
    }
};

QAccessibleInterface* marked_accessible(const QString& class_name, QObject* object) {
    // Asked once per class of the object's hierarchy, most derived first: answer the first time.
    if (!object || !object->isWidgetType() || class_name != QLatin1String(object->metaObject()->className()))
        return nullptr;
    const QVariant role = object->property(kRoleProperty);
    if (role.metaType() != QMetaType::fromType<QAccessible::Role>())
        return nullptr;
    if (auto* button = qobject_cast<QAbstractButton*>(object))
        return new MarkedButtonAccessible(button, role.value<QAccessible::Role>());
    return new MarkedAccessible(static_cast<QWidget*>(object), role.value<QAccessible::Role>());
}

void mark(QWidget* widget, QAccessible::Role role) {
    // Asked after Qt's own factories are in place, so it is asked before them.
    static const bool installed = (QAccessible::installFactory(marked_accessible), true);
    (void)installed;
    widget->setProperty(kRoleProperty, QVariant::fromValue(role));
    // Setting a name or a text while a widget is built may already have made (and cached) Qt's
    // interface for it; drop that one so the next reader gets the marked one.
    QAccessibleInterface* cached = QAccessible::queryAccessibleInterface(widget);
    if (cached && cached->role() != role)
        QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(cached));
}

// The key caps (widgets/key_caps.h) are one group named by the accelerator's spoken form; Qt
// would give a painted widget no role. Known by its class, since it names itself while it is
// being built, so this is in place from the application's start.
QAccessibleInterface* key_caps_accessible(const QString& class_name, QObject* object) {
    if (class_name == QLatin1String("wisp::views::KeyCaps") && object && object->isWidgetType())
        return new QAccessibleWidget(static_cast<QWidget*>(object), QAccessible::Grouping);
    return nullptr;
}

void install_key_caps_accessible() {
    QAccessible::installFactory(key_caps_accessible);
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(install_key_caps_accessible)

void mark_heading(QLabel* label) {
    mark(label, QAccessible::Heading);
}

void mark_group(QWidget* widget) {
    mark(widget, QAccessible::Grouping);
}

void mark_segment(QAbstractButton* button) {
    mark(button, QAccessible::RadioButton);
}

void mark_plain(QWidget* widget) {
    mark(widget, QAccessible::Client);
}

void mark_notification(QWidget* widget) {
    mark(widget, QAccessible::Notification);
}

void set_accessible_name(QWidget* widget, const QString& name) {
    if (widget->accessibleName() != name)
        widget->setAccessibleName(name);
}

QAction* name_field_action(QAction* action, const QString& name) {
    // The field's icon button takes its name and hover title from the action's text.
    action->setText(name);
    return action;
}

void name_clear_button(QLineEdit* field, const QString& name) {
    // Qt makes the clear action itself, under this object name, and offers no other way to it.
    if (auto* clear = field->findChild<QAction*>(QStringLiteral("_q_qlineeditclearaction")))
        name_field_action(clear, name);
}

} // namespace wisp::views
