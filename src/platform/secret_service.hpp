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

// The store the program uses: libsecret's, or the stand-in TOVIK_SECRET_STORE names (see
// secret_backend_from_environment).
inline std::unique_ptr<SecretBackend> make_secret_backend() {
    return secret_backend_from_environment([] { return std::make_unique<LibsecretBackend>(); });
}

}  // namespace tovik
