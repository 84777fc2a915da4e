/*
 * Holds one secret behind a backend and falls back to session_ when the backend is null or answers
 * with an error. ApiKeyStore makes its backend calls under lock_, so a read that hands the session
 * key over cannot interleave with a store or remove. The flag in each answer tells whether the
 * backend served the call.
 */
#include "lib/api_key_store.hpp"

#include <cstdlib>
#include <cstring>
#include <utility>

namespace tovik {

Result<std::optional<std::string>> MemorySecretBackend::read() {
    std::lock_guard<std::mutex> hold(lock_);
    return secret_;
}

Result<void> MemorySecretBackend::store(const std::string& secret) {
    std::lock_guard<std::mutex> hold(lock_);
    secret_ = secret;
    return {};
}

Result<void> MemorySecretBackend::remove() {
    std::lock_guard<std::mutex> hold(lock_);
    secret_.reset();
    return {};
}

std::unique_ptr<SecretBackend> secret_backend_from_environment(
    const std::function<std::unique_ptr<SecretBackend>()>& desktop) {
    const char* named = std::getenv("TOVIK_SECRET_STORE");
    if (named && std::strcmp(named, "fake") == 0) return std::make_unique<MemorySecretBackend>();
    if (named && std::strcmp(named, "none") == 0) return nullptr;
    return desktop();
}

ApiKeyState ApiKeyStore::read() {
    std::lock_guard<std::mutex> hold(lock_);
    if (backend_) {
        Result<std::optional<std::string>> stored = backend_->read();
        if (stored) {
            // A key kept in memory while the store was away is handed to it now.
            if (!stored.value() && session_ && backend_->store(*session_)) {
                // The backend has taken the key by now; exchange empties session_ in the same
                // step, so later reads get it from the backend.
                std::string key = *std::exchange(session_, std::nullopt);
                return {key, true};
            }
            return {stored.value().value_or(""), true};
        }
    }
    return {session_.value_or(""), false};
}

ApiKeyState ApiKeyStore::store(const std::string& key) {
    // Must come before the lock: remove takes the same non-recursive mutex.
    if (key.empty()) return remove();
    std::lock_guard<std::mutex> hold(lock_);
    if (backend_ && backend_->store(key)) {
        session_.reset();
        return {key, true};
    }
    session_ = key;
    return {key, false};
}

ApiKeyState ApiKeyStore::remove() {
    std::lock_guard<std::mutex> hold(lock_);
    session_.reset();
    // A null backend short-circuits to false.
    bool persistent = backend_ && backend_->remove();
    return {"", persistent};
}

}  // namespace tovik
