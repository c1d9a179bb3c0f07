// The keychain on the freedesktop Secret Service (gnome-keyring, KWallet, KeePassXC, ...), reached
// through libsecret's SecretService calls. The generic secret_password_* calls are avoided on purpose:
// they may pick libsecret's file backend, and a secret must only ever live in the keychain.
//
// libsecret is loaded on the first keychain call, not when the program starts: most starts never
// reach the keychain before the app is ready, and libsecret brings GIO and six more libraries
// with it (their loading time and memory).
#include "platform/keychain.h"

#include <libsecret/secret.h>

#include <dlfcn.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>

namespace wisp::keychain {

namespace {

// The calls this file makes, looked up in libsecret and the GLib libraries it loads.
struct Calls {
    decltype(&secret_service_get_sync) service_get_sync = nullptr;
    decltype(&secret_service_search_sync) service_search_sync = nullptr;
    decltype(&secret_service_store_sync) service_store_sync = nullptr;
    decltype(&secret_item_get_locked) item_get_locked = nullptr;
    decltype(&secret_item_get_secret) item_get_secret = nullptr;
    decltype(&secret_item_delete_sync) item_delete_sync = nullptr;
    decltype(&secret_value_new) value_new = nullptr;
    decltype(&secret_value_get) value_get = nullptr;
    decltype(&secret_value_unref) value_unref = nullptr;
    decltype(&g_error_free) error_free = nullptr;
    decltype(&g_dbus_error_is_remote_error) dbus_error_is_remote_error = nullptr;
    decltype(&g_dbus_error_strip_remote_error) dbus_error_strip_remote_error = nullptr;
    decltype(&g_hash_table_new) hash_table_new = nullptr;
    decltype(&g_hash_table_insert) hash_table_insert = nullptr;
    decltype(&g_hash_table_unref) hash_table_unref = nullptr;
    decltype(&g_str_hash) str_hash = nullptr;
    decltype(&g_str_equal) str_equal = nullptr;
    decltype(&g_object_unref) object_unref = nullptr;
    decltype(&g_list_free_full) list_free_full = nullptr;
    decltype(&g_utf8_validate) utf8_validate = nullptr;
};

// Loaded once, by its versioned name (the one the program was built against); null when it cannot
// be loaded, and then every keychain call fails with a message instead of the program not starting.
const Calls* calls() {
    static const std::optional<Calls> loaded = []() -> std::optional<Calls> {
        void* library = dlopen("libsecret-1.so.0", RTLD_NOW | RTLD_LOCAL);
        if (!library)
            return std::nullopt;
        Calls c;
        bool found = true;
        const auto look_up = [&](auto& call, const char* name) {
            call = reinterpret_cast<std::remove_reference_t<decltype(call)>>(dlsym(library, name));
            found = found && call;
        };
        look_up(c.service_get_sync, "secret_service_get_sync");
        look_up(c.service_search_sync, "secret_service_search_sync");
        look_up(c.service_store_sync, "secret_service_store_sync");
        look_up(c.item_get_locked, "secret_item_get_locked");
        look_up(c.item_get_secret, "secret_item_get_secret");
        look_up(c.item_delete_sync, "secret_item_delete_sync");
        look_up(c.value_new, "secret_value_new");
        look_up(c.value_get, "secret_value_get");
        look_up(c.value_unref, "secret_value_unref");
        look_up(c.error_free, "g_error_free");
        look_up(c.dbus_error_is_remote_error, "g_dbus_error_is_remote_error");
        look_up(c.dbus_error_strip_remote_error, "g_dbus_error_strip_remote_error");
        look_up(c.hash_table_new, "g_hash_table_new");
        look_up(c.hash_table_insert, "g_hash_table_insert");
        look_up(c.hash_table_unref, "g_hash_table_unref");
        look_up(c.str_hash, "g_str_hash");
        look_up(c.str_equal, "g_str_equal");
        look_up(c.object_unref, "g_object_unref");
        look_up(c.list_free_full, "g_list_free_full");
        look_up(c.utf8_validate, "g_utf8_validate");
        if (!found)
            return std::nullopt;
        return c;
    }();
    return loaded ? &*loaded : nullptr;
}

// The calls, once service() has loaded them (every other call here comes after it).
const Calls& lib() {
    return *calls();
}

const SecretSchema* schema() {
    // A generic service/account item, the same pair the other systems' keychains use. Lookups ignore
    // the schema name so items written by other tools with these attributes are found too.
    static const SecretSchema s = {"org.freedesktop.Secret.Generic",
                                   SECRET_SCHEMA_DONT_MATCH_NAME,
                                   {{"service", SECRET_SCHEMA_ATTRIBUTE_STRING},
                                    {"account", SECRET_SCHEMA_ATTRIBUTE_STRING},
                                    {nullptr, SECRET_SCHEMA_ATTRIBUTE_STRING}},
                                   0,
                                   nullptr,
                                   nullptr,
                                   nullptr,
                                   nullptr,
                                   nullptr,
                                   nullptr,
                                   nullptr};
    return &s;
}

struct GErrorFree {
    void operator()(GError* e) const { lib().error_free(e); }
};
using ErrorPtr = std::unique_ptr<GError, GErrorFree>;

struct HashTableUnref {
    void operator()(GHashTable* t) const { lib().hash_table_unref(t); }
};
struct ObjectUnref {
    void operator()(gpointer o) const { lib().object_unref(o); }
};
struct ValueUnref {
    void operator()(SecretValue* v) const { lib().value_unref(v); }
};

std::string message_of(GError* error) {
    if (!error)
        return "unknown error";
    if (lib().dbus_error_is_remote_error(error))
        lib().dbus_error_strip_remote_error(error);
    return error->message ? error->message : "unknown error";
}

Error failure(const std::string& what, GError* error) {
    return fail(what + ": " + message_of(error));
}

std::unique_ptr<GHashTable, HashTableUnref> attributes(const Entry& entry) {
    GHashTable* table = lib().hash_table_new(lib().str_hash, lib().str_equal);
    lib().hash_table_insert(table, const_cast<char*>("service"), const_cast<char*>(entry.service.c_str()));
    lib().hash_table_insert(table, const_cast<char*>("account"), const_cast<char*>(entry.account.c_str()));
    return std::unique_ptr<GHashTable, HashTableUnref>(table);
}

// GIO would otherwise try to autolaunch a session bus through dbus-launch when none is known, which
// can start a stray bus and keyring daemon, or hang. Without a bus there is no Secret Service.
bool session_bus_known() {
    const char* address = std::getenv("DBUS_SESSION_BUS_ADDRESS");
    if (address && *address)
        return true;
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (!runtime || !*runtime)
        return false;
    std::error_code ec;
    return std::filesystem::is_socket(std::filesystem::path(runtime) / "bus", ec);
}

// The process-wide connection to the Secret Service, with a session for transferring secrets.
Result<SecretService*> service() {
    if (!session_bus_known())
        return fail("The Secret Service is not available: no D-Bus session bus is running.");
    if (!calls())
        return fail("The Secret Service is not available: libsecret could not be loaded.");
    GError* raw = nullptr;
    SecretService* service = lib().service_get_sync(SECRET_SERVICE_OPEN_SESSION, nullptr, &raw);
    ErrorPtr error(raw);
    if (!service)
        return failure("The Secret Service is not available", error.get());
    return service;
}

constexpr const char* kLocked = "The keychain is locked: unlock it and try again.";

} // namespace

Result<Entry> make_entry(std::string service, std::string account) {
    if (service.empty())
        return fail("The keychain service name is empty.");
    if (account.empty())
        return fail("The keychain account name is empty.");
    return Entry{std::move(service), std::move(account)};
}

Result<std::optional<std::string>> read(const Entry& entry) {
    auto connection = service();
    if (!connection)
        return connection.take_error();
    std::unique_ptr<void, ObjectUnref> owner(*connection);

    GError* raw = nullptr;
    // UNLOCK lets the keyring ask the user for the password of a locked collection; an item that
    // stays locked is reported as such, never as missing.
    GList* items = lib().service_search_sync(
        *connection, schema(), attributes(entry).get(),
        static_cast<SecretSearchFlags>(SECRET_SEARCH_ALL | SECRET_SEARCH_UNLOCK | SECRET_SEARCH_LOAD_SECRETS),
        nullptr, &raw);
    ErrorPtr error(raw);
    if (error)
        return failure("Could not read from the keychain", error.get());
    if (!items)
        return std::optional<std::string>();

    auto* item = static_cast<SecretItem*>(items->data);
    Result<std::optional<std::string>> result = fail(kLocked);
    if (!lib().item_get_locked(item)) {
        std::unique_ptr<SecretValue, ValueUnref> value(lib().item_get_secret(item));
        gsize length = 0;
        const gchar* data = value ? lib().value_get(value.get(), &length) : nullptr;
        // NUL bytes count as invalid here too: the data must be text, whole.
        if (!value)
            result = fail("Could not read from the keychain: the item has no data.");
        else if (!lib().utf8_validate(data, static_cast<gssize>(length), nullptr))
            result = fail("Could not read from the keychain: the item's data is not UTF-8 text.");
        else
            result = std::optional<std::string>(std::string(data, length));
    }
    lib().list_free_full(items, lib().object_unref);
    return result;
}

Status write(const Entry& entry, const std::string& secret, const std::string& label) {
    auto connection = service();
    if (!connection)
        return connection.take_error();
    std::unique_ptr<void, ObjectUnref> owner(*connection);

    std::unique_ptr<SecretValue, ValueUnref> value(
        lib().value_new(secret.data(), static_cast<gssize>(secret.size()), "text/plain"));
    GError* raw = nullptr;
    const gboolean stored =
        lib().service_store_sync(*connection, schema(), attributes(entry).get(), SECRET_COLLECTION_DEFAULT,
                                 label.c_str(), value.get(), nullptr, &raw);
    ErrorPtr error(raw);
    if (!stored)
        return failure("Could not write to the keychain", error.get());
    return {};
}

Status remove(const Entry& entry) {
    auto connection = service();
    if (!connection)
        return connection.take_error();
    std::unique_ptr<void, ObjectUnref> owner(*connection);

    // Deletes item by item: libsecret's clear call passes over locked items and still answers
    // success, which would leave the credentials behind after a sign-out.
    GError* raw = nullptr;
    GList* items = lib().service_search_sync(
        *connection, schema(), attributes(entry).get(),
        static_cast<SecretSearchFlags>(SECRET_SEARCH_ALL | SECRET_SEARCH_UNLOCK), nullptr, &raw);
    ErrorPtr error(raw);
    if (error)
        return failure("Could not delete from the keychain", error.get());
    Status result;
    for (GList* l = items; l && result.ok(); l = l->next) {
        auto* item = static_cast<SecretItem*>(l->data);
        if (lib().item_get_locked(item)) {
            result = fail(std::string("Could not delete from the keychain: ") + kLocked);
            break;
        }
        GError* deleteRaw = nullptr;
        lib().item_delete_sync(item, nullptr, &deleteRaw);
        ErrorPtr deleteError(deleteRaw);
        if (deleteError)
            result = failure("Could not delete from the keychain", deleteError.get());
    }
    lib().list_free_full(items, lib().object_unref);
    return result;
}

} // namespace wisp::keychain
