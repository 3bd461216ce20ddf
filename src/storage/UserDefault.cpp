#include "storage/UserDefault.h"

#include "engine/java/Vm.h"
#include "storage/UserDefaultAndroid.h"
#include "storage/UserDefaultEditor.h"

UserDefault* UserDefault::_instance = nullptr;

UserDefault::UserDefault() {
    // On a device the Android host keeps the values; where no Android side answers, as in the
    // desktop player without --android, the XML file does.
    if (engine::java::Vm::Available())
        _userDefault = std::make_unique<UserDefaultAndroid>();
    else
        _userDefault = std::make_unique<UserDefaultEditor>();
}

IUserDefault& UserDefault::Instance() {
    if (_instance == nullptr)
        _instance = new UserDefault();  // lives until the process ends
    return *_instance->_userDefault;
}
