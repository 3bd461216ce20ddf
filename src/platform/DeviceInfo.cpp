/*
 * Describes a desktop machine from uname and a few small system files. FirstLine turns a missing,
 * unreadable or blank file into "", which the callers take as the sign to try their next source.
 * Nothing is cached, so each call reads the system again.
 */
#include "platform/DeviceInfo.h"

#include <openssl/evp.h>

#include <fstream>
#include <string_view>

#include <sys/utsname.h>

namespace {

// The first line of a small system file, trimmed; "" when it cannot be read.
std::string FirstLine(const char* path) {
    std::ifstream in(path);
    std::string line;
    if (!in || !std::getline(in, line))
        return {};
    constexpr std::string_view kSpace = " \t\r\n";
    size_t first = line.find_first_not_of(kSpace);
    if (first == std::string::npos)
        return {};
    size_t last = line.find_last_not_of(kSpace);
    return line.substr(first, last - first + 1);
}

// Each byte gives two digits, so an odd hexDigits is rounded up; 32 uses the first 16 bytes of the
// digest. A failed hash gives "".
std::string Sha256Hex(const std::string& data, size_t hexDigits) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (EVP_Digest(data.data(), data.size(), digest, &length, EVP_sha256(), nullptr) != 1)
        return {};
    static const char kHex[] = "0123456789abcdef";
    std::string hex;
    for (unsigned int i = 0; i < length && hex.size() < hexDigits; ++i) {
        hex += kHex[digest[i] >> 4];
        hex += kHex[digest[i] & 0xF];
    }
    return hex;
}

}  // namespace

std::string DeviceInfo::OperatingSystem() {
    utsname names{};
    if (uname(&names) != 0)
        return "Unknown";
    return std::string(names.sysname) + " " + names.release + " " + names.machine;
}

std::string DeviceInfo::DeviceModel() {
    std::string product = FirstLine("/sys/devices/virtual/dmi/id/product_name");
    if (!product.empty())
        return product;
    utsname names{};
    // Reached when no product name could be read; machine is the hardware type, such as "x86_64".
    if (uname(&names) != 0)
        return "Unknown";
    return names.machine;
}

std::string DeviceInfo::UniqueIdentifier() {
    std::string machineId = FirstLine("/etc/machine-id");
    if (machineId.empty())
        machineId = FirstLine("/var/lib/dbus/machine-id");
    // Without this return the label would be hashed alone, and all machines lacking an id would
    // share one identifier.
    if (machineId.empty())
        return {};
    // The label only separates this application's value from others'; it is not a secret.
    return Sha256Hex("vesk-host device id\n" + machineId, 32);
}
