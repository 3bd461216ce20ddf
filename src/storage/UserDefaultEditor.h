#pragma once

#include "engine/platform/RegularFile.h"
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
// writable directory, one element per key below "userDefaultRoot". The file on disk is what
// counts: the parsed document is kept only while the file is unchanged (same inode, size and
// times), so a get costs one stat instead of a parse, and a file changed from outside is read
// again. Every set changes the document and saves it whole, atomically.
//
// A file that cannot be used (empty, not readable as a regular file within the size bound,
// without an element, or not well-formed XML) is logged, moved aside to
// "UserDefault.xml.damaged" and made again empty: the get answers its default, the set is
// dropped. A failed save is logged ("write file ...") and leaves the file as it was; the value
// stays in the document and reaches the disk with the next save that succeeds. A stored text
// that is not a number of the asked type throws. Numbers are written and read in the
// invariant form ("1.5", never "1,5"), whatever the machine's locale, so the file reads the
// same everywhere.
class UserDefaultEditor : public UserDefaultBase, public IUserDefault {
public:
    static constexpr const char* XML_FILE_NAME = "UserDefault.xml";
    static constexpr const char* XML_ROOT_NAME = "userDefaultRoot";

    UserDefaultEditor();
    ~UserDefaultEditor() override;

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
    // The file lives in the writable directory of the running world. A device has one world
    // for the whole run; the desktop player's tests begin world after world, each with its own
    // directory, and the one store of the process follows them.
    void FollowWritableDirectory();
    void InitFilePath() override;
    void FileException() override;

private:
    void initial();
    // The element of pKey, or an empty node. rootNode is set when the file could be used; it
    // is empty when the file had to be made again.
    pugi::xml_node getXMLNodeForKey(const std::string& pKey, pugi::xml_node& rootNode);
    void setValueForKey(const std::string& pKey, const std::string& pValue);
    // The stored text of key, or nullopt when there is none.
    std::optional<std::string> getValueForKey(const std::string& key);
    // The kept document's root, after reading the file again when it changed on disk; an
    // empty node when the file had to be made again.
    pugi::xml_node CurrentRoot();
    pugi::xml_node ReadDocument();
    // The file cannot be used: an error line, and the store starts again empty.
    void Damaged(const std::string& message);
    // The file's lines joined with nothing between them.
    static engine::platform::RegularFileRead GetStringFromFile(const std::string& path);
    bool Save();

    std::unique_ptr<pugi::xml_document> m_document;      // the file as last read or saved
    std::optional<engine::platform::FileStamp> m_stamp;  // of that file; none when none was
};
