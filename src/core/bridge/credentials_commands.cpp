#include "bridge/dispatcher.h"

namespace wisp::bridge {

void register_credentials_commands(Dispatcher&) {}

} // namespace wisp::bridge
