// The item service API key: kept in the desktop's secret store when one answers, otherwise in
// this process's memory for the session only. The key is never logged or written to a file.
#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "lib/result.hpp"

namespace tovik {

// A protected per-user store holding one secret. An error means no store answered.
class SecretBackend {
   public:
    virtual ~SecretBackend() = default;
    virtual Result<std::optional<std::string>> read() = 0;
    virtual Result<void> store(const std::string& secret) = 0;
    virtual Result<void> remove() = 0;
};

// Holds one secret for the life of the process; the explicitly named fake store of the tests.
class MemorySecretBackend : public SecretBackend {
   public:
    Result<std::optional<std::string>> read() override;
    Result<void> store(const std::string& secret) override;
    Result<void> remove() override;

   private:
    std::mutex lock_;
    std::optional<std::string> secret_;
};

// The store the program uses. TOVIK_SECRET_STORE names a stand-in for tests: "fake" keeps the
// secret in this process as if it were stored, "none" acts as a desktop without a secret service
// (no store); otherwise `desktop` makes the desktop's own.
std::unique_ptr<SecretBackend> secret_backend_from_environment(
    const std::function<std::unique_ptr<SecretBackend>()>& desktop);

struct ApiKeyState {
    std::string key;          // "" when none is kept
    bool persistent = false;  // false: no secret store answered, the key lasts this session
};

class ApiKeyStore {
   public:
    explicit ApiKeyStore(SecretBackend* backend) : backend_(backend) {}
    ApiKeyState read();
    ApiKeyState store(const std::string& key);  // an empty key deletes
    ApiKeyState remove();

   private:
    std::mutex lock_;
    SecretBackend* backend_;  // may be null: memory only
    std::optional<std::string> session_;
};

}  // namespace tovik
