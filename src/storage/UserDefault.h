#pragma once

#include "storage/IUserDefault.h"

#include <memory>

// The accessor of the preference store. Which store serves is decided once, when the single
// instance is made, and cannot be changed afterwards.
class UserDefault {
public:
    static IUserDefault& Instance();

    UserDefault(const UserDefault&) = delete;
    UserDefault& operator=(const UserDefault&) = delete;

private:
    UserDefault();

    std::unique_ptr<IUserDefault> _userDefault;
    static UserDefault* _instance;
};
