// The item service key: secret store when it answers, session memory when it does not.
#include "lib/api_key_store.hpp"

#include <gtest/gtest.h>

namespace tovik {
namespace {

// A store that can be switched off, as a desktop whose secret service is gone.
class SwitchableBackend : public MemorySecretBackend {
   public:
    // While false, the three operations fail before they reach the memory below, so what was
    // stored earlier stays there.
    bool up = true;
    Result<std::optional<std::string>> read() override {
        if (!up) return make_error("no secret service");
        return MemorySecretBackend::read();
    }
    Result<void> store(const std::string& secret) override {
        if (!up) return make_error("no secret service");
        return MemorySecretBackend::store(secret);
    }
    Result<void> remove() override {
        if (!up) return make_error("no secret service");
        return MemorySecretBackend::remove();
    }
};

TEST(ApiKeyStore, KeepsTheKeyInTheSecretStoreWhenItAnswers) {
    SwitchableBackend backend;
    ApiKeyStore store(&backend);
    // An absent key is no failure: it reads as empty text and still counts as persistent.
    EXPECT_EQ(store.read().key, "");
    EXPECT_TRUE(store.read().persistent);
    EXPECT_TRUE(store.store("abc").persistent);
    // The qualified call goes past the switch to the backend's own memory, which shows the key is
    // there and not just held by `ApiKeyStore`.
    EXPECT_EQ(*backend.MemorySecretBackend::read().value(), "abc");
    ApiKeyState state = store.read();
    EXPECT_EQ(state.key, "abc");
    EXPECT_TRUE(state.persistent);
    // Storing an empty text clears the secret: the backend then holds no value, not an empty one.
    EXPECT_TRUE(store.store("").persistent);
    EXPECT_FALSE(backend.MemorySecretBackend::read().value().has_value());
}

TEST(ApiKeyStore, FallsBackToSessionMemoryAndHandsTheKeyOverLater) {
    SwitchableBackend backend;
    backend.up = false;
    ApiKeyStore store(&backend);
    EXPECT_FALSE(store.store("abc").persistent);
    ApiKeyState state = store.read();
    EXPECT_EQ(state.key, "abc");
    EXPECT_FALSE(state.persistent);
    backend.up = true;
    // This read alone hands the key over; no second `store` call is made before the backend is
    // found to hold it.
    state = store.read();
    EXPECT_EQ(state.key, "abc");
    EXPECT_TRUE(state.persistent);
    EXPECT_EQ(*backend.MemorySecretBackend::read().value(), "abc");
}

TEST(ApiKeyStore, WithoutAnyBackendTheKeyLastsTheSession) {
    // A null backend is allowed and behaves like one that never answers.
    ApiKeyStore store(nullptr);
    EXPECT_FALSE(store.store("k").persistent);
    EXPECT_EQ(store.read().key, "k");
    EXPECT_EQ(store.remove().key, "");
    EXPECT_EQ(store.read().key, "");
}

}  // namespace
}  // namespace tovik
