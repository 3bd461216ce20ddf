#pragma once

#include <string>
#include <string_view>

// Digests for the scripts and the block string cipher of the dictionaries.
//
// Texts are UTF-8. Cipher text is a byte string: one byte per cipher character (0-255), its
// length a multiple of 8. Enciphering is deterministic, which the dictionaries rely on to look up
// enciphered keys. The cipher's key ("des.key") and table come from the settings, read once;
// after that the state is read-only, so calls from any thread are safe.
class EncryptionHandler {
public:
    // 32 lowercase hex digits of the MD5 of msg's bytes.
    static std::string GetMD5(std::string_view msg);
    // MD5 of the file's bytes; "" when no file is at the path. Throws std::system_error when
    // the file cannot be opened or read.
    static std::string GetMD5ByFile(const std::string& strFullPath);
    // HMAC-SHA256 over the ASCII forms of key and data (every non-ASCII character as '?'),
    // as 64 lowercase hex digits, and as the digest bytes read as UTF-8 text (malformed
    // sequences as U+FFFD).
    static std::string GetHMAC_SHA256HEX(std::string_view key, std::string_view data);
    static std::string GetHMAC_SHA256(std::string_view key, std::string_view data);
    // HMAC-SHA1 of data's ASCII form under the "hmacSha1.key" setting, as text like GetHMAC_SHA256.
    static std::string GetHMAC_SHA1(std::string_view data);

    // msg's UTF-8 bytes in 8-byte blocks (the last one zero-padded), each enciphered; "" for "".
    static std::string Encrypt(std::string_view msg);
    // The deciphered bytes without any zero byte (the padding, and any U+0000 of the text),
    // read as UTF-8 with U+FFFD for malformed sequences. "" when cryptMsg is empty or its
    // length is not a multiple of 8.
    static std::string Decrypt(std::string_view cryptMsg);
};
