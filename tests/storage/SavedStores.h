#pragma once

#include "storage/EncryptedDict.h"
#include "storage/EncryptedStringDict.h"
#include "storage/SimpleFileStringDict.h"
#include "storage/UserDefaultEditor.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace testing_support {

// The four stores a game keeps its progress in, open in the current world's writable
// directory, reduced to "put one value under a target's keys and save" so that tests treat them
// alike. A target is a preference key (each set saves) or a whole dictionary (three keys set,
// then one save).
class SavedStores {
public:
    static constexpr size_t kPreferenceKeys = 3;
    static constexpr size_t kTargets = kPreferenceKeys + 3;

    SavedStores()
        : m_secret(EncryptedStringDict::Create("secret.dat", true)),
          m_plain(SimpleFileStringDict::Create("plain.dat")),
          m_numbered(EncryptedDict::Create("numbered.dat")) {}

    void Save(size_t target, const std::string& value) {
        switch (target) {
            case kPreferenceKeys:
                for (const char* key : {"a", "b", "c"})
                    m_secret->Set(key, value);
                m_secret->Serialize();
                break;
            case kPreferenceKeys + 1:
                for (const char* key : {"a", "b", "c"})
                    m_plain->Set(key, value);
                m_plain->Serialize();
                break;
            case kPreferenceKeys + 2:
                for (int32_t key : {1, 2, 3})
                    m_numbered->Set(key, value);
                m_numbered->Serialize();
                break;
            default:
                m_preferences.SetStringForKey(PreferenceKey(target), value);
        }
    }

    // The target's values as a fresh open of its store reads them ("" for a missing key).
    static std::vector<std::string> Load(size_t target) {
        switch (target) {
            case kPreferenceKeys: {
                auto dict = EncryptedStringDict::Create("secret.dat", true);
                return {dict->Get("a"), dict->Get("b"), dict->Get("c")};
            }
            case kPreferenceKeys + 1: {
                auto dict = SimpleFileStringDict::Create("plain.dat");
                return {dict->Get("a"), dict->Get("b"), dict->Get("c")};
            }
            case kPreferenceKeys + 2: {
                auto dict = EncryptedDict::Create("numbered.dat");
                return {dict->Get(1), dict->Get(2), dict->Get(3)};
            }
            default:
                return {UserDefaultEditor().GetStringForKey(PreferenceKey(target))};
        }
    }

    // One target of each store file: the preference targets share theirs.
    static std::vector<size_t> OnePerFile() {
        return {0, kPreferenceKeys, kPreferenceKeys + 1, kPreferenceKeys + 2};
    }
    static std::string FileName(size_t target) {
        static const char* const kDictionaries[] = {"secret.dat", "plain.dat", "numbered.dat"};
        return target < kPreferenceKeys ? UserDefaultEditor::XML_FILE_NAME
                                        : kDictionaries[target - kPreferenceKeys];
    }
    // How the store's error line for a failed save begins.
    static std::string_view SaveFailurePrefix(size_t target) {
        return target < kPreferenceKeys ? "write file " : "parse file ";
    }

private:
    static std::string PreferenceKey(size_t target) { return "key" + std::to_string(target); }

    UserDefaultEditor m_preferences;
    std::unique_ptr<EncryptedStringDict> m_secret;
    std::unique_ptr<SimpleFileStringDict> m_plain;
    std::unique_ptr<EncryptedDict> m_numbered;
};

}  // namespace testing_support
