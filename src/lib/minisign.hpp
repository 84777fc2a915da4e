// Minisign public keys and signatures (Ed25519; "ED" signatures sign the BLAKE2b-512 hash).
// Pure: texts and bytes in, a key or a verdict out.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "lib/result.hpp"

namespace tovik {

inline constexpr const char* kInvalidPublicKey = "The configured public key is not a minisign public key";
inline constexpr const char* kInvalidSignature = "The package signature is not a minisign signature";
inline constexpr const char* kWrongSigningKey =
    "The package was signed with a key other than the configured one";
inline constexpr const char* kSignatureMismatch =
    "The package signature does not verify against the configured public key";

struct MinisignPublicKey {
    std::array<std::uint8_t, 8> key_id{};
    std::array<std::uint8_t, 32> key{};
};

// key_file: the text of a public key file (an optional "untrusted comment:" line, then the key).
Result<MinisignPublicKey> parse_minisign_public_key(std::string_view key_file);

// signature_file: the text of a .minisig file. Checks the signature of data and the
// signature of the trusted comment.
Result<void> verify_minisign(std::string_view data, std::string_view signature_file,
                             const MinisignPublicKey& key);

// The same check for data that comes in pieces. A hashed ("ED") signature needs only the hash,
// so nothing is kept; a legacy ("Ed") one signs the data itself and Ed25519 cannot check that
// in pieces, so the pieces are kept until finish.
class MinisignVerifier {
   public:
    static Result<MinisignVerifier> start(std::string_view signature_file, const MinisignPublicKey& key);
    MinisignVerifier(MinisignVerifier&&) noexcept;
    MinisignVerifier& operator=(MinisignVerifier&&) noexcept;
    ~MinisignVerifier();

    bool keeps_data() const;
    void add(std::string_view piece);
    Result<void> finish();

   private:
    struct State;
    explicit MinisignVerifier(std::unique_ptr<State> state);
    std::unique_ptr<State> state_;
};

}  // namespace tovik
