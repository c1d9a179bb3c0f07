#pragma once

#include "common/text.h"

// The shell's texts: the tray menu, the window titles and the notice of a shortcut not taken.
namespace wisp {

struct shell_texts {
    Q_DECLARE_TR_FUNCTIONS(Shell)

public:
    static constexpr Text kQuickStage{&tr, QT_TR_NOOP("Quick stage")};
    static constexpr Text kOpenWisp{&tr, QT_TR_NOOP("Open Wisp")};
    static constexpr Text kSettings{&tr, QT_TR_NOOP("Settings")};
    static constexpr Text kQuitWisp{&tr, QT_TR_NOOP("Quit Wisp")};
    static constexpr Text kShortcutNotWorking{&tr, QT_TR_NOOP("A Wisp shortcut is not working")};
    //: %1: why the shortcut could not be taken, as a whole sentence.
    static constexpr Text kShortcutNotWorkingBody{&tr,
                                                  QT_TR_NOOP("%1 Open Settings to choose another shortcut.")};
    static constexpr Text kOpenSettings{&tr, QT_TR_NOOP("Open Settings")};
    static constexpr Text kSetUpShortcutsInDesktop{&tr,
                                                   QT_TR_NOOP("Set up Wisp's shortcuts in your desktop")};
    static constexpr Text kNoWholeDesktopBody{
        &tr, QT_TR_NOOP("This desktop does not let Wisp listen for keys in every app. Open Settings to add "
                        "the shortcuts to your desktop's keyboard settings.")};
    //: %1: the keys Quick stage got instead of the usual ones, such as "Ctrl+Alt+Space".
    static constexpr Text kQuickStageMoved{&tr, QT_TR_NOOP("Quick stage is on %1")};
};

} // namespace wisp
