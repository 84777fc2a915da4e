// Minisign verification with libsodium against signatures made by minisign itself.
#include "lib/minisign.hpp"

#include <gtest/gtest.h>

#include "signing_key.hpp"

namespace tovik {
namespace {

using test::SigningKey;

// Throws when the key does not parse, so gtest reports the reason and no empty result is
// dereferenced.
MinisignPublicKey key_of(const SigningKey& signer) {
    Result<MinisignPublicKey> key = parse_minisign_public_key(signer.public_key_file());
    if (!key) throw std::runtime_error(key.error());
    return *key;
}

std::string with_trusted_comment(std::string signature, const std::string& comment) {
    // The search starts on the second line because the first one, "untrusted comment: ", contains
    // the same words. Starting at 0 would change the wrong comment.
    size_t at = signature.find("trusted comment: ", signature.find('\n') + 1);
    size_t end = signature.find('\n', at);
    // Only the text up to the newline is replaced, so the signature line after it stays as it was
    // and no longer fits the comment.
    return signature.replace(at, end - at, "trusted comment: " + comment);
}

TEST(MinisignTest, AcceptsHashedAndLegacySignatures) {
    const std::string package = "#!/bin/sh\necho new\n";
    for (bool legacy : {false, true}) {
        // Both tags begin with E, so the first digit is R either way; the second takes its low
        // four bits from the next letter, giving W for "d" and U for "D".
        std::string signature = SigningKey::first().sign(package, legacy);
        // The first two Base64 digits tell "ED" (hashed) from "Ed" (legacy).
        EXPECT_EQ(signature.substr(signature.find('\n') + 1, 2), legacy ? "RW" : "RU");
        Result<void> verified = verify_minisign(package, signature, key_of(SigningKey::first()));
        EXPECT_TRUE(verified) << (legacy ? "legacy: " : "hashed: ") << verified.error();
    }
}

TEST(MinisignTest, RefusesWhatDoesNotVerify) {
    const std::string package = "the package";
    const std::string good = SigningKey::first().sign(package);
    const std::string legacy = SigningKey::first().sign(package, true);
    struct Case {
        const char* label;
        std::string data, signature;
        const char* error;
    };
    // A signature from another key has its own error, apart from a mismatch. The changed comment
    // fails although the package is intact, because minisign signs the trusted comment as well.
    const std::vector<Case> cases{
        {"other key", package, SigningKey::second().sign(package), kWrongSigningKey},
        {"changed package", package + "!", good, kSignatureMismatch},
        {"changed legacy package", "The package", legacy, kSignatureMismatch},
        {"changed trusted comment", package, with_trusted_comment(good, "tovik other"), kSignatureMismatch},
        {"not a signature", package, "hello", kInvalidSignature},
        {"empty", package, "", kInvalidSignature},
    };
    for (const Case& c : cases) {
        Result<void> verified = verify_minisign(c.data, c.signature, key_of(SigningKey::first()));
        // Has to stop the test here, since the next line reads an error that a success does not
        // have.
        ASSERT_FALSE(verified) << c.label;
        EXPECT_EQ(verified.error(), c.error) << c.label;
    }
}

TEST(MinisignTest, ReadsPublicKeyFilesWithOrWithoutComment) {
    std::string file = SigningKey::first().public_key_file();
    // Drops the comment line and leaves the bare Base64 key.
    std::string key_line = file.substr(file.find('\n') + 1);
    EXPECT_TRUE(parse_minisign_public_key(file));
    EXPECT_TRUE(parse_minisign_public_key(key_line));
    // Nothing at all, a comment with no key after it, and Base64 for only two bytes, far too short
    // for a key.
    for (const std::string& bad :
         {std::string(), std::string("untrusted comment: x\n"), std::string("RWQ=\n")}) {
        Result<MinisignPublicKey> key = parse_minisign_public_key(bad);
        ASSERT_FALSE(key);
        EXPECT_EQ(key.error(), kInvalidPublicKey);
    }
}

}  // namespace
}  // namespace tovik
