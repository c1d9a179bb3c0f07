#pragma once

#include <libsecret/secret.h>

#include <cstdlib>
#include <string>

// Direct looks at the Secret Service, beside the code under test.
namespace keyring {

// Items with these attributes in any collection, locked or not.
inline int count(const std::string& service, const std::string& account) {
    GError* error = nullptr;
    SecretService* s = secret_service_get_sync(SECRET_SERVICE_NONE, nullptr, &error);
    if (!s) {
        g_error_free(error);
        return -1;
    }
    GHashTable* attributes = g_hash_table_new(g_str_hash, g_str_equal);
    g_hash_table_insert(attributes, const_cast<char*>("service"), const_cast<char*>(service.c_str()));
    g_hash_table_insert(attributes, const_cast<char*>("account"), const_cast<char*>(account.c_str()));
    GList* items = secret_service_search_sync(s, nullptr, attributes, SECRET_SEARCH_ALL, nullptr, &error);
    const int n = error ? -1 : static_cast<int>(g_list_length(items));
    if (error)
        g_error_free(error);
    g_list_free_full(items, g_object_unref);
    g_hash_table_unref(attributes);
    g_object_unref(s);
    return n;
}

// Locks every collection, as a screen lock or the user in a keyring manager would.
inline bool lock_all() {
    return std::system("dbus-send --session --print-reply --dest=org.freedesktop.secrets "
                       "/org/freedesktop/secrets org.freedesktop.Secret.Service.Lock "
                       "array:objpath:/org/freedesktop/secrets/collection/login >/dev/null") == 0;
}

} // namespace keyring
