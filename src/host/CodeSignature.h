#pragma once

#include <string>
#include <string_view>

// Ed25519 signatures over downloaded code. The host holds only the public key (the setting
// "remoteCode.publicKey"); the private key ("remoteCode.signingKey") lives in the settings of the
// machine that builds the code archive and never in a release's settings. Keys are the raw
// 32 bytes written as base64 or as 64 hexadecimal digits; a signature is the raw 64 bytes.
class CodeSignature {
public:
    static constexpr size_t kKeyBytes = 32;
    static constexpr size_t kSignatureBytes = 64;

    // True only for a well-formed signature that the key accepts for exactly these bytes.
    static bool Verify(std::string_view message, std::string_view signature,
                       std::string_view publicKey);
    // The signature of `message`; throws std::runtime_error when the key is unusable.
    static std::string Sign(std::string_view message, std::string_view privateKey);

    // The raw key written in `text` (base64 or hex), or "" when it is neither or not 32 bytes.
    static std::string DecodeKey(std::string_view text);

    // The keys of the process settings, decoded; a missing or malformed one throws
    // engine::SettingsError naming the key.
    static std::string ConfiguredPublicKey();
    static std::string ConfiguredSigningKey();
    static bool HasSigningKey();
};
