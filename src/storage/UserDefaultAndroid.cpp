#include "storage/UserDefaultAndroid.h"

const engine::java::Class& UserDefaultAndroid::Jo() {
    if (!_jo)
        _jo = engine::java::Class::Find(JAVA_USERDEFAULT_CLASS_NAME);
    return *_jo;
}

bool UserDefaultAndroid::GetBoolForKey(const std::string& key) {
    return GetBoolForKeyWithDefault(key, false);
}

bool UserDefaultAndroid::GetBoolForKeyWithDefault(const std::string& key, bool defaultValue) {
    return Jo().CallStatic<bool>("getBoolForKey", key, defaultValue);
}

int32_t UserDefaultAndroid::GetIntegerForKey(const std::string& key) {
    return GetIntegerForKeyWithDefault(key, 0);
}

int32_t UserDefaultAndroid::GetIntegerForKeyWithDefault(const std::string& key,
                                                        int32_t defaultValue) {
    return Jo().CallStatic<int32_t>("getIntegerForKey", key, defaultValue);
}

float UserDefaultAndroid::GetFloatForKey(const std::string& key) {
    return GetFloatForKeyWithDefault(key, 0.0f);
}

float UserDefaultAndroid::GetFloatForKeyWithDefault(const std::string& key, float defaultValue) {
    return Jo().CallStatic<float>("getFloatForKey", key, defaultValue);
}

double UserDefaultAndroid::GetDoubleForKey(const std::string& key) {
    return GetDoubleForKeyWithDefault(key, 0.0);
}

double UserDefaultAndroid::GetDoubleForKeyWithDefault(const std::string& key, double defaultValue) {
    return Jo().CallStatic<double>("getDoubleForKey", key, defaultValue);
}

std::string UserDefaultAndroid::GetStringForKey(const std::string& key) {
    return GetStringForKeyWithDefault(key, "");
}

std::string UserDefaultAndroid::GetStringForKeyWithDefault(const std::string& key,
                                                           const std::string& defaultValue) {
    auto value = Jo().CallStatic<std::optional<std::string>>("getStringForKey", key, defaultValue);
    return value ? *value : defaultValue;
}

void UserDefaultAndroid::SetBoolForKey(const std::string& key, bool value) {
    Jo().CallStatic("setBoolForKey", key, value);
}

void UserDefaultAndroid::SetIntegerForKey(const std::string& key, int32_t value) {
    Jo().CallStatic("setIntegerForKey", key, value);
}

void UserDefaultAndroid::SetFloatForKey(const std::string& key, float value) {
    Jo().CallStatic("setFloatForKey", key, value);
}

void UserDefaultAndroid::SetDoubleForKey(const std::string& key, double value) {
    Jo().CallStatic("setDoubleForKey", key, value);
}

void UserDefaultAndroid::SetStringForKey(const std::string& pKey, const std::string& value) {
    Jo().CallStatic("setStringForKey", pKey, value);
}
