#pragma once

#include "storage/IUserDefault.h"
#include "storage/UserDefaultBase.h"

#include <memory>
#include <optional>
#include <string>

namespace pugi {
class xml_document;
class xml_node;
}  // namespace pugi

// The preference store of the development environment: an XML file "UserDefault.xml" in the
// writable directory, one element per key below "userDefaultRoot". It keeps nothing in memory:
// every get parses the whole file, every set parses, changes and saves it whole.
//
// An empty or unreadable file, or one without an element, is logged, deleted and made again
// empty (the get answers its default, the set is dropped). A file that is not well-formed
// XML, or a stored text that is not a number of the asked type, throws and is left as it is.
// Numbers are written and read in the invariant form ("1.5", never "1,5"), whatever the
// machine's locale, so the file reads the same everywhere.
class UserDefaultEditor : public UserDefaultBase, public IUserDefault {
public:
    static constexpr const char* XML_FILE_NAME = "UserDefault.xml";
    static constexpr const char* XML_ROOT_NAME = "userDefaultRoot";

    UserDefaultEditor();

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
    // A key must be a valid XML element name (letters, digits, "_", "-", ".", ":"; not starting
    // with a digit, "-" or "."): any other non-empty key throws std::invalid_argument on a set,
    // and a get of it answers its default. An empty key is ignored.
    void SetBoolForKey(const std::string& key, bool value) override;
    void SetIntegerForKey(const std::string& key, int32_t value) override;
    void SetFloatForKey(const std::string& key, float value) override;
    void SetDoubleForKey(const std::string& key, double value) override;
    void SetStringForKey(const std::string& pKey, const std::string& value) override;
    void Flush() override;

    bool IsFileExist() const;

protected:
    bool CreateFile() override;
    void InitFilePath() override;
    void FileException() override;

private:
    void initial();
    // The element of pKey, or an empty node. rootNode and doc are set when the file was read
    // and parsed (doc owns what both point into); both are empty when the file had to be
    // made again.
    pugi::xml_node getXMLNodeForKey(const std::string& pKey, pugi::xml_node& rootNode,
                                    std::unique_ptr<pugi::xml_document>& doc);
    void setValueForKey(const std::string& pKey, const std::string& pValue);
    // The stored text of key, or nullopt when there is none.
    std::optional<std::string> getValueForKey(const std::string& key);
    // The file's lines joined with nothing between them; nullopt when it cannot be opened.
    static std::optional<std::string> GetStringFromFile(const std::string& path);
    void Save(pugi::xml_document& doc) const;
};
