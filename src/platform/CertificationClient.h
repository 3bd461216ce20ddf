#pragma once

#include <string>

// Where the platform service sends store certification requests: the purchase client, which
// hands them to the Android host unchanged. The platform service sits below the SDK clients, so
// the purchase client registers itself here when it is made.
class CertificationClient {
public:
    virtual ~CertificationClient() = default;
    virtual void GetCertInfo(const std::string& request) = 0;
    virtual void CheckCertInfo(const std::string& request) = 0;
};
