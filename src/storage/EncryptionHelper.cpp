#include "storage/EncryptionHelper.h"

std::optional<std::vector<uint8_t>> EncryptionHelper::String2BytesForEncryption(
    std::string_view str) {
    if (str.empty())
        return std::nullopt;
    return std::vector<uint8_t>(str.begin(), str.end());
}

std::optional<std::string> EncryptionHelper::Bytes2StringForEncryption(
    std::span<const uint8_t> bytes) {
    if (bytes.empty())
        return std::nullopt;
    return std::string(bytes.begin(), bytes.end());
}
