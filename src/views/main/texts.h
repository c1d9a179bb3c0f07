/*
 * Constants that each pair the context "MainWindow" with an English source string, turned into
 * display text by ui_text where they are used. lupdate collects the literals inside
 * QT_TRANSLATE_NOOP, so they have to stay literals. A %1 is filled in by the caller after
 * translation, so every translation must keep it.
 */
#pragma once

#include "views/text.h"

// The texts of the main window's frame: header, sidebar, sync status, account button and export.
namespace wisp::views::main_texts {

// Shared by the sidebar's navigation button and the account menu's item, so a change here shows in
// both.
inline constexpr Text kSettings{"MainWindow", QT_TRANSLATE_NOOP("MainWindow", "Settings")};
inline constexpr Text kHideWindow{"MainWindow", QT_TRANSLATE_NOOP("MainWindow", "Hide window")};

// Sidebar.
inline constexpr Text kPrimary{"MainWindow", QT_TRANSLATE_NOOP("MainWindow", "Primary")};
inline constexpr Text kHome{"MainWindow", QT_TRANSLATE_NOOP("MainWindow", "Home")};
inline constexpr Text kHistory{"MainWindow", QT_TRANSLATE_NOOP("MainWindow", "History")};
// Not drawn on the page: set as the accessible description of the current page's button.
inline constexpr Text kCurrentPage{"MainWindow", QT_TRANSLATE_NOOP("MainWindow", "Current page")};
inline constexpr Text kRetry{"MainWindow", QT_TRANSLATE_NOOP("MainWindow", "Retry")};

// The quick-stage hint; %1: the shortcut in words.
inline constexpr Text kQuickStage{"MainWindow", QT_TRANSLATE_NOOP("MainWindow", "Quick stage")};
inline constexpr Text kQuickStageTip{"MainWindow",
                                     QT_TRANSLATE_NOOP("MainWindow", "Quick stage from every app: %1")};

// The account button and its menu; %1: the signed-in handle.
inline constexpr Text kAccount{"MainWindow", QT_TRANSLATE_NOOP("MainWindow", "Account")};
// The @ belongs to the text, so callers pass the bare handle: "ada" gives "Account @ada".
inline constexpr Text kAccountButton{"MainWindow", QT_TRANSLATE_NOOP("MainWindow", "Account @%1")};
inline constexpr Text kSettingsDetail{"MainWindow", QT_TRANSLATE_NOOP("MainWindow", "Shortcuts and account")};
inline constexpr Text kExportItem{"MainWindow", QT_TRANSLATE_NOOP("MainWindow", "Export…")};
inline constexpr Text kExportDetail{"MainWindow",
                                    QT_TRANSLATE_NOOP("MainWindow", "Entries and commits to a file")};
inline constexpr Text kSignOut{"MainWindow", QT_TRANSLATE_NOOP("MainWindow", "Sign out")};

// Export.
inline constexpr Text kExportTitle{"MainWindow", QT_TRANSLATE_NOOP("MainWindow", "Export")};
// The toast's title; the error itself follows as its detail.
inline constexpr Text kExportFailed{"MainWindow", QT_TRANSLATE_NOOP("MainWindow", "Could not export")};

} // namespace wisp::views::main_texts
