/*
 * Turns requests and responses into JSON text and back, and wraps that text in a length-prefixed
 * frame. A sender encodes and then frames; a receiver collects a frame, either through FrameReader
 * as pieces arrive or by reading the length itself, and then decodes the payload. Raw bytes travel
 * as base64 because JSON strings hold text. Text that does not parse or has the wrong shape comes
 * back as a failure, not an exception.
 */
#include "ipc/protocol.h"

#include <QByteArray>

#include <algorithm>

namespace wisp::ipc::protocol {
namespace {

std::string to_base64(const std::string& bytes) {
    return QByteArray::fromRawData(bytes.data(), static_cast<qsizetype>(bytes.size()))
        .toBase64()
        .toStdString();
}

std::optional<std::string> from_base64(const std::string& text) {
    // Without the abort flag Qt skips characters outside the alphabet and would return damaged
    // bytes as if they were good.
    auto decoded = QByteArray::fromBase64Encoding(QByteArray::fromStdString(text),
                                                  QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded)
        return std::nullopt;
    return decoded.decoded.toStdString();
}

Json parse_object(std::string_view text) {
    // The false turns exceptions off: bad text gives a discarded value, which is not an object and
    // so becomes null. Callers need test only is_object.
    Json json = Json::parse(text.begin(), text.end(), nullptr, false);
    return json.is_object() ? json : Json();
}

// Texts that reach us from the file system may hold bytes that are not UTF-8; replace them rather
// than fail the whole message.
std::string dump(const Json& json) {
    return json.dump(-1, ' ', false, Json::error_handler_t::replace);
}

} // namespace

std::string frame(const std::string& payload) {
    const auto n = static_cast<std::uint32_t>(payload.size());
    std::string out;
    out.reserve(4 + payload.size());
    // Most significant byte first, the order frame_length reads: a payload of 258 bytes gets the
    // header 0, 0, 1, 2.
    out.push_back(static_cast<char>((n >> 24) & 0xff));
    out.push_back(static_cast<char>((n >> 16) & 0xff));
    out.push_back(static_cast<char>((n >> 8) & 0xff));
    out.push_back(static_cast<char>(n & 0xff));
    out += payload;
    return out;
}

std::uint32_t frame_length(std::string_view header) {
    std::uint32_t n = 0;
    // The cast to unsigned char keeps a byte of 0x80 or more from being sign-extended over the
    // bits already gathered. For 0, 0, 1, 2 the value of n runs 0, 0, 1, 258.
    for (std::size_t i = 0; i < 4 && i < header.size(); ++i)
        n = (n << 8) | static_cast<unsigned char>(header[i]);
    return n;
}

FrameReader::State FrameReader::feed(std::string_view bytes) {
    while (m_state == State::NeedMore && !bytes.empty()) {
        if (!m_length) {
            const std::size_t take = std::min<std::size_t>(4 - m_header.size(), bytes.size());
            m_header.append(bytes.substr(0, take));
            bytes.remove_prefix(take);
            if (m_header.size() < 4)
                break;
            m_length = frame_length(m_header);
            // Tested before reserve, so a peer cannot make the reader allocate more than m_max by
            // announcing it. TooLarge and Complete are final: later calls skip the loop.
            if (*m_length > m_max) {
                m_state = State::TooLarge;
                break;
            }
            m_payload.reserve(*m_length);
        }
        // May take nothing: a length of zero completes in this same pass, while a header that used
        // up the input ends the loop with NeedMore.
        const std::size_t take = std::min<std::size_t>(*m_length - m_payload.size(), bytes.size());
        m_payload.append(bytes.substr(0, take));
        bytes.remove_prefix(take);
        if (m_payload.size() == *m_length)
            m_state = State::Complete;
    }
    return m_state;
}

std::string encode_request(const bridge::Request& request) {
    Json json = {{"command", request.command}, {"args", request.args}, {"window", request.window}};
    // Headers go out only along with a body; decode_request reads them under the same condition.
    if (request.body) {
        json["body"] = to_base64(*request.body);
        json["headers"] = request.headers;
    }
    return dump(json);
}

Result<bridge::Request> decode_request(std::string_view text) {
    const Json json = parse_object(text);
    if (!json.is_object() || !json.contains("command") || !json["command"].is_string())
        return fail("Malformed request.");
    bridge::Request request;
    request.command = json["command"].get<std::string>();
    if (json.contains("args")) {
        if (!json["args"].is_object())
            return fail("Malformed request.");
        request.args = json["args"];
    }
    if (json.contains("window") && json["window"].is_string())
        request.window = json["window"].get<std::string>();
    if (json.contains("body")) {
        if (!json["body"].is_string())
            return fail("Malformed request.");
        auto body = from_base64(json["body"].get<std::string>());
        if (!body)
            return fail("Malformed request.");
        request.body = std::move(*body);
        if (json.contains("headers") && json["headers"].is_object()) {
            for (const auto& [name, value] : json["headers"].items()) {
                // A header with a non-string value is dropped, while a body of the wrong type
                // fails the request.
                if (value.is_string())
                    request.headers[name] = value.get<std::string>();
            }
        }
    }
    return request;
}

std::string encode_response(const bridge::Response& response) {
    using Kind = bridge::Response::Kind;
    switch (response.kind()) {
    case Kind::Value:
        return dump(Json{{"kind", "value"}, {"value", response.json()}});
    case Kind::Bytes:
        return dump(Json{{"kind", "bytes"}, {"text", to_base64(response.text())}});
    case Kind::Error:
        return dump(Json{{"kind", "error"}, {"text", response.text()}});
    case Kind::Rejected:
        return dump(Json{{"kind", "rejected"}, {"text", response.text()}});
    }
    return {};
}

Result<bridge::Response> decode_response(std::string_view text) {
    const Json json = parse_object(text);
    if (!json.is_object() || !json.contains("kind") || !json["kind"].is_string())
        return fail("Malformed answer from Wisp.");
    const std::string kind = json["kind"].get<std::string>();
    // Returned before the text check because a value answer carries no text; a missing value reads
    // as null.
    if (kind == "value")
        return bridge::Response::value(json.value("value", Json()));
    if (!json.contains("text") || !json["text"].is_string())
        return fail("Malformed answer from Wisp.");
    const std::string message = json["text"].get<std::string>();
    if (kind == "bytes") {
        auto bytes = from_base64(message);
        if (!bytes)
            return fail("Malformed answer from Wisp.");
        return bridge::Response::bytes(std::move(*bytes));
    }
    if (kind == "error")
        return bridge::Response::error(message);
    if (kind == "rejected")
        return bridge::Response::rejected(message);
    return fail("Malformed answer from Wisp.");
}

} // namespace wisp::ipc::protocol
