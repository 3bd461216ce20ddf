#pragma once

#include <string>

// What the desktop tells about itself where no Android side answers: the operating system, the
// machine's model and a stable identifier of this machine for this application.
class DeviceInfo {
public:
    // "<system> <release> <machine>", e.g. "Linux 6.1.0-18-amd64 x86_64".
    static std::string OperatingSystem();
    // The firmware's product name when the system publishes it, else the machine type.
    static std::string DeviceModel();
    // 32 lowercase hex digits derived from the machine id, the same on every call and run;
    // "" when the system has no machine id. The raw machine id is never handed out: it is
    // hashed with an application label, so this value cannot be matched with other programs'.
    static std::string UniqueIdentifier();
};
