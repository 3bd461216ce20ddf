#include "host/CodeSignature.h"

#include "engine/core/Settings.h"

#include <openssl/evp.h>

#include <cctype>
#include <memory>
#include <stdexcept>

namespace {

constexpr const char* kPublicKeySetting = "remoteCode.publicKey";
constexpr const char* kSigningKeySetting = "remoteCode.signingKey";

struct KeyFree {
    void operator()(EVP_PKEY* key) const { EVP_PKEY_free(key); }
};
struct ContextFree {
    void operator()(EVP_MD_CTX* context) const { EVP_MD_CTX_free(context); }
};
using KeyHandle = std::unique_ptr<EVP_PKEY, KeyFree>;
using ContextHandle = std::unique_ptr<EVP_MD_CTX, ContextFree>;

const unsigned char* Bytes(std::string_view text) {
    return reinterpret_cast<const unsigned char*>(text.data());
}

std::string DecodeHex(std::string_view text) {
    if (text.size() % 2 != 0)
        return "";
    auto digit = [](char c) -> int {
        if (c >= '0' && c <= '9')
            return c - '0';
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        return c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
    };
    std::string bytes;
    for (size_t i = 0; i < text.size(); i += 2) {
        int high = digit(text[i]), low = digit(text[i + 1]);
        if (high < 0 || low < 0)
            return "";
        bytes += static_cast<char>(high * 16 + low);
    }
    return bytes;
}

std::string DecodeBase64(std::string_view text) {
    if (text.empty() || text.size() % 4 != 0)
        return "";
    std::string bytes(text.size() / 4 * 3, '\0');
    int count = EVP_DecodeBlock(reinterpret_cast<unsigned char*>(bytes.data()), Bytes(text),
                                static_cast<int>(text.size()));
    if (count < 0)
        return "";
    // EVP_DecodeBlock counts the padding as zero bytes.
    size_t padding = text.ends_with("==") ? 2 : text.ends_with("=") ? 1 : 0;
    bytes.resize(static_cast<size_t>(count) - padding);
    return bytes;
}

std::string ConfiguredKey(const char* setting) {
    const engine::SettingsNode& settings = engine::Settings::Instance();
    std::string key = CodeSignature::DecodeKey(settings.GetString(setting));
    if (key.empty()) {
        throw engine::SettingsError("settings file " + settings.file() + ": key '" + setting +
                                    "' must be a 32-byte Ed25519 key in base64 or hex");
    }
    return key;
}

}  // namespace

bool CodeSignature::Verify(std::string_view message, std::string_view signature,
                           std::string_view publicKey) {
    if (signature.size() != kSignatureBytes || publicKey.size() != kKeyBytes)
        return false;
    KeyHandle key(
        EVP_PKEY_new_raw_public_key(EVP_PKEY_ED25519, nullptr, Bytes(publicKey), kKeyBytes));
    ContextHandle context(EVP_MD_CTX_new());
    // Ed25519 hashes the message itself, so no digest is named.
    return key && context &&
           EVP_DigestVerifyInit(context.get(), nullptr, nullptr, nullptr, key.get()) == 1 &&
           EVP_DigestVerify(context.get(), Bytes(signature), signature.size(), Bytes(message),
                            message.size()) == 1;
}

std::string CodeSignature::Sign(std::string_view message, std::string_view privateKey) {
    if (privateKey.size() != kKeyBytes)
        throw std::runtime_error("an Ed25519 private key is 32 bytes");
    KeyHandle key(
        EVP_PKEY_new_raw_private_key(EVP_PKEY_ED25519, nullptr, Bytes(privateKey), kKeyBytes));
    ContextHandle context(EVP_MD_CTX_new());
    std::string signature(kSignatureBytes, '\0');
    size_t length = signature.size();
    if (!key || !context ||
        EVP_DigestSignInit(context.get(), nullptr, nullptr, nullptr, key.get()) != 1 ||
        EVP_DigestSign(context.get(), reinterpret_cast<unsigned char*>(signature.data()), &length,
                       Bytes(message), message.size()) != 1 ||
        length != kSignatureBytes) {
        throw std::runtime_error("cannot sign with the Ed25519 key");
    }
    return signature;
}

std::string CodeSignature::DecodeKey(std::string_view text) {
    std::string key = text.size() == 2 * kKeyBytes ? DecodeHex(text) : DecodeBase64(text);
    return key.size() == kKeyBytes ? key : "";
}

std::string CodeSignature::ConfiguredPublicKey() {
    return ConfiguredKey(kPublicKeySetting);
}

std::string CodeSignature::ConfiguredSigningKey() {
    return ConfiguredKey(kSigningKeySetting);
}

bool CodeSignature::HasSigningKey() {
    return engine::Settings::Instance().Has(kSigningKeySetting);
}
