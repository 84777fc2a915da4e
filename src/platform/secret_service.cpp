/*
 * Keeps one secret in the desktop's store through libsecret's blocking calls. Reading, storing and
 * removing find it by the same schema and service attribute, so changing either would lose sight
 * of a key saved before. A call may wait a while, for instance until the user unlocks the store.
 */
#include "platform/secret_service.hpp"

#include <libsecret/secret.h>

namespace tovik {

namespace {

// The entry with a null name ends the attribute list.
const SecretSchema* api_key_schema() {
    static const SecretSchema schema = {
        "com.tovik.quillmark.ItemServiceKey",
        SECRET_SCHEMA_NONE,
        {{"service", SECRET_SCHEMA_ATTRIBUTE_STRING}, {nullptr, SECRET_SCHEMA_ATTRIBUTE_STRING}},
        0,
        nullptr,
        nullptr,
        nullptr,
        nullptr,
        nullptr,
        nullptr,
        nullptr};
    return &schema;
}

constexpr const char* kService = "divine-pride";

// The error's own message says which store failed; it never holds the secret.
Error take_error(GError* error, const char* fallback) {
    // Copied before the error is freed, since the message is freed with it.
    std::string text = error && error->message ? error->message : fallback;
    if (error) g_error_free(error);
    return make_error(text);
}

}  // namespace

Result<std::optional<std::string>> LibsecretBackend::read() {
    GError* error = nullptr;
    gchar* secret =
        secret_password_lookup_sync(api_key_schema(), nullptr, &error, "service", kService, nullptr);
    if (error) return take_error(error, "secret store lookup failed");
    // Null without an error means that nothing is stored, which is an empty answer and not a
    // failure.
    if (!secret) return std::optional<std::string>{};
    std::string out = secret;
    // Clears the memory before releasing it, unlike g_free.
    secret_password_free(secret);
    return std::optional<std::string>{std::move(out)};
}

Result<void> LibsecretBackend::store(const std::string& secret) {
    GError* error = nullptr;
    gboolean ok =
        secret_password_store_sync(api_key_schema(), SECRET_COLLECTION_DEFAULT, "Tovik item service API key",
                                   secret.c_str(), nullptr, &error, "service", kService, nullptr);
    if (error || !ok) return take_error(error, "secret store refused the key");
    return {};
}

Result<void> LibsecretBackend::remove() {
    GError* error = nullptr;
    secret_password_clear_sync(api_key_schema(), nullptr, &error, "service", kService, nullptr);
    // The call's own result is not needed: false without an error means there was nothing to
    // remove, which counts as success.
    if (error) return take_error(error, "secret store removal failed");
    return {};
}

}  // namespace tovik
