#include "bridge/args.h"
#include "bridge/dispatcher.h"
#include "store/credentials.h"

namespace wisp::bridge {

namespace {

Response load(const Request&) {
    auto stored = credentials::load();
    if (!stored)
        return Response::error(stored.error());
    if (!*stored)
        return Response::null();
    return Response::value(credentials::to_json(**stored));
}

Response save(const Request& request) {
    Args a(request);
    const Json record = a.object("credentials");
    credentials::StoredCredentials c;
    c.api_url = a.field_string(record, "credentials", "apiUrl");
    c.api_key = a.field_string(record, "credentials", "apiKey");
    c.handle = a.field_string(record, "credentials", "handle");
    if (!a.ok())
        return a.rejection();
    auto saved = credentials::save(c);
    return saved ? Response::null() : Response::error(saved.error());
}

Response clear(const Request&) {
    auto cleared = credentials::clear();
    return cleared ? Response::null() : Response::error(cleared.error());
}

} // namespace

void register_credentials_commands(Dispatcher& dispatcher) {
    dispatcher.add("credentials_load", load);
    dispatcher.add("credentials_save", save);
    dispatcher.add("credentials_clear", clear);
}

} // namespace wisp::bridge
