#pragma once

#include "common/text.h"

// The texts of the main window's frame: header, sidebar, sync status, account button and export.
namespace wisp::views {

struct main_texts {
    Q_DECLARE_TR_FUNCTIONS(MainWindow)

public:
    static constexpr Text kSettings{&tr, QT_TR_NOOP("Settings")};
    static constexpr Text kHideWindow{&tr, QT_TR_NOOP("Hide window")};

    // Sidebar.
    static constexpr Text kPrimary{&tr, QT_TR_NOOP("Primary")};
    static constexpr Text kHome{&tr, QT_TR_NOOP("Home")};
    static constexpr Text kHistory{&tr, QT_TR_NOOP("History")};
    static constexpr Text kCurrentPage{&tr, QT_TR_NOOP("Current page")};
    static constexpr Text kRetry{&tr, QT_TR_NOOP("Retry")};

    // The quick-stage hint; %1: the shortcut in words.
    static constexpr Text kQuickStage{&tr, QT_TR_NOOP("Quick stage")};
    static constexpr Text kQuickStageTip{&tr, QT_TR_NOOP("Quick stage from every app: %1")};

    // The account button and its menu; %1: the signed-in handle.
    static constexpr Text kAccount{&tr, QT_TR_NOOP("Account")};
    static constexpr Text kAccountButton{&tr, QT_TR_NOOP("Account @%1")};
    static constexpr Text kSettingsDetail{&tr, QT_TR_NOOP("Shortcuts and account")};
    static constexpr Text kExportItem{&tr, QT_TR_NOOP("Export…")};
    static constexpr Text kExportDetail{&tr, QT_TR_NOOP("Entries and commits to a file")};
    static constexpr Text kSignOut{&tr, QT_TR_NOOP("Sign out")};

    // Export.
    static constexpr Text kExportTitle{&tr, QT_TR_NOOP("Export")};
    static constexpr Text kExportFailed{&tr, QT_TR_NOOP("Could not export")};
};

} // namespace wisp::views
