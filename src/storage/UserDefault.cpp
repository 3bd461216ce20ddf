#include "storage/UserDefault.h"

#include "storage/UserDefaultEditor.h"

UserDefault* UserDefault::_instance = nullptr;

UserDefault::UserDefault() {
    // The Android store (Java helper class) takes over here once the Java bridge exists. Where
    // no Android side answers, as in the desktop player, the XML file keeps the values.
    _userDefault = std::make_unique<UserDefaultEditor>();
}

IUserDefault& UserDefault::Instance() {
    if (_instance == nullptr)
        _instance = new UserDefault();  // lives until the process ends
    return *_instance->_userDefault;
}
