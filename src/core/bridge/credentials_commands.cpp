/*
 * Binds three commands to the credential store, passing its results on unchanged; loading gives an
 * optional inside a Result, so an empty answer stays distinct from a failure.
 */
#include "bridge/args.h"
#include "bridge/dispatcher.h"
#include "store/credentials.h"

namespace wisp::bridge {

namespace {

Result<std::optional<StoredCredentials>> load(NoArgs) {
    return credentials::load();
}

Status save(const Credentials& a) {
    return credentials::save(a.credentials);
}

Status clear(NoArgs) {
    return credentials::clear();
}

} // namespace

void register_credentials_commands(Dispatcher& dispatcher) {
    dispatcher.on(commands::kCredentialsLoad, load);
    dispatcher.on(commands::kCredentialsSave, save);
    dispatcher.on(commands::kCredentialsClear, clear);
}

} // namespace wisp::bridge
