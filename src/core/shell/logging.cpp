#include "shell/logging.h"

namespace wisp {

Q_LOGGING_CATEGORY(shell_log, "wisp.shell")

} // namespace wisp
