// The desktop's secret store (the freedesktop Secret Service, through libsecret) for the item
// service API key.
#pragma once

#include <memory>

#include "lib/api_key_store.hpp"

namespace tovik {

class LibsecretBackend : public SecretBackend {
   public:
    Result<std::optional<std::string>> read() override;
    Result<void> store(const std::string& secret) override;
    Result<void> remove() override;
};

// The store the program uses. TOVIK_SECRET_STORE names a stand-in for tests: "fake" keeps the
// secret in this process as if it were stored, "none" acts as a desktop without a secret service.
std::unique_ptr<SecretBackend> make_secret_backend();

}  // namespace tovik
