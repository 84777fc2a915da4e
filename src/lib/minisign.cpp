/*
 * Checks minisign signatures in two steps with one key: first the signature of the data, then the
 * global signature, which covers the first signature's bytes followed by the trusted comment.
 * start parses the signature file into a State, add feeds either a running BLAKE2b hash or a
 * buffer, and finish builds the message and runs both checks. verify_minisign makes these calls in
 * that order for data held in one piece. finish uses up the hash state or the buffer, so it is
 * called once, after the last add.
 */
#include "lib/minisign.hpp"

#include <sodium.h>

#include <cstring>
#include <optional>
#include <vector>

#include "lib/base64.hpp"

namespace tovik {

namespace {

constexpr std::string_view kUntrustedPrefix = "untrusted comment:";
constexpr std::string_view kTrustedPrefix = "trusted comment: ";
constexpr size_t kKeyIdSize = 8;
constexpr size_t kSignatureSize = crypto_sign_BYTES;

// The views point into text, which must outlive them. Empty lines in the middle are kept, so later
// lines keep their index, while a final newline adds no line: "a\r\nb\n" gives "a" and "b".
std::vector<std::string_view> lines_of(std::string_view text) {
    std::vector<std::string_view> lines;
    size_t at = 0;
    while (at < text.size()) {
        size_t end = text.find('\n', at);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(at, end - at);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        lines.push_back(line);
        at = end + 1;
    }
    return lines;
}

// sodium_init returns 0 the first time, 1 when already initialised and -1 on failure. The static
// runs it once, even with several threads, and a failure is remembered as well.
bool sodium_ready() {
    static const bool ready = sodium_init() >= 0;
    return ready;
}

// No signature length is passed, so signature must point to at least kSignatureSize bytes; start
// checks the size of both signatures for this.
bool verify_detached(const std::uint8_t* signature, std::string_view message, const MinisignPublicKey& key) {
    return crypto_sign_verify_detached(signature, reinterpret_cast<const unsigned char*>(message.data()),
                                       message.size(), key.key.data()) == 0;
}

}  // namespace

Result<MinisignPublicKey> parse_minisign_public_key(std::string_view key_file) {
    std::vector<std::string_view> lines = lines_of(key_file);
    // rfind(prefix, 0) == 0 tests for a leading prefix. The comment line is skipped when present,
    // so a text holding just the key works too.
    size_t at = !lines.empty() && lines[0].rfind(kUntrustedPrefix, 0) == 0 ? 1 : 0;
    if (at >= lines.size()) return make_error(kInvalidPublicKey);
    std::optional<std::string> bytes = standard_base64_decode(lines[at]);
    // The decoded key is 2 + 8 + 32 = 42 bytes: the "Ed" tag, the key id, then the Ed25519 key.
    // The exact size keeps the copies below in bounds.
    if (!bytes || bytes->size() != 2 + kKeyIdSize + 32 || bytes->compare(0, 2, "Ed") != 0)
        return make_error(kInvalidPublicKey);
    MinisignPublicKey key;
    std::memcpy(key.key_id.data(), bytes->data() + 2, kKeyIdSize);
    std::memcpy(key.key.data(), bytes->data() + 2 + kKeyIdSize, key.key.size());
    return key;
}

struct MinisignVerifier::State {
    MinisignPublicKey key;
    bool hashed = false;
    std::array<std::uint8_t, kSignatureSize> signature{};
    std::string trusted_comment;
    std::string global_signature;
    crypto_generichash_state hash{};
    std::string data;  // legacy signatures only
};

MinisignVerifier::MinisignVerifier(std::unique_ptr<State> state) : state_(std::move(state)) {}
MinisignVerifier::MinisignVerifier(MinisignVerifier&&) noexcept = default;
MinisignVerifier& MinisignVerifier::operator=(MinisignVerifier&&) noexcept = default;
MinisignVerifier::~MinisignVerifier() = default;

Result<MinisignVerifier> MinisignVerifier::start(std::string_view signature_file,
                                                 const MinisignPublicKey& key) {
    if (!sodium_ready()) return make_error(kSignatureMismatch);
    std::vector<std::string_view> lines = lines_of(signature_file);
    // The first four lines are the untrusted comment, the signature, the trusted comment and the
    // global signature; further lines are ignored.
    if (lines.size() < 4 || lines[0].rfind(kUntrustedPrefix, 0) != 0 ||
        lines[2].rfind(kTrustedPrefix, 0) != 0)
        return make_error(kInvalidSignature);
    std::optional<std::string> signature = standard_base64_decode(lines[1]);
    std::optional<std::string> global_signature = standard_base64_decode(lines[3]);
    // The signature decodes to 2 + 8 + 64 = 74 bytes, the global one to a bare 64.
    if (!signature || signature->size() != 2 + kKeyIdSize + kSignatureSize || !global_signature ||
        global_signature->size() != kSignatureSize)
        return make_error(kInvalidSignature);
    std::string_view algorithm = std::string_view(*signature).substr(0, 2);
    if (algorithm != "Ed" && algorithm != "ED") return make_error(kInvalidSignature);
    // The id proves nothing by itself; comparing it early lets a different key be reported as such
    // instead of as a mismatch in finish.
    if (std::memcmp(signature->data() + 2, key.key_id.data(), kKeyIdSize) != 0)
        return make_error(kWrongSigningKey);
    auto state = std::make_unique<State>();
    state->key = key;
    // The prehashed form signs the BLAKE2b-512 hash of the file instead of the file.
    state->hashed = algorithm == "ED";
    std::memcpy(state->signature.data(), signature->data() + 2 + kKeyIdSize, kSignatureSize);
    state->trusted_comment = std::string(lines[2].substr(kTrustedPrefix.size()));
    state->global_signature = std::move(*global_signature);
    // A null key of length 0 means unkeyed hashing. The output length is fixed here and must equal
    // the one finish asks for.
    if (state->hashed) crypto_generichash_init(&state->hash, nullptr, 0, crypto_generichash_BYTES_MAX);
    return MinisignVerifier(std::move(state));
}

bool MinisignVerifier::keeps_data() const {
    return !state_->hashed;
}

void MinisignVerifier::add(std::string_view piece) {
    if (state_->hashed)
        crypto_generichash_update(&state_->hash, reinterpret_cast<const unsigned char*>(piece.data()),
                                  piece.size());
    else
        state_->data.append(piece);
}

Result<void> MinisignVerifier::finish() {
    State& state = *state_;
    std::string message;
    if (state.hashed) {
        message.resize(crypto_generichash_BYTES_MAX);
        crypto_generichash_final(&state.hash, reinterpret_cast<unsigned char*>(message.data()),
                                 message.size());
    } else {
        message = std::move(state.data);
    }
    if (!verify_detached(state.signature.data(), message, state.key)) return make_error(kSignatureMismatch);

    // The trusted comment is signed together with the signature.
    std::string global_message(reinterpret_cast<const char*>(state.signature.data()), kSignatureSize);
    global_message += state.trusted_comment;
    if (!verify_detached(reinterpret_cast<const std::uint8_t*>(state.global_signature.data()), global_message,
                         state.key))
        return make_error(kSignatureMismatch);
    return {};
}

Result<void> verify_minisign(std::string_view data, std::string_view signature_file,
                             const MinisignPublicKey& key) {
    Result<MinisignVerifier> verifier = MinisignVerifier::start(signature_file, key);
    if (!verifier) return verifier.take_error();
    verifier->add(data);
    return verifier->finish();
}

}  // namespace tovik
