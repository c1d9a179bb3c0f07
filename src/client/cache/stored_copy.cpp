/*
 * Backs server reads with a local copy: a good answer is written to the core's cache table as JSON
 * text, and a failed one is looked up there and parsed.
 */
#include "client/cache/stored_copy.h"

#include "client/core_api.h"

namespace wisp::client {

Result<std::optional<Json>> stored_copy(CoreApi& core, const std::string& key) {
    auto text = core.cache_get(key);
    if (!text || !*text)
        return std::optional<Json>{};
    try {
        return std::optional<Json>{Json::parse(**text)};
    } catch (const Json::exception& e) {
        return Error::shown(e.what());
    }
}

Result<Json> keep_or_fall_back(CoreApi& core, const std::string& key, Result<Json> answer) {
    if (answer) {
        (void)core.cache_set(key, answer->dump());
        return answer;
    }
    auto stored = stored_copy(core, key);
    if (!stored)
        return stored.failure();
    // Nothing stored: the original failure goes back unchanged, status included.
    if (!*stored)
        return answer;
    return std::move(**stored);
}

} // namespace wisp::client
