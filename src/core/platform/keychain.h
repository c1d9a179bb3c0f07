#pragma once

#include "common/result.h"

#include <optional>
#include <string>

// One secret per (service, account) in the system keychain. Each system has its own implementation
// file, chosen in keychain.cmake; all calls are synchronous. There is never a fallback to a file.
namespace wisp::keychain {

// The handle on one keychain item.
struct Entry {
    std::string service;
    std::string account;
};

// Checks the names (both must be non-empty) and makes the handle.
Result<Entry> make_entry(std::string service, std::string account);

// The item's data as UTF-8 text; nullopt when there is no such item. No keychain, a locked keychain
// and data that is not text are errors, never "no item".
Result<std::optional<std::string>> read(const Entry& entry);

// Creates the item, or replaces the data of the one that exists. `label` is what keychain managers show.
Status write(const Entry& entry, const std::string& secret, const std::string& label);

// Deletes the item; succeeds when there is none.
Status remove(const Entry& entry);

} // namespace wisp::keychain
