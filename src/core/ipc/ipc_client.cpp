/*
 * Answers each request with a fixed failure, opening no socket.
 */
#include "ipc/ipc.h"

namespace wisp::ipc {

Result<bridge::Response> send_to_app(const bridge::Request&) {
    return fail("Wisp is not running.");
}

} // namespace wisp::ipc
