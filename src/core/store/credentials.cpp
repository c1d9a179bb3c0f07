/*
 * Keeps the credentials record as JSON text in one keychain item. Loading, saving and clearing
 * each resolve the item's handle through entry() first, so they address the same item only while
 * the environment variable stays unchanged. load() passes the stored text through from_text(), and
 * save() serializes the record before it touches the keychain. JSON exceptions raised while
 * parsing or serializing are caught here and turned into failures.
 */
#include "store/credentials.h"

#include <cstdlib>

namespace wisp::credentials {

namespace {

// Constructing a JSON string checks nothing; it is dump() that throws on bytes that are not UTF-8,
// so the text is serialized and the output dropped.
bool valid_utf8(const std::string& text) {
    try {
        (void)Json(text).dump();
        return true;
    } catch (const Json::exception&) {
        return false;
    }
}

// Reads a record's keys the JSON library's way, so that a failure carries its message.
struct AtKeys {
    Json json;
    std::string string(const char* key) const { return json.at(key).get<std::string>(); }
    // The item holds texts only, but a reader answers every kind a record may hold.
    OptionalText string_or_null(const char* key) const {
        // at() throws when the key is absent, so only an explicit null answers empty; a missing
        // key fails the whole read.
        const Json& value = json.at(key);
        return value.is_null() ? OptionalText() : OptionalText(value.get<std::string>());
    }
    bool boolean(const char* key) const { return json.at(key).get<bool>(); }
    std::int64_t integer(const char* key) const { return json.at(key).get<std::int64_t>(); }
    double number(const char* key) const { return json.at(key).get<double>(); }
    std::vector<std::string> strings(const char* key) const {
        return json.at(key).get<std::vector<std::string>>();
    }
    template <typename T> std::vector<T> list(const char* key) const {
        std::vector<T> out;
        for (const Json& item : json.at(key)) {
            AtKeys in{item};
            out.push_back(records::read_fields<T>(in));
        }
        return out;
    }
};

} // namespace

Result<keychain::Entry> entry() {
    const char* service = std::getenv("WISP_KEYCHAIN_SERVICE");
    // A variable set to an empty string passes this test and goes to make_entry(), instead of
    // falling back to the default.
    if (service && valid_utf8(service))
        return keychain::make_entry(service, kAccount);
    return keychain::make_entry(kDefaultService, kAccount);
}

Result<StoredCredentials> from_text(const std::string& text) {
    try {
        AtKeys in{Json::parse(text)};
        return records::read_fields<StoredCredentials>(in);
    } catch (const Json::exception& e) {
        return fail(e.what());
    }
}

Result<std::optional<StoredCredentials>> load() {
    auto item = entry();
    if (!item)
        return item.take_error();
    auto text = keychain::read(*item);
    if (!text)
        return text.take_error();
    // The read worked but found no item, which is a success with an empty optional, distinct from
    // the keychain error above.
    if (!*text)
        return std::optional<StoredCredentials>();
    auto record = from_text(**text);
    if (!record)
        return record.take_error();
    return std::optional<StoredCredentials>(std::move(*record));
}

Status save(const StoredCredentials& credentials) {
    auto item = entry();
    if (!item)
        return item.take_error();
    std::string text;
    try {
        text = Json(credentials).dump();
    } catch (const Json::exception& e) {
        return fail(e.what()); // a member that is not UTF-8 text
    }
    return keychain::write(*item, text, "Wisp credentials (" + item->service + ")");
}

Status clear() {
    auto item = entry();
    if (!item)
        return item.take_error();
    return keychain::remove(*item);
}

} // namespace wisp::credentials
