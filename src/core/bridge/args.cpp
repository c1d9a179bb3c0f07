/*
 * Turns the JSON values of a request into C++ values and words the texts of a rejection. The
 * readers for required keys share one sequence: stop if an earlier read failed, look the key up
 * with find, reject an absent or null value as missing, check the JSON type, then convert. The two
 * null-tolerant readers go through given instead. All of them share m_failed and m_message, so a
 * returned value means something only while ok() holds.
 */
#include "bridge/args.h"

#include <algorithm>

namespace wisp::bridge {

// Keeps a reference to the request, not a copy, so the request has to outlive this object.
Args::Args(const Request& request) : m_request(request) {}

std::string Args::missing_message(const std::string& command, const std::string& key) {
    return "invalid args `" + key + "` for command `" + command + "`: command " + command +
           " missing required key " + key;
}

std::string Args::invalid_message(const std::string& command, const std::string& key,
                                  const std::string& expected) {
    return "invalid args `" + key + "` for command `" + command + "`: expected " + expected;
}

std::string Args::not_found_message(const std::string& command) {
    return "command " + command + " not found";
}

// The pointer leads into `object` itself and is valid only as long as that object lives unchanged.
// Arguments that are not an object make every key look absent: a required key is then reported
// missing, an optional one reads as null.
const Json* Args::find(const Json& object, const char* key) const {
    if (!object.is_object())
        return nullptr;
    auto it = object.find(key);
    return it == object.end() ? nullptr : &*it;
}

// The guard keeps the first failure's text, so the rejection names the earliest bad key in reading
// order.
void Args::reject_missing(const std::string& key) {
    if (m_failed)
        return;
    m_failed = true;
    m_message = missing_message(m_request.command, key);
}

void Args::reject_invalid(const std::string& key, const char* expected) {
    if (m_failed)
        return;
    m_failed = true;
    m_message = invalid_message(m_request.command, key, expected);
}

namespace {
std::string name_of(const std::string& what, const char* key) {
    return what.empty() ? std::string(key) : what + "." + key;
}
} // namespace

std::string Args::string_in(const Json& object, const std::string& what, const char* key) {
    if (m_failed)
        return {};
    const Json* v = find(object, key);
    if (!v || v->is_null()) {
        reject_missing(name_of(what, key));
        return {};
    }
    if (!v->is_string()) {
        reject_invalid(name_of(what, key), "a string");
        return {};
    }
    return v->get<std::string>();
}

const Json* Args::given(const Json& object, const char* key) const {
    if (m_failed)
        return nullptr;
    const Json* v = find(object, key);
    return v && !v->is_null() ? v : nullptr;
}

// An empty optional can mean null, absent, mistyped or an earlier failure; only ok() tells these
// apart.
std::optional<std::string> Args::string_or_null_in(const Json& object, const std::string& what,
                                                   const char* key) {
    const Json* v = given(object, key);
    if (!v)
        return std::nullopt;
    if (!v->is_string()) {
        reject_invalid(name_of(what, key), "a string or null");
        return std::nullopt;
    }
    return v->get<std::string>();
}

std::int64_t Args::integer_in(const Json& object, const std::string& what, const char* key) {
    if (m_failed)
        return 0;
    const Json* v = find(object, key);
    if (!v || v->is_null()) {
        reject_missing(name_of(what, key));
        return 0;
    }
    // Unsigned values are checked against INT64_MAX before the cast, which would otherwise turn
    // 9223372036854775808 into a negative number. 9223372036854775807 still passes.
    if (v->is_number_unsigned()) {
        auto u = v->get<std::uint64_t>();
        if (u > static_cast<std::uint64_t>(INT64_MAX)) {
            reject_invalid(name_of(what, key), "an integer");
            return 0;
        }
        return static_cast<std::int64_t>(u);
    }
    // A number with a fraction part in its text, even 3.0, is stored as floating point and is
    // rejected here rather than rounded.
    if (!v->is_number_integer()) {
        reject_invalid(name_of(what, key), "an integer");
        return 0;
    }
    return v->get<std::int64_t>();
}

double Args::number_in(const Json& object, const std::string& what, const char* key) {
    if (m_failed)
        return 0;
    const Json* v = find(object, key);
    if (!v || v->is_null()) {
        reject_missing(name_of(what, key));
        return 0;
    }
    // Integers pass too: 3 reads as 3.0, though beyond 2^53 a double may not hold the exact value.
    if (!v->is_number()) {
        reject_invalid(name_of(what, key), "a number");
        return 0;
    }
    return v->get<double>();
}

const Json* Args::objects_in(const Json& object, const std::string& what, const char* key) {
    if (m_failed)
        return nullptr;
    const Json* v = find(object, key);
    if (!v || v->is_null()) {
        reject_missing(name_of(what, key));
        return nullptr;
    }
    // Checking every item first lets records_in read each one as an object. An empty array passes
    // and gives an empty list; a single wrong item rejects the whole array under the array's own
    // name.
    if (!v->is_array() ||
        !std::all_of(v->begin(), v->end(), [](const Json& item) { return item.is_object(); })) {
        reject_invalid(name_of(what, key), "an array of objects");
        return nullptr;
    }
    return v;
}

std::string Args::name_in(const std::string& what, const char* key) {
    return name_of(what, key);
}

// Runs its own checks before integer_in so that the text asks for a non-negative integer: -1 stops
// at the first check, 2.5 at the second. An absent or null key falls through and is reported
// missing there, and a value above INT64_MAX is rejected there as not an integer.
std::int64_t Args::count_in(const Json& object, const std::string& what, const char* key) {
    if (m_failed)
        return 0;
    const Json* v = find(object, key);
    if (v && v->is_number_integer() && !v->is_number_unsigned() && v->get<std::int64_t>() < 0) {
        reject_invalid(name_of(what, key), "a non-negative integer");
        return 0;
    }
    if (v && !v->is_null() && !v->is_number_integer()) {
        reject_invalid(name_of(what, key), "a non-negative integer");
        return 0;
    }
    return integer_in(object, what, key);
}

bool Args::boolean_in(const Json& object, const std::string& what, const char* key) {
    if (m_failed)
        return false;
    const Json* v = find(object, key);
    if (!v || v->is_null()) {
        reject_missing(name_of(what, key));
        return false;
    }
    if (!v->is_boolean()) {
        reject_invalid(name_of(what, key), "a boolean");
        return false;
    }
    return v->get<bool>();
}

std::vector<std::string> Args::strings_in(const Json& object, const std::string& what, const char* key) {
    std::vector<std::string> out;
    if (m_failed)
        return out;
    const Json* v = find(object, key);
    if (!v || v->is_null()) {
        reject_missing(name_of(what, key));
        return out;
    }
    if (!v->is_array()) {
        reject_invalid(name_of(what, key), "an array of strings");
        return out;
    }
    out.reserve(v->size());
    for (const auto& item : *v) {
        // No partial list gets out: ["a", 1] rejects the call and returns an empty vector.
        if (!item.is_string()) {
            reject_invalid(name_of(what, key), "an array of strings");
            return {};
        }
        out.push_back(item.get<std::string>());
    }
    return out;
}

// Null and an empty list stay distinct: null gives no value, [] gives an optional holding an empty
// vector.
std::optional<std::vector<std::string>> Args::strings_or_null_in(const Json& object, const std::string& what,
                                                                 const char* key) {
    if (!given(object, key))
        return std::nullopt;
    return strings_in(object, what, key);
}

// Returns a copy. After a failure it is an empty object, which nested readers can take without
// replacing the first rejection.
Json Args::object_in(const Json& object, const std::string& what, const char* key) {
    if (m_failed)
        return Json::object();
    const Json* v = find(object, key);
    if (!v || v->is_null()) {
        reject_missing(name_of(what, key));
        return Json::object();
    }
    if (!v->is_object()) {
        reject_invalid(name_of(what, key), "an object");
        return Json::object();
    }
    return *v;
}

} // namespace wisp::bridge
