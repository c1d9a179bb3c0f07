/*
 * Shows the global shortcuts as one of three pages: a loading placeholder, the rows with their
 * recorder, or commands to bind by hand. The state lives in ShortcutSettings; its changed signal
 * runs refresh(), which picks the page, redraws the rows and turns the application-wide event
 * filter on only while a row records. Through that filter, key events of this window go to the
 * recorder instead of the focused control. page_shown() starts the settings, and page_left() stops
 * them and removes the filter.
 */
#include "views/settings/shortcuts_section.h"

#include "client/settings/gnome_shortcuts.h"
#include "client/settings/shortcut_recorder.h"
#include "client/settings/shortcut_settings.h"
#include "client/settings/shortcut_support.h"
#include "views/settings/shortcut_row.h"
#include "views/settings/texts.h"
#include "views/theme/fonts.h"
#include "views/theme/looks.h"
#include "views/theme/theme.h"
#include "views/widgets/accessible_roles.h"
#include "views/widgets/skeleton.h"
#include "views/window_context.h"

#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFileInfo>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QStackedWidget>
#include <QStandardPaths>
#include <QTimer>
#include <QVBoxLayout>

namespace wisp::views {
namespace {

// In the order the pages are added to m_stack. kRowsPage is used as an index, so it must stay in
// step with that order.
enum Page { kLoadingPage, kRowsPage, kManualPage };

// The key's code for the recorder, from what the platform tells of the physical key.
QString code_of(const QKeyEvent& event) {
    // Filled only on X11 and Wayland, where Qt's native scan code is an XKB keycode. On other
    // platforms, or when the event carries no scan code (0), it stays empty and the key and
    // modifiers alone decide.
    std::optional<std::uint32_t> xkb;
    const QString platform = QGuiApplication::platformName();
    if (event.nativeScanCode() != 0 &&
        (platform == QLatin1String("xcb") || platform.startsWith(QLatin1String("wayland"))))
        xkb = event.nativeScanCode();
    return client::key_code(event.key(), event.modifiers(), xkb);
}

// Makes a path one word for a POSIX shell. "/usr/bin/wispctl" passes unchanged and "/opt/my
// app/wispctl" gets single quotes around it. A quote inside closes the string, is escaped and
// opens it again, so "it's" becomes 'it'\''s'. An empty path becomes a pair of quotes.
QString shell_quoted(const QString& path) {
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z0-9_./+-]+$"));
    if (plain.match(path).hasMatch())
        return path;
    QString quoted = path;
    quoted.replace(QLatin1Char('\''), QStringLiteral("'\\''"));
    return QLatin1Char('\'') + quoted + QLatin1Char('\'');
}

} // namespace

// Looks beside the app, then in cli/, then on the PATH. The action is appended without quoting, so
// it must be a plain word such as "quick".
QString wispctl_command(const QString& action) {
    const QDir here(QCoreApplication::applicationDirPath());
    QString program = here.filePath(QStringLiteral("wispctl"));
    // A build tree keeps it in a folder of its own beside the app.
    if (!QFileInfo(program).isExecutable())
        program = here.filePath(QStringLiteral("cli/wispctl"));
    if (!QFileInfo(program).isExecutable()) {
        // findExecutable gives an empty string when it finds nothing. The bare name then stands
        // in, so the page still shows a complete command.
        program = QStandardPaths::findExecutable(QStringLiteral("wispctl"));
        if (program.isEmpty())
            program = QStringLiteral("wispctl");
    }
    return shell_quoted(program) + QStringLiteral(" toggle ") + action;
}

// m_settings is made before the widgets because each row keeps a reference to it. Whether the
// session can give global shortcuts at all is asked once, here; refresh() combines that with what
// the desktop reports later.
ShortcutsSection::ShortcutsSection(WindowContext& context, QWidget* parent)
    : SectionCard(ui_text(settings_texts::kShortcuts), ui_text(settings_texts::kShortcutsDescription),
                  parent),
      m_context(context),
      m_settings(std::make_unique<client::ShortcutSettings>(context.core(), context.cache())) {
    // Sessions where no key can be taken get the commands to bind instead of a recorder.
    m_available = client::global_shortcuts_available(context.core());

    m_stack = new QStackedWidget(this);
    mark_plain(m_stack);
    auto* loading = new QWidget(m_stack);
    loading->setAccessibleName(ui_text(settings_texts::kLoadingShortcuts));
    auto* loading_layout = new QVBoxLayout(loading);
    loading_layout->setContentsMargins(0, 12, 0, 12);
    loading_layout->setSpacing(16);
    for (int i = 0; i < 2; ++i) {
        auto* bar = new Skeleton({QSize(0, 32)}, loading);
        bar->setAccessibleName(ui_text(settings_texts::kLoadingShortcuts));
        loading_layout->addWidget(bar);
    }
    m_placeholder = loading;
    m_stack->addWidget(loading);

    auto* rows = new QWidget(m_stack);
    auto* rows_layout = new QVBoxLayout(rows);
    rows_layout->setContentsMargins(0, 0, 0, 0);
    rows_layout->setSpacing(0);
    // Placed in the rows' own layout, so the error sits above the rows and disappears with their
    // page.
    m_error = add_error_line(rows_layout, rows);
    m_error->setContentsMargins(0, 0, 0, 8);
    // The count must match the size of m_rows, and each index must exist in kShortcutRows. The
    // separator goes in before the second row only, so it lies between the two.
    for (int i = 0; i < 2; ++i) {
        if (i == 1)
            rows_layout->addWidget(make_separator(rows));
        m_rows[static_cast<std::size_t>(i)] = new ShortcutRow(*m_settings, i, rows);
        rows_layout->addWidget(m_rows[static_cast<std::size_t>(i)]);
    }
    m_stack->addWidget(rows);
    // Built even when shortcuts look available, since refresh() may have to switch to it once the
    // bindings are loaded.
    m_manual = make_manual_setup();
    m_stack->addWidget(m_manual);
    content()->addWidget(m_stack);

    connect(m_settings.get(), &client::ShortcutSettings::changed, this, &ShortcutsSection::refresh);
    // Picks the first page before any signal arrives: the placeholder if shortcuts look available,
    // else the manual commands.
    refresh();
}

// The filter is taken out while m_settings still exists, because eventFilter() reads it for each
// event of the application.
ShortcutsSection::~ShortcutsSection() {
    set_watching(false);
}

// Adds a line for each entry of kShortcutRows, with the entry's id as the wispctl action. The
// commands are worked out once, when the section is built.
QWidget* ShortcutsSection::make_manual_setup() {
    auto* box = new QWidget(m_stack);
    box->setAccessibleName(ui_text(settings_texts::kManualSetupName));
    auto* layout = new QVBoxLayout(box);
    layout->setContentsMargins(0, 4, 0, 8);
    layout->setSpacing(12);
    auto* text = new QLabel(ui_text(settings_texts::kManualSetup), box);
    text->setWordWrap(true);
    set_look(text, TextSize::Sm);
    layout->addWidget(text);
    for (const auto& shortcut : client::kShortcutRows) {
        auto* row = new QHBoxLayout;
        row->setSpacing(8);
        const QString label = ui_text(shortcut.label);
        auto* name = new QLabel(label, box);
        name->setMinimumWidth(96);
        row->addWidget(name);
        auto* command = new QLineEdit(wispctl_command(QString::fromLatin1(shortcut.id)), box);
        // Read-only, yet the text can still be selected and copied by hand.
        command->setReadOnly(true);
        command->setAccessibleName(ui_text(settings_texts::kCommandName).arg(label));
        QFont mono = QFontDatabase::systemFont(QFontDatabase::FixedFont);
        mono.setPixelSize(rem_to_px(rem::kSmall));
        command->setFont(mono);
        // Setting the text leaves the cursor at its end; moving it back shows the start of a
        // command too long for the field.
        command->setCursorPosition(0);
        row->addWidget(command, 1);
        auto* copy = new QPushButton(ui_text(settings_texts::kCopy), box);
        set_variant(copy, Variant::Secondary);
        copy->setAutoDefault(false);
        copy->setAccessibleName(ui_text(settings_texts::kCopyCommand).arg(label));
        connect(copy, &QPushButton::clicked, copy, [copy, command] {
            QGuiApplication::clipboard()->setText(command->text());
            copy->setText(ui_text(settings_texts::kCopied));
            // The button is also the timer's context, so the callback is dropped if the button is
            // destroyed within the 1.5 seconds.
            QTimer::singleShot(1500, copy, [copy] { copy->setText(ui_text(settings_texts::kCopy)); });
        });
        row->addWidget(copy);
        layout->addLayout(row);
    }
    // The automatic set-up is offered only in a GNOME session whose shortcut settings can be
    // reached; elsewhere the commands stand alone.
    if (client::gnome_shortcuts::is_gnome_session() && client::gnome_shortcuts::available())
        add_gnome_set_up(box, layout);
    return box;
}

// GNOME runs custom shortcuts itself: with the user's consent they are written there for them.
void ShortcutsSection::add_gnome_set_up(QWidget* box, QVBoxLayout* layout) {
    namespace gnome = client::gnome_shortcuts;
    auto* row = new QHBoxLayout;
    row->setSpacing(8);
    auto* set_up = new QPushButton(ui_text(settings_texts::kSetUpForMe), box);
    set_variant(set_up, Variant::Primary);
    set_up->setAutoDefault(false);
    set_up->setAccessibleName(ui_text(settings_texts::kSetUpForMeName));
    auto* remove = new QPushButton(ui_text(settings_texts::kRemoveSetUp), box);
    set_variant(remove, Variant::Secondary);
    remove->setAutoDefault(false);
    remove->setAccessibleName(ui_text(settings_texts::kRemoveSetUpName));
    // Entries may remain from an earlier run, so the state is read from GNOME and not assumed.
    remove->setVisible(gnome::is_set_up());
    row->addWidget(set_up);
    row->addWidget(remove);
    row->addStretch(1);
    layout->addLayout(row);
    auto* outcome = new QLabel(box);
    outcome->setWordWrap(true);
    outcome->setTextInteractionFlags(Qt::TextSelectableByMouse);
    set_look(outcome, TextSize::Sm);
    outcome->hide();
    layout->addWidget(outcome);
    // Shared by both buttons. The alert goes out last, when the label is visible and already holds
    // its new text and name. The label is captured by pointer, which holds because it is a child
    // of `box`, the context of both connections.
    const auto tell = [outcome](const QString& text) {
        outcome->setText(text);
        outcome->setAccessibleName(text);
        outcome->show();
        QAccessibleEvent alert(outcome, QAccessible::Alert);
        QAccessible::updateAccessibility(&alert);
    };
    connect(set_up, &QPushButton::clicked, box, [tell, remove] {
        const auto written = gnome::set_up(gnome::wisp_entries(wispctl_command(QStringLiteral("quick")),
                                                               wispctl_command(QStringLiteral("main"))));
        // On failure the Remove button keeps its present state, as nothing is known to have been
        // added.
        if (!written) {
            tell(ui_text(settings_texts::kSetUpFailed).arg(QString::fromStdString(written.error())));
            return;
        }
        // Built from the entries that set_up() returns, so the user reads the keys as reported
        // back.
        QStringList parts;
        for (const auto& entry : *written)
            parts << ui_text(settings_texts::kSetUpEntry).arg(entry.name, gnome::readable_key(entry.key));
        tell(ui_text(settings_texts::kSetUpDone).arg(parts.join(QStringLiteral(", "))));
        remove->show();
    });
    connect(remove, &QPushButton::clicked, box, [tell, remove] {
        // On failure the button stays visible, so the user can try again.
        if (auto removed = gnome::remove(); !removed) {
            tell(ui_text(settings_texts::kSetUpFailed).arg(QString::fromStdString(removed.error())));
            return;
        }
        tell(ui_text(settings_texts::kSetUpRemoved));
        remove->hide();
    });
}

// Refreshes at once, without waiting for the settings to signal a change.
void ShortcutsSection::page_shown() {
    m_settings->start();
    refresh();
}

// Removes the filter directly, so keys reach the controls again even if stop() signals nothing.
void ShortcutsSection::page_left() {
    m_settings->stop();
    set_watching(false);
}

// Until the bindings are loaded, m_available alone decides; the test of loaded() also keeps
// bindings() from being read too early. With m_available true, the placeholder shows first, then
// either the rows or, if whole_desktop is false, the manual commands.
void ShortcutsSection::refresh() {
    // The desktop may say later that the keys cannot reach every app (it refused the session).
    const bool available = m_available && (!m_settings->loaded() || m_settings->bindings()->whole_desktop);
    set_description(ui_text(available ? settings_texts::kShortcutsDescription
                                      : settings_texts::kShortcutsDescriptionManual));
    if (!available) {
        m_stack->setCurrentWidget(m_manual);
        return;
    }
    if (!m_settings->loaded()) {
        m_stack->setCurrentWidget(m_placeholder);
    } else {
        m_stack->setCurrentIndex(kRowsPage);
        const QString error = m_settings->bindings()->error.value_or(QString());
        m_error->setText(error);
        m_error->setAccessibleName(error);
        m_error->setVisible(!error.isEmpty());
        // Only a new error text raises an alert, not each refresh. An error that clears empties
        // m_last_error, so the same one is told again if it returns.
        if (!error.isEmpty() && error != m_last_error) {
            QAccessibleEvent alert(m_error, QAccessible::Alert);
            QAccessible::updateAccessibility(&alert);
        }
        m_last_error = error;
    }
    // Runs for the placeholder too: the rows are hidden then, and their Change buttons stay
    // disabled until the settings are loaded.
    for (ShortcutRow* row : m_rows)
        row->refresh();
    // Ties the filter to the recording: it goes in when a row starts and out when none records.
    set_watching(m_settings->recording_row().has_value());
}

// refresh() calls this on each change, so an unchanged state returns early and each install is
// matched by one removal.
void ShortcutsSection::set_watching(bool watching) {
    if (watching == m_watching)
        return;
    m_watching = watching;
    // The whole application's key events, so that the recorder sees every press before any
    // control (and no shortcut of the window fires).
    if (watching)
        qApp->installEventFilter(this);
    else
        qApp->removeEventFilter(this);
}

// Returning true swallows the event; false lets it go on to its receiver. Only key events sent to
// widgets of this window, during a recording, are swallowed.
bool ShortcutsSection::eventFilter(QObject* watched, QEvent* event) {
    const auto row = m_settings->recording_row();
    if (!row)
        return false;
    const QEvent::Type type = event->type();
    if (type != QEvent::KeyPress && type != QEvent::KeyRelease && type != QEvent::ShortcutOverride &&
        type != QEvent::WindowDeactivate)
        return false;
    // Qt hands a key event to the QWindow before the widget. That object is no QWidget and is
    // passed over, so one press is not counted twice. Other windows of the app keep their keys.
    auto* widget = qobject_cast<QWidget*>(watched);
    if (!widget || widget->window() != window())
        return false;
    // Child widgets get this event as well, so only the window's own copy is reported. It is
    // passed on because the widgets need it themselves.
    if (type == QEvent::WindowDeactivate) {
        if (widget == window())
            m_settings->focus_lost();
        return false;
    }
    auto* key = static_cast<QKeyEvent*>(event);
    // Held: the modifiers of the event, with the key of the event itself counted as pressed or
    // released (systems differ in whether they already count it).
    Qt::KeyboardModifiers modifiers = key->modifiers();
    const Qt::KeyboardModifier own = client::modifier_of_key(key->key());
    // If Ctrl goes down and the event does not list it yet, it is added. If Ctrl goes up while the
    // event still lists Ctrl and Shift, only Shift is left.
    if (type == QEvent::KeyRelease)
        modifiers &= ~Qt::KeyboardModifiers(own);
    else
        modifiers |= own;
    const QStringList names = client::modifier_names(modifiers, m_settings->mac());
    // Accepting the override makes Qt deliver the key as an ordinary press instead of firing a
    // window shortcut. The recorder is fed by that press, not here.
    if (type == QEvent::ShortcutOverride) {
        event->accept();
    } else if (type == QEvent::KeyPress) {
        // Repeats of a held key are not recorded, but they are still swallowed below.
        if (!key->isAutoRepeat())
            m_settings->key_press(*row, code_of(*key), names);
    } else if (!key->isAutoRepeat()) {
        m_settings->key_release(*row, names);
    }
    // Keeps recorded keys from acting on the focused control: Space would otherwise press the
    // Change button.
    return true;
}

} // namespace wisp::views
