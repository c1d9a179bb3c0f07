#pragma once

#include "common/json.h"
#include "common/records.h"
#include "common/result.h"
#include "platform/keychain.h"

#include <optional>
#include <string>

// The signed-in device's credentials, one keychain item per service. Never in the database or a file.
namespace wisp::credentials {

using wisp::StoredCredentials;

// Used when WISP_KEYCHAIN_SERVICE is not set: the application identifier.
inline constexpr const char* kDefaultService = "io.wispapp.Wisp";
inline constexpr const char* kAccount = "credentials";

// The item's handle: service from WISP_KEYCHAIN_SERVICE when it is set to valid UTF-8, else the
// application identifier; account "credentials". An empty service name fails.
Result<keychain::Entry> entry();

// nullopt when nothing is stored (signed out). Keychain failures and stored text that does not read
// as the record are errors.
Result<std::optional<StoredCredentials>> load();
// Stores the record as-is, replacing what was stored.
Status save(const StoredCredentials& credentials);
// Deletes the item; clearing when nothing is stored succeeds.
Status clear();

// Reads the record from JSON text; other members are dropped. Failures carry the JSON reader's message.
Result<StoredCredentials> from_text(const std::string& text);

} // namespace wisp::credentials
