#pragma once

#include <QLoggingCategory>

namespace wisp {

// The shell's diagnostics ("wisp.shell"): what the app tells whoever reads its standard error about
// its own start and its remote control. QT_LOGGING_RULES="wisp.shell.warning=false" silences them.
Q_DECLARE_LOGGING_CATEGORY(shell_log)

} // namespace wisp
