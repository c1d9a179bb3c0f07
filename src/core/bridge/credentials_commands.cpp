/*
 * Connects the credential store to three bridge commands. Store failures become error responses,
 * and save and clear answer null on success.
 */
#include "bridge/args.h"
#include "bridge/dispatcher.h"
#include "store/credentials.h"

namespace wisp::bridge {

namespace {

Response load(const Request&) {
    auto stored = credentials::load();
    if (!stored)
        return Response::error(stored.error());
    // Two layers: the outer result tells whether loading worked, the inner one whether anything is
    // stored. Nothing stored answers null, not an error.
    if (!*stored)
        return Response::null();
    return Response::value(Json(**stored));
}

Response save(const Request& request) {
    Args a(request);
    const auto c = a.record<StoredCredentials>("credentials");
    // Must precede the save, or a rejected call would pass a partly empty record to the store.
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
