#pragma once

#include <QString>

#include <functional>

class QWidget;

namespace wisp::windows {

inline const QString kQuick = QStringLiteral("quick");
inline const QString kMain = QStringLiteral("main");

// "main" for "quick"; "quick" for every other label, including labels that name no window.
QString other_label(const QString& label);

// Creates the quick bar and the main window from their definitions, both hidden. Called once by
// run() after the QApplication exists; the windows then live as long as the process.
void create_windows();

// Deletes both windows; for the end of run(), after the event loop has stopped.
void destroy_windows();

// The window with that label, or nullptr (before create_windows(), or for any other label).
QWidget* window(const QString& label);

// Hides the other window, places the quick bar on the monitor under the pointer, raises the window
// above other applications, shows it with keyboard focus and sends "wisp:shown" to its label.
// A label that names no window only hides the quick bar.
void show(const QString& label);

// Puts the view that draws a window in (in place of the placeholder, if that was built); the window
// takes ownership. A window shown before any view is put in shows a placeholder with its title.
void set_content(const QString& label, QWidget* content);

// Leaves a window's view to be built the first time it is needed: when the window is shown, or
// when ensure_content() asks for it. So what nothing waits on at start need not delay it.
void set_content_builder(const QString& label, std::function<QWidget*()> build);

// Puts in the view that set_content_builder() left waiting for the window, or the placeholder when
// no view was given, unless that is done already.
void ensure_content(const QString& label);

// Hides the window; an unknown label does nothing.
void hide(const QString& label);

// Hides the window when it is visible and has keyboard focus, else show()s it.
void toggle(const QString& label);

} // namespace wisp::windows
