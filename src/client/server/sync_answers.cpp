#include "client/server/sync_answers.h"

// x86-64 always has SSE2: whitespace between tokens is skipped 16 bytes at a time.
#if defined(__SSE2__) && !defined(RAPIDJSON_SSE2)
#define RAPIDJSON_SSE2
#endif
#include <rapidjson/reader.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <unordered_set>
#include <utility>

namespace wisp::client {

namespace {

const Json* member_or_null(const Json& object, const char* key) {
    if (!object.is_object())
        return nullptr;
    auto it = object.find(key);
    return it == object.end() ? nullptr : &*it;
}

const std::string* text_member(const Json& object, const char* key) {
    const Json* value = member_or_null(object, key);
    return value && value->is_string() ? value->get_ptr<const std::string*>() : nullptr;
}

// The same, for a list this code owns and takes the texts out of.
std::string* text_member(Json& object, const char* key) {
    return const_cast<std::string*>(text_member(std::as_const(object), key));
}

} // namespace

Error unexpected_answer(const std::string& path) {
    return Error::shown("Wisp API sent an answer Wisp cannot read on " + path);
}

Result<Json> parse_answer(const QByteArray& body) {
    try {
        // Straight from the answer's bytes: a stage list can run to megabytes.
        return Json::parse(body.constData(), body.constData() + body.size());
    } catch (const Json::exception& e) {
        return Error::shown(e.what());
    }
}

Result<Json> parse_json_text(const std::string& text) {
    try {
        return Json::parse(text);
    } catch (const Json::exception& e) {
        return Error::shown(e.what());
    }
}

Result<BatchAnswer> batch_answer_of(const Json& answer, const std::string& path) {
    const Json* synced = member_or_null(answer, "syncedClientLogIds");
    const Json* logs = member_or_null(answer, "logs");
    if (!synced || !synced->is_array() || !logs || !logs->is_array())
        return unexpected_answer(path);

    BatchAnswer out;
    out.synced.reserve(synced->size());
    for (const Json& id : *synced) {
        if (!id.is_string())
            return unexpected_answer(path);
        out.synced.push_back(id.get<std::string>());
    }
    for (const Json& log : *logs) {
        const std::string* client_id = text_member(log, keys::kClientLogId);
        const std::string* server_id = text_member(log, "id");
        if (!client_id || !server_id)
            continue;
        for (const std::string& id : out.synced) {
            if (id == *client_id) {
                out.server_ids.emplace_back(*client_id, *server_id);
                break;
            }
        }
    }
    return out;
}

Result<Json> stage_logs_of(Json answer, const std::string& path) {
    Json* logs = answer.is_object() ? &answer["logs"] : nullptr;
    if (!logs || !logs->is_array())
        return unexpected_answer(path);
    // The list holds every staged entry: moved out, not copied.
    return std::move(*logs);
}

std::vector<std::pair<std::string, std::string>> server_ids_of(const Json& logs) {
    std::vector<std::pair<std::string, std::string>> out;
    for (const Json& log : logs) {
        const std::string* client_id = text_member(log, keys::kClientLogId);
        const std::string* server_id = text_member(log, "id");
        if (client_id && server_id)
            out.emplace_back(*client_id, *server_id);
    }
    return out;
}

Result<std::vector<RemoteEntry>> remote_entries_of(Json logs, const std::string& path) {
    std::vector<RemoteEntry> out;
    out.reserve(logs.size());
    // The texts are moved out of the list, which may hold thousands of entries.
    for (Json& log : logs) {
        std::string* id = text_member(log, "id");
        std::string* raw_text = text_member(log, keys::kRawText);
        const Json* source = member_or_null(log, "source");
        std::string* created_at = text_member(log, "createdAt");
        const Json* link = member_or_null(log, "githubPrUrl");
        if (!id || !raw_text || !created_at || (source && !source->is_null() && !source->is_string()) ||
            (link && !link->is_null() && !link->is_string()))
            return unexpected_answer(path);

        RemoteEntry entry;
        std::string* client_id = text_member(log, keys::kClientLogId);
        entry.client_log_id = client_id ? std::move(*client_id) : "server-" + *id;
        entry.server_id = std::move(*id);
        entry.raw_text = std::move(*raw_text);
        // Entries made elsewhere may come without a source; the queue needs a text, and one such
        // entry must not stop every later reconciliation.
        if (std::string* text = text_member(log, "source"))
            entry.source = std::move(*text);
        if (std::string* url = text_member(log, "githubPrUrl"))
            entry.github_pr_url = std::move(*url);
        entry.created_at = std::move(*created_at);
        out.push_back(std::move(entry));
    }
    return out;
}

namespace {

// What an answer's field or list element held.
enum class Kind : unsigned char { Absent, Text, Null, Other };

// Reads an answer (a JSON object) as the parser reports it, keeping only the lists of the answer
// that `Shape` names and, of their objects, the fields it names. It gives up (returns false) on
// anything but a well-formed answer: the caller then reads the answer the slow way, which says
// what is wrong in the usual words. `Shape` has the names (kLists, kFields) and takes what is read:
// start_list(list) when a list starts (a repeated key counts with its last value, as in the
// parsed tree), element(list, kind, text) for an element that is not an object, entry(list, kinds,
// texts) for one that is, and complete() at the end.
template <typename Shape>
class AnswerReader : public rapidjson::BaseReaderHandler<rapidjson::UTF8<>, AnswerReader<Shape>> {
public:
    static constexpr std::size_t kNone = static_cast<std::size_t>(-1);
    static constexpr std::size_t kFields = Shape::kFields.size();
    using Kinds = std::array<Kind, kFields>;
    using Texts = std::array<std::string, kFields>;

    explicit AnswerReader(Shape& shape) : m_shape(shape) {}

    bool StartObject() {
        if (m_depth == 2 && m_list != kNone)
            m_kinds.fill(Kind::Absent);
        else if (m_depth > 0 && !nested_value())
            return false;
        ++m_depth;
        return true;
    }
    bool EndObject(rapidjson::SizeType) {
        --m_depth;
        return m_depth == 2 && m_list != kNone ? m_shape.entry(m_list, m_kinds, m_texts) : true;
    }
    bool StartArray() {
        if (m_depth == 1 && m_list_key != kNone) {
            m_list = m_list_key;
            m_shape.start_list(m_list);
        } else if (!nested_value()) {
            return false;
        }
        ++m_depth;
        return true;
    }
    bool EndArray(rapidjson::SizeType) {
        --m_depth;
        if (m_depth == 1)
            m_list = kNone;
        return true;
    }
    bool Key(const char* text, rapidjson::SizeType length, bool) {
        if (!plain_unicode(text, length))
            return false;
        const std::string_view key(text, length);
        if (m_depth == 1)
            m_list_key = index_of(Shape::kLists, key);
        else if (m_depth == 3 && m_list != kNone)
            m_field = index_of(Shape::kFields, key);
        return true;
    }
    bool String(const char* text, rapidjson::SizeType length, bool) {
        return plain_unicode(text, length) && scalar(Kind::Text, std::string_view(text, length));
    }
    bool Null() { return scalar(Kind::Null); }
    bool Default() { return scalar(Kind::Other); } // booleans and numbers

private:
    template <std::size_t N>
    static std::size_t index_of(const std::array<std::string_view, N>& names, std::string_view key) {
        for (std::size_t i = 0; i < N; ++i) {
            if (names[i] == key)
                return i;
        }
        return kNone;
    }

    // The escapes' decoder lets a lone low surrogate through as the three bytes ED B0..BF xx,
    // which the slow reader refuses; no well-formed UTF-8 holds ED A0..BF.
    static bool plain_unicode(const char* text, std::size_t length) {
        const char* end = text + length;
        for (const char* at = text; (at = static_cast<const char*>(std::memchr(at, '\xED', end - at)));) {
            if (++at < end && static_cast<unsigned char>(*at) >= 0xA0)
                return false;
        }
        return true;
    }

    // A string, null, boolean or number at the current place.
    bool scalar(Kind kind, std::string_view text = {}) {
        if (m_depth == 0 || (m_depth == 1 && m_list_key != kNone))
            return false; // the answer or one of its lists is not what it should be
        if (m_depth == 2 && m_list != kNone)
            return m_shape.element(m_list, kind, text);
        if (m_depth == 3 && m_list != kNone && m_field != kNone) {
            m_kinds[m_field] = kind;
            if (kind == Kind::Text)
                m_texts[m_field].assign(text);
        }
        return true;
    }

    // An object or array at the current place, other than an answer's list or a list's object.
    bool nested_value() {
        if (m_depth == 0 || (m_depth == 1 && m_list_key != kNone))
            return false;
        if (m_depth == 2 && m_list != kNone)
            return m_shape.element(m_list, Kind::Other, {});
        if (m_depth == 3 && m_list != kNone && m_field != kNone)
            m_kinds[m_field] = Kind::Other;
        return true;
    }

    Shape& m_shape;
    int m_depth = 0;                // containers open
    std::size_t m_list_key = kNone; // the list the answer's last key names
    std::size_t m_list = kNone;     // the list being read
    std::size_t m_field = kNone;    // the field an object's last key names
    Kinds m_kinds{};
    Texts m_texts;
};

// The stage list: every object of "logs" is an entry; anything else in it is not a list.
struct StageListShape {
    enum Field : std::size_t { kId, kClientLogId, kRawText, kSource, kGithubPrUrl, kCreatedAt };
    static constexpr std::array<std::string_view, 1> kLists = {"logs"};
    static constexpr std::array<std::string_view, 6> kFields = {"id",     keys::kClientLogId, keys::kRawText,
                                                                "source", "githubPrUrl",      "createdAt"};
    using Reader = AnswerReader<StageListShape>;

    std::vector<RemoteEntry> entries;
    bool saw_logs = false;

    void start_list(std::size_t) {
        saw_logs = true;
        entries.clear();
    }
    bool element(std::size_t, Kind, std::string_view) { return false; }
    bool entry(std::size_t, const Reader::Kinds& kinds, Reader::Texts& texts) {
        const auto text = [&](Field f) { return kinds[f] == Kind::Text; };
        const auto text_or_null = [&](Field f) { return kinds[f] != Kind::Other; };
        if (!text(kId) || !text(kRawText) || !text(kCreatedAt) || !text_or_null(kSource) ||
            !text_or_null(kGithubPrUrl))
            return false;
        RemoteEntry entry;
        entry.client_log_id = text(kClientLogId) ? std::move(texts[kClientLogId]) : "server-" + texts[kId];
        entry.server_id = std::move(texts[kId]);
        entry.raw_text = std::move(texts[kRawText]);
        if (text(kSource))
            entry.source = std::move(texts[kSource]);
        if (text(kGithubPrUrl))
            entry.github_pr_url = std::move(texts[kGithubPrUrl]);
        entry.created_at = std::move(texts[kCreatedAt]);
        entries.push_back(std::move(entry));
        return true;
    }
    bool complete() const { return saw_logs; }
};

// The batch answer: "syncedClientLogIds" holds texts only; of "logs", the objects' client and
// server ids (anything else in it is passed over, as the tree's reading does).
struct BatchAnswerShape {
    enum List : std::size_t { kSynced, kLogs };
    enum Field : std::size_t { kClientLogId, kId };
    static constexpr std::array<std::string_view, 2> kLists = {"syncedClientLogIds", "logs"};
    static constexpr std::array<std::string_view, 2> kFields = {keys::kClientLogId, "id"};
    using Reader = AnswerReader<BatchAnswerShape>;

    std::vector<std::string> synced;
    std::vector<std::pair<std::string, std::string>> listed; // (clientLogId, id) in the list's order
    std::array<bool, 2> saw{};

    void start_list(std::size_t list) {
        saw[list] = true;
        if (list == kSynced)
            synced.clear();
        else
            listed.clear();
    }
    bool element(std::size_t list, Kind kind, std::string_view text) {
        if (list == kLogs)
            return true;
        if (kind != Kind::Text)
            return false;
        synced.emplace_back(text);
        return true;
    }
    bool entry(std::size_t list, const Reader::Kinds& kinds, Reader::Texts& texts) {
        if (list == kSynced)
            return false;
        if (kinds[kClientLogId] == Kind::Text && kinds[kId] == Kind::Text)
            listed.emplace_back(std::move(texts[kClientLogId]), std::move(texts[kId]));
        return true;
    }
    bool complete() const { return saw[kSynced] && saw[kLogs]; }
};

// Whether `text` is well-formed UTF-8 (no overlong forms, no surrogates, nothing past U+10FFFF)
// without control characters other than tab, line feed and carriage return. Checked once over the
// whole answer, eight ASCII bytes at a time, instead of a character at a time inside the reader
// (outside strings, JSON is ASCII anyway). Control characters are left to the slow way: the fast
// reader's vector scan lets 0x1A to 0x1F through inside strings.
bool plain_text(const char* text, std::size_t length) {
    const auto* s = reinterpret_cast<const unsigned char*>(text);
    std::size_t i = 0;
    while (i < length) {
        if (length - i >= 8) {
            std::uint64_t word = 0;
            std::memcpy(&word, s + i, 8);
            // No byte with its high bit set, and none below 0x20.
            if (!((word | (word - 0x2020202020202020ULL)) & 0x8080808080808080ULL)) {
                i += 8;
                continue;
            }
        }
        const unsigned char c = s[i];
        if (c < 0x80) {
            if (c < 0x20 && c != '\t' && c != '\n' && c != '\r')
                return false;
            ++i;
            continue;
        }
        std::size_t size = 0;
        unsigned char low = 0x80;
        unsigned char high = 0xBF;
        if (c >= 0xC2 && c <= 0xDF) {
            size = 2;
        } else if (c >= 0xE0 && c <= 0xEF) {
            size = 3;
            low = c == 0xE0 ? 0xA0 : 0x80;
            high = c == 0xED ? 0x9F : 0xBF;
        } else if (c >= 0xF0 && c <= 0xF4) {
            size = 4;
            low = c == 0xF0 ? 0x90 : 0x80;
            high = c == 0xF4 ? 0x8F : 0xBF;
        } else {
            return false;
        }
        if (length - i < size || s[i + 1] < low || s[i + 1] > high)
            return false;
        for (std::size_t k = 2; k < size; ++k) {
            if ((s[i + k] & 0xC0) != 0x80)
                return false;
        }
        i += size;
    }
    return true;
}

// Reads `body` into `shape` by the fast reader; false when the slow way must read it.
template <typename Shape> bool read_answer(QByteArray& body, Shape& shape) {
    // A NUL byte would end the fast reader's input early: such an answer, like anything but a
    // well-formed one, takes the slow way.
    if (!plain_text(body.constData(), static_cast<std::size_t>(body.size())))
        return false;
    // The reader's vector loads take 16 aligned bytes at a time, so its last load may reach up to
    // 15 bytes past the end: the buffer is made that much longer (no copy when it is already).
    body.reserve(body.size() + 16);
    typename Shape::Reader reader(shape);
    rapidjson::Reader parser;
    rapidjson::StringStream input(body.constData());
    return parser.Parse<rapidjson::kParseIterativeFlag>(input, reader) && shape.complete();
}

} // namespace

Result<std::vector<RemoteEntry>> stage_entries_of(QByteArray body, const std::string& path) {
    if (StageListShape shape; read_answer(body, shape))
        return std::move(shape.entries);
    auto answer = parse_answer(body);
    if (!answer)
        return answer.failure();
    auto logs = stage_logs_of(std::move(answer).value(), path);
    if (!logs)
        return logs.failure();
    return remote_entries_of(std::move(logs).value(), path);
}

Result<BatchAnswer> batch_answer_from(QByteArray body, const std::string& path) {
    if (BatchAnswerShape shape; read_answer(body, shape)) {
        BatchAnswer out;
        const std::unordered_set<std::string_view> synced(shape.synced.begin(), shape.synced.end());
        for (auto& pair : shape.listed) {
            if (synced.count(pair.first))
                out.server_ids.push_back(std::move(pair));
        }
        out.synced = std::move(shape.synced);
        return out;
    }
    auto answer = parse_answer(body);
    if (!answer)
        return answer.failure();
    return batch_answer_of(*answer, path);
}

} // namespace wisp::client
