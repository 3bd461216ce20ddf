#include "storage/EncryptionHandler.h"

#include "engine/core/Hex.h"
#include "engine/core/Settings.h"
#include "storage/DesEncryption.h"
#include "storage/TextEncoding.h"

#include <openssl/evp.h>
#include <openssl/hmac.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <system_error>

namespace {

// The cipher keyed once: deriving the subkeys again for every block would give the same result.
class KeyedCipher {
public:
    KeyedCipher() {
        const auto& settings = engine::Settings::Instance();
        std::string key = settings.GetString("des.key");
        if (key.size() > 8) {
            // The transform ignores a longer key and would run with the all-zero key instead.
            throw engine::SettingsError("settings file " + settings.file() +
                                        ": key 'des.key' must have at most 8 characters");
        }
        m_des.Reset();
        m_des.SetKey(key);
        m_des.ProduceSubKey();
    }
    const DesEncryption& des() const { return m_des; }

private:
    DesEncryption m_des;
};

const DesEncryption& Cipher() {
    static const KeyedCipher cipher;
    return cipher.des();
}

// Read at each call (digests are not hot), so it follows the settings the process points at.
std::string HmacSha1Key() {
    return engine::Settings::Instance().GetString("hmacSha1.key");
}

uint64_t LoadBlock(const char* bytes) {
    uint64_t block = 0;
    for (int i = 0; i < 8; ++i)
        block = (block << 8) | static_cast<uint8_t>(bytes[i]);
    return block;
}

void StoreBlock(uint64_t block, char* bytes) {
    for (int i = 0; i < 8; ++i)
        bytes[i] = static_cast<char>(block >> (56 - 8 * i));
}

std::string Hmac(const EVP_MD* md, std::string_view key, std::string_view data) {
    std::string asciiKey = TextEncoding::ToAscii(key);
    std::string asciiData = TextEncoding::ToAscii(data);
    if (asciiKey.size() > INT_MAX)
        throw std::length_error("HMAC key too long");
    static const unsigned char kNoKey = 0;  // a valid pointer for the empty key
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    const void* keyBytes = asciiKey.empty() ? static_cast<const void*>(&kNoKey) : asciiKey.data();
    if (HMAC(md, keyBytes, static_cast<int>(asciiKey.size()),
             reinterpret_cast<const unsigned char*>(asciiData.data()), asciiData.size(), digest,
             &length) == nullptr) {
        throw std::runtime_error("HMAC computation failed");
    }
    return std::string(reinterpret_cast<const char*>(digest), length);
}

}  // namespace

std::string EncryptionHandler::GetMD5(std::string_view msg) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (EVP_Digest(msg.data(), msg.size(), digest, &length, EVP_md5(), nullptr) != 1) {
        throw std::runtime_error("MD5 computation failed");
    }
    return engine::LowerHex(digest, length);
}

std::string EncryptionHandler::GetMD5ByFile(const std::string& strFullPath) {
    // A NUL would cut the path short and hash another file.
    if (strFullPath.empty() || strFullPath.find('\0') != std::string::npos)
        return "";
    std::error_code ec;
    auto status = std::filesystem::status(strFullPath, ec);
    if (!std::filesystem::exists(status) || std::filesystem::is_directory(status))
        return "";

    std::unique_ptr<FILE, int (*)(FILE*)> file(std::fopen(strFullPath.c_str(), "rb"), &std::fclose);
    if (!file) {
        throw std::system_error(errno, std::generic_category(),
                                "GetMD5ByFile: cannot open " + strFullPath);
    }
    std::unique_ptr<EVP_MD_CTX, void (*)(EVP_MD_CTX*)> context(EVP_MD_CTX_new(), &EVP_MD_CTX_free);
    if (!context || EVP_DigestInit_ex(context.get(), EVP_md5(), nullptr) != 1) {
        throw std::runtime_error("MD5 computation failed");
    }
    unsigned char buffer[65536];
    size_t count;
    while ((count = std::fread(buffer, 1, sizeof buffer, file.get())) > 0) {
        EVP_DigestUpdate(context.get(), buffer, count);
    }
    if (std::ferror(file.get())) {
        throw std::system_error(errno, std::generic_category(),
                                "GetMD5ByFile: cannot read " + strFullPath);
    }
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    EVP_DigestFinal_ex(context.get(), digest, &length);
    return engine::LowerHex(digest, length);
}

std::string EncryptionHandler::GetHMAC_SHA256HEX(std::string_view key, std::string_view data) {
    std::string digest = Hmac(EVP_sha256(), key, data);
    return engine::LowerHex(reinterpret_cast<const unsigned char*>(digest.data()), digest.size());
}

std::string EncryptionHandler::GetHMAC_SHA256(std::string_view key, std::string_view data) {
    return TextEncoding::Utf8WithReplacement(Hmac(EVP_sha256(), key, data));
}

std::string EncryptionHandler::GetHMAC_SHA1(std::string_view data) {
    return TextEncoding::Utf8WithReplacement(Hmac(EVP_sha1(), HmacSha1Key(), data));
}

std::string EncryptionHandler::Encrypt(std::string_view msg) {
    if (msg.empty())
        return "";
    const DesEncryption& des = Cipher();
    size_t whole = msg.size() / 8;
    size_t rest = msg.size() % 8;
    std::string out((whole + (rest ? 1 : 0)) * 8, '\0');
    for (size_t i = 0; i < whole; ++i) {
        StoreBlock(des.CrypteBlock(LoadBlock(msg.data() + 8 * i)), out.data() + 8 * i);
    }
    if (rest) {
        char last[8] = {};  // the short last block is padded with zero bytes
        msg.substr(8 * whole).copy(last, rest);
        StoreBlock(des.CrypteBlock(LoadBlock(last)), out.data() + 8 * whole);
    }
    return out;
}

std::string EncryptionHandler::Decrypt(std::string_view cryptMsg) {
    if (cryptMsg.empty() || cryptMsg.size() % 8 != 0)
        return "";
    const DesEncryption& des = Cipher();
    std::string plain;
    plain.reserve(cryptMsg.size());
    char block[8];
    for (size_t offset = 0; offset < cryptMsg.size(); offset += 8) {
        StoreBlock(des.DecipherBlock(LoadBlock(cryptMsg.data() + offset)), block);
        // Every zero byte goes, the padding and any inside the text alike: stored data
        // was written that way and reads back the same.
        for (char c : block) {
            if (c != '\0')
                plain += c;
        }
    }
    return TextEncoding::Utf8WithReplacement(plain);
}
