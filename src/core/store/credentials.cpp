#include "store/credentials.h"

#include <cstdlib>

namespace wisp::credentials {

namespace {

bool valid_utf8(const std::string& text) {
    try {
        (void)Json(text).dump();
        return true;
    } catch (const Json::exception&) {
        return false;
    }
}

} // namespace

Result<keychain::Entry> entry() {
    const char* service = std::getenv("WISP_KEYCHAIN_SERVICE");
    if (service && valid_utf8(service))
        return keychain::make_entry(service, kAccount);
    return keychain::make_entry(kDefaultService, kAccount);
}

Json to_json(const StoredCredentials& credentials) {
    Json j = Json::object();
    j["apiUrl"] = credentials.api_url;
    j["apiKey"] = credentials.api_key;
    j["handle"] = credentials.handle;
    return j;
}

Result<StoredCredentials> from_text(const std::string& text) {
    try {
        const Json j = Json::parse(text);
        StoredCredentials c;
        c.api_url = j.at("apiUrl").get<std::string>();
        c.api_key = j.at("apiKey").get<std::string>();
        c.handle = j.at("handle").get<std::string>();
        return c;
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
        text = to_json(credentials).dump();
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
