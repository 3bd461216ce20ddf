// The storage classes as the scripts see them. The dictionaries' Create hands out unique
// ownership; Lua shares it, so each is converted to a std::shared_ptr on the way out.
#include "storage/lua_storage.h"

#include "engine/lua/Lua.h"
#include "storage/Base32.h"
#include "storage/EncryptedDict.h"
#include "storage/EncryptedStringDict.h"
#include "storage/EncryptionHandler.h"
#include "storage/IUserDefault.h"
#include "storage/SimpleFileStringDict.h"
#include "storage/UserDefault.h"

#include <memory>
#include <optional>
#include <string>

namespace {

// Encryption is on unless the script says otherwise, as for a dictionary made in C++.
std::shared_ptr<EncryptedStringDict> CreateEncryptedStringDict(const std::string& fileName,
                                                               std::optional<bool> needEncrypt) {
    return EncryptedStringDict::Create(fileName, needEncrypt.value_or(true));
}

std::shared_ptr<SimpleFileStringDict> CreateSimpleFileStringDict(const std::string& fileName) {
    return SimpleFileStringDict::Create(fileName);
}

std::shared_ptr<EncryptedDict> CreateEncryptedDict(const std::string& fileName) {
    return EncryptedDict::Create(fileName);
}

// The binding has no non-owning mode for plain classes, and the store lives until the process
// ends: Lua gets a share whose deleter does nothing.
std::shared_ptr<IUserDefault> UserDefaultInstance() {
    return std::shared_ptr<IUserDefault>(&UserDefault::Instance(), [](IUserDefault*) {});
}

void RegisterCodecs(lua::State& state) {
    state.Class<Base32>("Base32")
        .Static("Encode", &Base32::Encode, {"value"})
        .Static("Decode", &Base32::Decode, {"str"});

    state.Class<EncryptionHandler>("EncryptionHandler")
        .Static("GetMD5", &EncryptionHandler::GetMD5, {"msg"})
        .Static("GetMD5ByFile", &EncryptionHandler::GetMD5ByFile, {"strFullPath"})
        .Static("GetHMAC_SHA256HEX", &EncryptionHandler::GetHMAC_SHA256HEX, {"key", "data"})
        .Static("GetHMAC_SHA256", &EncryptionHandler::GetHMAC_SHA256, {"key", "data"})
        .Static("GetHMAC_SHA1", &EncryptionHandler::GetHMAC_SHA1, {"data"})
        .Static("Encrypt", &EncryptionHandler::Encrypt, {"msg"})
        .Static("Decrypt", &EncryptionHandler::Decrypt, {"cryptMsg"});
}

void RegisterDictionaries(lua::State& state) {
    using ESD = EncryptedStringDict;
    state.Class<ESD>("EncryptedStringDict")
        .Constant("DATA_FORMAT_VERSION", ESD::DATA_FORMAT_VERSION)
        .Static("Create", &CreateEncryptedStringDict, {"fileName", "needEncrypt"})
        .Property("formatVersion", &ESD::formatVersion)
        .Method("Serialize", &ESD::Serialize)
        .Method("Deserialize", &ESD::Deserialize)
        .Method("Get", &ESD::Get, {"key"})
        .Method("Set", &ESD::Set, {"key", "value"})
        .Method("GetInteger", &ESD::GetInteger, {"key"})
        .Method("SetInteger", &ESD::SetInteger, {"key", "value"})
        .Method("GetLonglong", &ESD::GetLonglong, {"key"})
        .Method("SetLonglong", &ESD::SetLonglong, {"key", "value"})
        .Method("GetBool", &ESD::GetBool, {"key"})
        .Method("SetBool", &ESD::SetBool, {"key", "value"})
        .Method("IsEmpty", &ESD::IsEmpty)
        .Method("Remove", &ESD::Remove, {"key"})
        .Method("Clear", &ESD::Clear)
        .Method("CopyFromDataIfNotEmpty", &ESD::CopyFromDataIfNotEmpty, {"dict"})
        .Method("GetKeys", &ESD::GetKeys)
        .Method("ReadException", &ESD::ReadException)
        .Method("ParseException", &ESD::ParseException);

    using SFD = SimpleFileStringDict;
    state.Class<SFD>("SimpleFileStringDict")
        .Constant("DATA_FORMAT_VERSION", SFD::DATA_FORMAT_VERSION)
        .Static("Create", &CreateSimpleFileStringDict, {"fileName"})
        .Property("formatVersion", &SFD::formatVersion)
        .Method("Serialize", &SFD::Serialize)
        .Method("Deserialize", &SFD::Deserialize)
        .Method("Get", &SFD::Get, {"key"})
        .Method("Set", &SFD::Set, {"key", "value"})
        .Method("GetInteger", &SFD::GetInteger, {"key"})
        .Method("SetInteger", &SFD::SetInteger, {"key", "value"})
        .Method("GetLonglong", &SFD::GetLonglong, {"key"})
        .Method("SetLonglong", &SFD::SetLonglong, {"key", "value"})
        .Method("GetBool", &SFD::GetBool, {"key"})
        .Method("SetBool", &SFD::SetBool, {"key", "value"})
        .Method("IsEmpty", &SFD::IsEmpty)
        .Method("Remove", &SFD::Remove, {"key"})
        .Method("ReadException", &SFD::ReadException)
        .Method("ParseException", &SFD::ParseException);

    state.Class<EncryptedDict>("EncryptedDict")
        .Constant("DATA_FORMAT_VERSION", EncryptedDict::DATA_FORMAT_VERSION)
        .Static("Create", &CreateEncryptedDict, {"fileName"})
        .Property("formatVersion", &EncryptedDict::formatVersion)
        .Method("Serialize", &EncryptedDict::Serialize)
        .Method("Deserialize", &EncryptedDict::Deserialize)
        .Method("Get", &EncryptedDict::Get, {"key"})
        .Method("GetEncodedCodes", &EncryptedDict::GetEncodedCodes, {"key"})
        .Method("Set", &EncryptedDict::Set, {"key", "value"})
        .Method("IsEmpty", &EncryptedDict::IsEmpty)
        .Method("Remove", &EncryptedDict::Remove, {"key"})
        .Method("Clear", &EncryptedDict::Clear)
        .Method("ReadException", &EncryptedDict::ReadException)
        .Method("ParseException", &EncryptedDict::ParseException);
}

void RegisterUserDefault(lua::State& state) {
    using U = IUserDefault;
    state.Class<U>("IUserDefault")
        .Method("GetBoolForKey", &U::GetBoolForKey, {"key"})
        .Method("GetBoolForKeyWithDefault", &U::GetBoolForKeyWithDefault, {"key", "defaultValue"})
        .Method("GetIntegerForKey", &U::GetIntegerForKey, {"key"})
        .Method("GetIntegerForKeyWithDefault", &U::GetIntegerForKeyWithDefault,
                {"key", "defaultValue"})
        .Method("GetFloatForKey", &U::GetFloatForKey, {"key"})
        .Method("GetFloatForKeyWithDefault", &U::GetFloatForKeyWithDefault, {"key", "defaultValue"})
        .Method("GetDoubleForKey", &U::GetDoubleForKey, {"key"})
        .Method("GetDoubleForKeyWithDefault", &U::GetDoubleForKeyWithDefault,
                {"key", "defaultValue"})
        .Method("GetStringForKey", &U::GetStringForKey, {"key"})
        .Method("GetStringForKeyWithDefault", &U::GetStringForKeyWithDefault,
                {"key", "defaultValue"})
        .Method("SetBoolForKey", &U::SetBoolForKey, {"key", "value"})
        .Method("SetIntegerForKey", &U::SetIntegerForKey, {"key", "value"})
        .Method("SetFloatForKey", &U::SetFloatForKey, {"key", "value"})
        .Method("SetDoubleForKey", &U::SetDoubleForKey, {"key", "value"})
        .Method("SetStringForKey", &U::SetStringForKey, {"pKey", "value"})
        .Method("Flush", &U::Flush);

    state.Class<UserDefault>("UserDefault").StaticProperty("Instance", &UserDefaultInstance);
}

}  // namespace

void RegisterStorageApi(lua::State& state) {
    RegisterCodecs(state);
    RegisterDictionaries(state);
    RegisterUserDefault(state);
}
