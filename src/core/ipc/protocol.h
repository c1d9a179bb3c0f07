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

// Larger frames are refused rather than buffered.
inline constexpr std::uint32_t kMaxFrame = 64u * 1024u * 1024u;

std::string frame(const std::string& payload);
// The length announced by a 4-byte header.
std::uint32_t frame_length(std::string_view header);

// {"command", "args", "window", "body" (base64, raw-body calls only), "headers"}
std::string encode_request(const bridge::Request& request);
Result<bridge::Request> decode_request(std::string_view text);

// {"kind": "value"|"bytes"|"error"|"rejected", "value": JSON, "text": string (base64 for bytes)}
std::string encode_response(const bridge::Response& response);
Result<bridge::Response> decode_response(std::string_view text);

} // namespace wisp::ipc::protocol
