#include "bridge/dispatcher.h"

namespace wisp::bridge {

void register_store_commands(Dispatcher&) {}

} // namespace wisp::bridge
