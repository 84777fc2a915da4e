// Minisign key pairs made with Debian's minisign at test time, and signatures made with them.
#pragma once

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>

#include "lib/base64.hpp"
#include "support/test_support.hpp"

namespace tovik::test {

inline std::string read_file(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

inline void write_file(const std::filesystem::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

class SigningKey {
   public:
    // The first and second key of this test program.
    static const SigningKey& first() {
        static SigningKey key;
        return key;
    }
    static const SigningKey& second() {
        static SigningKey key;
        return key;
    }

    std::string public_key_file() const { return read_file(public_); }
    // The updater's pubkey setting: Base64 of the public key file.
    std::string pubkey_setting() const { return standard_base64_encode(public_key_file()); }

    // The .minisig text for data; legacy signs the data itself instead of its hash.
    std::string sign(const std::string& data, bool legacy = false) const {
        std::filesystem::path file = dir_.path() / "data", signature = dir_.path() / "data.minisig";
        write_file(file, data);
        run("minisign -S -s '" + secret_.string() + "' -m '" + file.string() + "' -x '" + signature.string() +
            "' -t 'tovik test'" + (legacy ? " -l" : ""));
        return read_file(signature);
    }

   private:
    SigningKey() : public_(dir_.path() / "key.pub"), secret_(dir_.path() / "key.sec") {
        run("minisign -G -W -p '" + public_.string() + "' -s '" + secret_.string() + "'");
    }
    static void run(const std::string& command) {
        if (std::system((command + " >/dev/null 2>&1 </dev/null").c_str()) != 0)
            throw std::runtime_error("failed: " + command);
    }

    TempDir dir_;
    std::filesystem::path public_, secret_;
};

}  // namespace tovik::test
