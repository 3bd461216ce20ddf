#pragma once

#include "engine/java/Class.h"
#include "storage/IUserDefault.h"
#include "storage/UserDefaultBase.h"

#include <optional>

// The preference store on a device: every operation is a static call on the Android host's
// preference helper, which owns the storage, with the key first and the value or the default
// second. Nothing is checked or cached here; a failed Java call reaches the caller as
// engine::java::Error. A null String answer reads as the default that was given.
class UserDefaultAndroid : public UserDefaultBase, public IUserDefault {
public:
    static constexpr const char* JAVA_USERDEFAULT_CLASS_NAME =
        "com.quandrel.plinth.bridge.UserDefaultHelper";

    bool GetBoolForKey(const std::string& key) override;
    bool GetBoolForKeyWithDefault(const std::string& key, bool defaultValue) override;
    int32_t GetIntegerForKey(const std::string& key) override;
    int32_t GetIntegerForKeyWithDefault(const std::string& key, int32_t defaultValue) override;
    float GetFloatForKey(const std::string& key) override;
    float GetFloatForKeyWithDefault(const std::string& key, float defaultValue) override;
    double GetDoubleForKey(const std::string& key) override;
    double GetDoubleForKeyWithDefault(const std::string& key, double defaultValue) override;
    std::string GetStringForKey(const std::string& key) override;
    std::string GetStringForKeyWithDefault(const std::string& key,
                                           const std::string& defaultValue) override;
    void SetBoolForKey(const std::string& key, bool value) override;
    void SetIntegerForKey(const std::string& key, int32_t value) override;
    void SetFloatForKey(const std::string& key, float value) override;
    void SetDoubleForKey(const std::string& key, double value) override;
    void SetStringForKey(const std::string& pKey, const std::string& value) override;
    void Flush() override {}

protected:
    // The Android host keeps the file: nothing to make, name or repair here.
    bool CreateFile() override { return true; }
    void InitFilePath() override {}
    void FileException() override {}

private:
    // The helper class, found on first use and kept.
    const engine::java::Class& Jo();

    std::optional<engine::java::Class> _jo;
};
