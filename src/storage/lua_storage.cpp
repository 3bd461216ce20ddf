// The storage classes as the scripts see them. The dictionaries' Create hands out unique
// ownership; Lua shares it, so each is converted to a std::shared_ptr on the way out.
//
// Scripts pass nil where a text may be missing. The rules: the cipher and the enciphered
// dictionaries take nil as the empty text (it enciphers to ""); a plain dictionary has no nil
// key, and SimpleFileStringDict takes no nil value either (a call with one fails at once, before
// anything is stored); the preference store takes a nil key as no key (gets answer their
// default, sets do nothing) and ignores a nil string value.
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
#include <stdexcept>
#include <string>
#include <string_view>

namespace {

using OptionalText = std::optional<std::string_view>;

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

// An enciphered dictionary looks a nil key up as its cipher text, "" (the key "" has the same);
// a plain one has no such key.
std::string_view DictKey(const EncryptedStringDict& dict, const OptionalText& key) {
    if (key)
        return *key;
    if (!dict.needEncrypt())
        throw std::invalid_argument("key must not be nil in a dictionary without encryption");
    return {};
}

// An EncryptedStringDict method whose first parameter is the key, taking a nil key as above.
template <auto Method>
struct DictKeyed;
template <typename C, typename R, typename... Rest, R (C::*Method)(std::string_view, Rest...) const>
struct DictKeyed<Method> {
    static R Call(const EncryptedStringDict& dict, const OptionalText& key, Rest... rest) {
        return (dict.*Method)(DictKey(dict, key), rest...);
    }
};
template <typename C, typename R, typename... Rest, R (C::*Method)(std::string_view, Rest...)>
struct DictKeyed<Method> {
    static R Call(EncryptedStringDict& dict, const OptionalText& key, Rest... rest) {
        return (dict.*Method)(DictKey(dict, key), rest...);
    }
};

// A preference store method whose first parameter is the key: nil is no key, as "".
template <auto Method>
struct PreferenceKeyed;
template <typename R, typename... Rest, R (IUserDefault::*Method)(const std::string&, Rest...)>
struct PreferenceKeyed<Method> {
    static R Call(IUserDefault& store, const std::optional<std::string>& key, Rest... rest) {
        return (store.*Method)(key.value_or(std::string()), rest...);
    }
};

// With a nil default an absent key (or one holding no text) answers nil.
std::optional<std::string> GetStringForKeyWithDefault(IUserDefault& store,
                                                      const std::optional<std::string>& key,
                                                      const std::optional<std::string>& fallback) {
    std::string value = store.GetStringForKeyWithDefault(key.value_or(std::string()),
                                                         fallback.value_or(std::string()));
    if (!fallback && value.empty())
        return std::nullopt;
    return value;
}

void SetStringForKey(IUserDefault& store, const std::optional<std::string>& key,
                     const std::optional<std::string>& value) {
    if (value)
        store.SetStringForKey(key.value_or(std::string()), *value);
}

void RegisterCodecs(lua::State& state) {
    state.Class<Base32>("Base32")
        .Constructor<>()
        .Static("Encode", &Base32::Encode, {"value"})
        .Static("Decode", &Base32::Decode, {"str"});

    state.Class<EncryptionHandler>("EncryptionHandler")
        .Static("GetMD5", &EncryptionHandler::GetMD5, {"msg"})
        .Static("GetMD5ByFile",
                [](const std::optional<std::string>& path) {
                    return path ? EncryptionHandler::GetMD5ByFile(*path) : std::string();
                },
                {"strFullPath"})
        .Static("GetHMAC_SHA256HEX", &EncryptionHandler::GetHMAC_SHA256HEX, {"key", "data"})
        .Static("GetHMAC_SHA256", &EncryptionHandler::GetHMAC_SHA256, {"key", "data"})
        .Static("GetHMAC_SHA1", &EncryptionHandler::GetHMAC_SHA1, {"data"})
        .Static(
            "Encrypt",
            [](const OptionalText& msg) { return EncryptionHandler::Encrypt(msg.value_or("")); },
            {"msg"})
        .Static("Decrypt",
                [](const OptionalText& cryptMsg) {
                    return EncryptionHandler::Decrypt(cryptMsg.value_or(""));
                },
                {"cryptMsg"});
}

// The members every file-backed dictionary shows the scripts.
template <typename Dict, typename Create>
lua::ClassBuilder<Dict> DictionaryClass(lua::State& state, std::string_view name, Create create,
                                        lua::Names createNames) {
    return state.Class<Dict>(name)
        .Constant("DATA_FORMAT_VERSION", Dict::DATA_FORMAT_VERSION)
        .Static("Create", create, createNames)
        .Property("formatVersion", &Dict::formatVersion)
        .Method("Serialize", &Dict::Serialize)
        .Method("Deserialize", &Dict::Deserialize)
        .Method("IsEmpty", &Dict::IsEmpty)
        .Method("ReadException", &Dict::ReadException)
        .Method("ParseException", &Dict::ParseException);
}

template <auto Method>
struct AsIs {
    static constexpr auto Call = Method;
};

// The string dictionaries' keyed members, each through Keyed (which may translate the key).
template <template <auto> class Keyed, typename Dict>
void AddKeyedMembers(lua::ClassBuilder<Dict>& dict) {
    dict.Method("Get", Keyed<&Dict::Get>::Call, {"key"})
        .Method("GetInteger", Keyed<&Dict::GetInteger>::Call, {"key"})
        .Method("SetInteger", Keyed<&Dict::SetInteger>::Call, {"key", "value"})
        .Method("GetLonglong", Keyed<&Dict::GetLonglong>::Call, {"key"})
        .Method("SetLonglong", Keyed<&Dict::SetLonglong>::Call, {"key", "value"})
        .Method("GetBool", Keyed<&Dict::GetBool>::Call, {"key"})
        .Method("SetBool", Keyed<&Dict::SetBool>::Call, {"key", "value"})
        .Method("Remove", Keyed<&Dict::Remove>::Call, {"key"});
}

void RegisterDictionaries(lua::State& state) {
    using ESD = EncryptedStringDict;
    auto encrypted = DictionaryClass<ESD>(state, "EncryptedStringDict", &CreateEncryptedStringDict,
                                          {"fileName", "needEncrypt"});
    AddKeyedMembers<DictKeyed>(encrypted);
    encrypted
        .Method("Set",
                [](ESD& dict, const OptionalText& key, const OptionalText& value) {
                    dict.Set(DictKey(dict, key), value.value_or(""));
                },
                {"key", "value"})
        .Method("Clear", &ESD::Clear)
        .Method("CopyFromDataIfNotEmpty", &ESD::CopyFromDataIfNotEmpty, {"dict"})
        .Method("GetKeys", &ESD::GetKeys);

    using SFD = SimpleFileStringDict;
    auto simple = DictionaryClass<SFD>(state, "SimpleFileStringDict", &CreateSimpleFileStringDict,
                                       {"fileName"});
    AddKeyedMembers<AsIs>(simple);
    simple.Method("Set", &SFD::Set, {"key", "value"});

    DictionaryClass<EncryptedDict>(state, "EncryptedDict", &CreateEncryptedDict, {"fileName"})
        .Method("Get", &EncryptedDict::Get, {"key"})
        .Method("GetEncodedCodes", &EncryptedDict::GetEncodedCodes, {"key"})
        .Method("Set",
                [](EncryptedDict& dict, int32_t key, const OptionalText& value) {
                    dict.Set(key, value.value_or(""));
                },
                {"key", "value"})
        .Method("Remove", &EncryptedDict::Remove, {"key"})
        .Method("Clear", &EncryptedDict::Clear);
}

void RegisterUserDefault(lua::State& state) {
    using U = IUserDefault;
    state.Class<U>("IUserDefault", lua::Ownership::HostOwned)
        .Method("GetBoolForKey", &PreferenceKeyed<&U::GetBoolForKey>::Call, {"key"})
        .Method("GetBoolForKeyWithDefault", &PreferenceKeyed<&U::GetBoolForKeyWithDefault>::Call,
                {"key", "defaultValue"})
        .Method("GetIntegerForKey", &PreferenceKeyed<&U::GetIntegerForKey>::Call, {"key"})
        .Method("GetIntegerForKeyWithDefault",
                &PreferenceKeyed<&U::GetIntegerForKeyWithDefault>::Call, {"key", "defaultValue"})
        .Method("GetFloatForKey", &PreferenceKeyed<&U::GetFloatForKey>::Call, {"key"})
        .Method("GetFloatForKeyWithDefault", &PreferenceKeyed<&U::GetFloatForKeyWithDefault>::Call,
                {"key", "defaultValue"})
        .Method("GetDoubleForKey", &PreferenceKeyed<&U::GetDoubleForKey>::Call, {"key"})
        .Method("GetDoubleForKeyWithDefault",
                &PreferenceKeyed<&U::GetDoubleForKeyWithDefault>::Call, {"key", "defaultValue"})
        .Method("GetStringForKey", &PreferenceKeyed<&U::GetStringForKey>::Call, {"key"})
        .Method("GetStringForKeyWithDefault", &GetStringForKeyWithDefault, {"key", "defaultValue"})
        .Method("SetBoolForKey", &PreferenceKeyed<&U::SetBoolForKey>::Call, {"key", "value"})
        .Method("SetIntegerForKey", &PreferenceKeyed<&U::SetIntegerForKey>::Call, {"key", "value"})
        .Method("SetFloatForKey", &PreferenceKeyed<&U::SetFloatForKey>::Call, {"key", "value"})
        .Method("SetDoubleForKey", &PreferenceKeyed<&U::SetDoubleForKey>::Call, {"key", "value"})
        .Method("SetStringForKey", &SetStringForKey, {"pKey", "value"})
        .Method("Flush", &U::Flush);

    // The store lives until the process ends: Lua holds it without ownership.
    state.Class<UserDefault>("UserDefault").StaticProperty("Instance", [] {
        return &UserDefault::Instance();
    });
}

}  // namespace

void RegisterStorageApi(lua::State& state) {
    RegisterCodecs(state);
    RegisterDictionaries(state);
    RegisterUserDefault(state);
}
