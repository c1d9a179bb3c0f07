// What a hostile local process can send the app's socket: any bytes, split anyhow. The frame reader
// and the request decoder answer an error or a request, never crash, hang or buffer more than the
// frame announces; a decoded request survives encoding and decoding again unchanged.
#include "ipc/protocol.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

using namespace wisp;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0)
        return 0;
    // The first byte sets how the rest arrives: in pieces of 1 to 256 bytes.
    const std::size_t piece = std::size_t{data[0]} + 1;
    const std::string_view bytes(reinterpret_cast<const char*>(data) + 1, size - 1);

    ipc::protocol::FrameReader reader(ipc::protocol::kMaxRequestFrame);
    auto state = ipc::protocol::FrameReader::State::NeedMore;
    for (std::size_t at = 0; at < bytes.size() && state == ipc::protocol::FrameReader::State::NeedMore;
         at += piece)
        state = reader.feed(bytes.substr(at, piece));
    if (state != ipc::protocol::FrameReader::State::Complete)
        return 0;
    if (reader.payload().size() != ipc::protocol::frame_length(bytes.substr(0, 4)))
        std::abort();

    auto request = ipc::protocol::decode_request(reader.payload());
    if (!request)
        return 0;
    auto again = ipc::protocol::decode_request(ipc::protocol::encode_request(*request));
    if (!again || again->command != request->command || again->args != request->args ||
        again->body != request->body || (request->body && again->headers != request->headers))
        std::abort();
    // An answer to it goes out as a frame the client reads back.
    const std::string answer =
        ipc::protocol::encode_response(bridge::Response::error(request->command + " failed"));
    if (!ipc::protocol::decode_response(answer))
        std::abort();
    return 0;
}
