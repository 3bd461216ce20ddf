#include "host/Crypt.h"

#include "engine/core/Hex.h"
#include "engine/core/Settings.h"

#include <openssl/evp.h>

#include <algorithm>
#include <stdexcept>

namespace {

// The key is laid over the text one key length at a time: the inner loop never wraps, so the
// compiler makes it vector XORs (every script of the game goes through here at start-up).
template <typename Out, typename In>
Out Apply(const In& source) {
    const std::string key = Crypt::Key();
    Out out(source.size(), 0);
    const auto* from = reinterpret_cast<const uint8_t*>(source.data());
    const auto* mask = reinterpret_cast<const uint8_t*>(key.data());
    auto* to = reinterpret_cast<uint8_t*>(out.data());
    for (size_t start = 0; start < source.size(); start += key.size()) {
        const size_t count = std::min(key.size(), source.size() - start);
        for (size_t k = 0; k < count; ++k)
            to[start + k] = from[start + k] ^ mask[k];
    }
    return out;
}

}  // namespace

std::string Crypt::Key() {
    const auto& settings = engine::Settings::Instance();
    std::string key = settings.GetString("scriptCipher.key");
    bool printable = key.size() == kKeyLength;
    for (char c : key)
        printable = printable && c >= 0x20 && c < 0x7f;
    if (!printable) {
        throw engine::SettingsError(settings.file() +
                                    ": scriptCipher.key must be 61 printable ASCII characters");
    }
    return key;
}

std::vector<uint8_t> Crypt::CryptBytes(std::span<const uint8_t> sourceBytes) {
    return Apply<std::vector<uint8_t>>(sourceBytes);
}

std::string Crypt::CryptBytes(std::string_view sourceBytes) {
    return Apply<std::string>(sourceBytes);
}

std::string Crypt::SHA1HashString(std::string_view s) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (EVP_Digest(s.data(), s.size(), digest, &length, EVP_sha1(), nullptr) != 1)
        throw std::runtime_error("SHA-1 digest failed");
    return engine::LowerHex(digest, length);
}
