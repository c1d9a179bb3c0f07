#pragma once

#include "bridge/request.h"
#include "common/result.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// The wire format between wispctl (or a second launch) and the running app: each message is a
// 4-byte big-endian length followed by that many bytes of UTF-8 JSON. A connection carries one
// request and its response.
namespace wisp::ipc::protocol {

// Larger answers are refused rather than buffered.
inline constexpr std::uint32_t kMaxFrame = 64u * 1024u * 1024u;
// Requests are small (a label, two shortcuts); a larger one is refused before it is buffered.
inline constexpr std::uint32_t kMaxRequestFrame = 1024u * 1024u;

std::string frame(const std::string& payload);
// The length announced by a 4-byte header.
std::uint32_t frame_length(std::string_view header);

// Puts one frame together from bytes as they arrive, however they are split. Never buffers more
// than the header and the announced length, which must not exceed `max_payload`.
class FrameReader {
public:
    enum class State { NeedMore, Complete, TooLarge };

    explicit FrameReader(std::uint32_t max_payload) : m_max(max_payload) {}

    // Takes what arrived; bytes after a complete frame are ignored.
    State feed(std::string_view bytes);
    State state() const { return m_state; }
    // The frame's payload, once Complete.
    const std::string& payload() const { return m_payload; }

private:
    std::uint32_t m_max;
    State m_state = State::NeedMore;
    std::string m_header;
    std::optional<std::uint32_t> m_length;
    std::string m_payload;
};

// {"command", "args", "window", "body" (base64, raw-body calls only), "headers"}
std::string encode_request(const bridge::Request& request);
Result<bridge::Request> decode_request(std::string_view text);

// {"kind": "value"|"bytes"|"error"|"rejected", "value": JSON, "text": string (base64 for bytes)}
std::string encode_response(const bridge::Response& response);
Result<bridge::Response> decode_response(std::string_view text);

} // namespace wisp::ipc::protocol
