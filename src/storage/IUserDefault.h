#pragma once

#include <cstdint>
#include <string>

// Typed key-value preferences that survive restarts. Callers get the store in use from
// UserDefault::Instance(); a key never written answers the given default (false, 0, "" for the
// forms without one). Every set takes effect when it is called, so Flush has nothing to do.
class IUserDefault {
public:
    virtual ~IUserDefault() = default;

    virtual bool GetBoolForKey(const std::string& key) = 0;
    virtual bool GetBoolForKeyWithDefault(const std::string& key, bool defaultValue) = 0;
    virtual int32_t GetIntegerForKey(const std::string& key) = 0;
    virtual int32_t GetIntegerForKeyWithDefault(const std::string& key, int32_t defaultValue) = 0;
    virtual float GetFloatForKey(const std::string& key) = 0;
    virtual float GetFloatForKeyWithDefault(const std::string& key, float defaultValue) = 0;
    virtual double GetDoubleForKey(const std::string& key) = 0;
    virtual double GetDoubleForKeyWithDefault(const std::string& key, double defaultValue) = 0;
    virtual std::string GetStringForKey(const std::string& key) = 0;
    virtual std::string GetStringForKeyWithDefault(const std::string& key,
                                                   const std::string& defaultValue) = 0;
    virtual void SetBoolForKey(const std::string& key, bool value) = 0;
    virtual void SetIntegerForKey(const std::string& key, int32_t value) = 0;
    virtual void SetFloatForKey(const std::string& key, float value) = 0;
    virtual void SetDoubleForKey(const std::string& key, double value) = 0;
    virtual void SetStringForKey(const std::string& pKey, const std::string& value) = 0;
    virtual void Flush() = 0;
};
