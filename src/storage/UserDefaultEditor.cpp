#include "storage/UserDefaultEditor.h"

#include "engine/core/Log.h"
#include "engine/platform/AtomicFile.h"
#include "storage/DecimalText.h"
#include "storage/StoragePaths.h"
#include "storage/StoreFile.h"

#include <pugixml.hpp>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <filesystem>
#include <limits>
#include <stdexcept>
#include <string_view>
#include <system_error>

namespace {

bool IsNameStart(unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_' || c == ':' || c >= 0x80;
}

bool IsNameChar(unsigned char c) {
    return IsNameStart(c) || (c >= '0' && c <= '9') || c == '-' || c == '.';
}

// Keys become element names. A key outside the XML name rules would be saved as markup that no
// parser reads back, and every later get would fail on the damaged file.
bool IsElementName(std::string_view key) {
    if (key.empty() || !IsNameStart(static_cast<unsigned char>(key.front())))
        return false;
    for (unsigned char c : key) {
        if (!IsNameChar(c))
            return false;
    }
    return true;
}

void RequireElementName(const std::string& key) {
    if (!IsElementName(key)) {
        throw std::invalid_argument("UserDefault key \"" + key +
                                    "\" is not a valid XML element name");
    }
}

// Numbers in the invariant form: shortest general notation with at most `digits` significant
// digits, an upper-case exponent, and "NaN"/"Infinity" for the special values. to_chars never
// looks at the locale, so a machine with a decimal comma still writes "1.5".
template <typename T>
std::string FormatReal(T value, int digits) {
    if (std::isnan(value))
        return "NaN";
    if (std::isinf(value))
        return value < 0 ? "-Infinity" : "Infinity";
    char buffer[64];
    auto result =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, digits);
    std::string text(buffer, result.ptr);
    for (char& c : text) {
        if (c == 'e')
            c = 'E';
    }
    return text;
}

std::string FormatInt(int32_t value) {
    char buffer[16];
    auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i) {
        char x = a[i] >= 'A' && a[i] <= 'Z' ? static_cast<char>(a[i] - 'A' + 'a') : a[i];
        char y = b[i] >= 'A' && b[i] <= 'Z' ? static_cast<char>(b[i] - 'A' + 'a') : b[i];
        if (x != y)
            return false;
    }
    return true;
}

// Whether an unsigned decimal number (digits with at most one point, then perhaps an exponent)
// is below one: out of range for a type, it is then too small for it rather than too large.
// Told from the digits, not by reading the text into a wider type, whose range is not the same
// on every processor (long double is the 80-bit format on x86-64 and the 128-bit one on arm64,
// whose smallest values differ), and which would still overflow for an exponent beyond its own.
bool BelowOne(std::string_view text) {
    size_t e = text.find_first_of("eE");
    std::string_view digits = text.substr(0, e);
    long long exponent = 0;
    if (e != std::string_view::npos) {
        std::string_view power = text.substr(e + 1);
        if (!power.empty() && power.front() == '+')
            power.remove_prefix(1);
        auto [stop, error] = std::from_chars(power.data(), power.data() + power.size(), exponent);
        if (error == std::errc::result_out_of_range)
            return power.front() == '-';
        // Far beyond any text's length, so adding the digits' place cannot overflow.
        constexpr long long kFar = 1LL << 40;
        exponent = std::clamp(exponent, -kFar, kFar);
    }
    size_t first = digits.find_first_not_of("0.");
    if (first == std::string_view::npos)
        return true;
    size_t point = std::min(digits.find('.'), digits.size());
    // 10^(order - 1) <= the number < 10^order.
    long long order = first < point ? static_cast<long long>(point - first)
                                    : -static_cast<long long>(first - point - 1);
    return order + exponent <= 0;
}

// Reads what FormatReal writes, plus white space around, a leading "+" and a lower-case "e".
// Anything else throws std::invalid_argument, a number beyond the type's range
// std::out_of_range; one too small for the type reads as zero.
template <typename T>
T ParseReal(std::string_view text, const char* what) {
    constexpr std::string_view kSpace = " \t\n\v\f\r";
    size_t first = text.find_first_not_of(kSpace);
    if (first == std::string_view::npos) {
        throw std::invalid_argument(std::string("the stored value is not a ") + what);
    }
    text = text.substr(first, text.find_last_not_of(kSpace) - first + 1);
    bool negative = text.front() == '-';
    if (negative || text.front() == '+')
        text.remove_prefix(1);
    if (EqualsIgnoringCase(text, "Infinity")) {
        return negative ? -std::numeric_limits<T>::infinity() : std::numeric_limits<T>::infinity();
    }
    if (EqualsIgnoringCase(text, "NaN"))
        return std::numeric_limits<T>::quiet_NaN();
    // from_chars would also take "inf" and "nan(...)": only digits and a point may start here.
    if (text.empty() || !((text.front() >= '0' && text.front() <= '9') || text.front() == '.')) {
        throw std::invalid_argument(std::string("the stored value is not a ") + what);
    }
    const char* end = text.data() + text.size();
    T value{};
    auto [stop, error] = std::from_chars(text.data(), end, value, std::chars_format::general);
    if (error == std::errc::result_out_of_range && stop == end) {
        if (!BelowOne(text))
            throw std::out_of_range(std::string("the stored value is out of range for a ") + what);
        value = 0;  // below the smallest value of the type
    } else if (error != std::errc() || stop != end) {
        throw std::invalid_argument(std::string("the stored value is not a ") + what);
    }
    return negative ? -value : value;
}

bool IsText(const pugi::xml_node& node) {
    return node.type() == pugi::node_pcdata || node.type() == pugi::node_cdata;
}

class StringXmlWriter : public pugi::xml_writer {
public:
    void write(const void* data, size_t size) override {
        text.append(static_cast<const char*>(data), size);
    }
    std::string text;
};

// Joining the file's lines with nothing between them is dropping every line end ("\n", "\r\n"
// or a lone "\r").
void JoinLines(std::string& text) {
    std::erase_if(text, [](char c) { return c == '\n' || c == '\r'; });
}

pugi::xml_parse_result Parse(const std::string& text, pugi::xml_document& doc) {
    return doc.load_buffer(text.data(), text.size(), pugi::parse_default | pugi::parse_declaration,
                           pugi::encoding_utf8);
}

}  // namespace

UserDefaultEditor::UserDefaultEditor() {
    initial();
}

UserDefaultEditor::~UserDefaultEditor() = default;

void UserDefaultEditor::initial() {
    InitFilePath();
    StoreFile::Open(_filePath);
    if (!IsFileExist())
        CreateFile();
}

void UserDefaultEditor::InitFilePath() {
    if (_isFilePathInitialized)
        return;
    _filePath = StoragePaths::WritableDirectory() + XML_FILE_NAME;
    _isFilePathInitialized = true;
}

bool UserDefaultEditor::IsFileExist() const {
    std::error_code ec;
    return std::filesystem::exists(_filePath, ec);
}

bool UserDefaultEditor::CreateFile() {
    m_document = std::make_unique<pugi::xml_document>();
    m_document->append_child(XML_ROOT_NAME);
    return Save();
}

void UserDefaultEditor::FileException() {
    StoreFile::SetAside(_filePath);
    CreateFile();
}

void UserDefaultEditor::Damaged(const std::string& message) {
    engine::Log::Error(message);
    FileException();
}

bool UserDefaultEditor::Save() {
    // Always the one declaration the file format has: version 1.0, UTF-8, nothing else.
    pugi::xml_document& doc = *m_document;
    while (doc.first_child().type() == pugi::node_declaration)
        doc.remove_child(doc.first_child());
    pugi::xml_node declaration = doc.prepend_child(pugi::node_declaration);
    declaration.append_attribute("version") = "1.0";
    declaration.append_attribute("encoding") = "utf-8";
    StringXmlWriter writer;
    doc.save(writer, "  ", pugi::format_indent, pugi::encoding_utf8);

    engine::platform::AtomicFileWriter file(_filePath, StoreFile::MaxBytes());
    bool saved = file.Write(writer.text) && file.Commit();
    if (!saved)
        engine::Log::Error("write file " + _filePath + " exception: " + file.error());
    // The kept document is the file as a read gives it (lines joined, white space between
    // elements dropped), so a get answers now exactly what it will after a restart. After a
    // failed save it is what the file would hold; the next save that succeeds writes it.
    JoinLines(writer.text);
    auto reread = std::make_unique<pugi::xml_document>();
    Parse(writer.text, *reread);
    m_document = std::move(reread);
    if (saved)
        m_stamp = engine::platform::StampOf(_filePath);
    return saved;
}

engine::platform::RegularFileRead UserDefaultEditor::GetStringFromFile(const std::string& path) {
    engine::platform::RegularFileRead read = StoreFile::Read(path);
    JoinLines(read.bytes);
    return read;
}

void UserDefaultEditor::FollowWritableDirectory() {
    std::string path = StoragePaths::WritableDirectory() + XML_FILE_NAME;
    if (path == _filePath)
        return;
    _filePath = std::move(path);
    m_document.reset();
    m_stamp.reset();
    StoreFile::Open(_filePath);
    if (!IsFileExist())
        CreateFile();
}

pugi::xml_node UserDefaultEditor::CurrentRoot() {
    FollowWritableDirectory();
    if (m_document && engine::platform::StampOf(_filePath) == m_stamp)
        return m_document->document_element();
    return ReadDocument();
}

pugi::xml_node UserDefaultEditor::ReadDocument() {
    m_document.reset();
    m_stamp.reset();
    engine::platform::RegularFileRead read = GetStringFromFile(_filePath);
    if (read.status == engine::platform::RegularFileRead::Status::Missing) {
        engine::Log::Error("can not read xml file: " + read.error);
        CreateFile();
        return {};
    }
    if (!read.ok() || read.bytes.empty()) {
        Damaged(read.ok() ? "can not read xml file" : "can not read xml file: " + read.error);
        return {};
    }
    auto doc = std::make_unique<pugi::xml_document>();
    pugi::xml_parse_result result = Parse(read.bytes, *doc);
    // Text that parses to no element at all (white space, a lone declaration or comment)
    // holds no values.
    if (result.status == pugi::status_no_document_element || (result && !doc->document_element())) {
        Damaged("read root node error");
        return {};
    }
    if (!result) {
        Damaged("parse file " + _filePath + " exception: " + result.description() + " at offset " +
                std::to_string(result.offset));
        return {};
    }
    m_document = std::move(doc);
    m_stamp = read.stamp;
    return m_document->document_element();
}

pugi::xml_node UserDefaultEditor::getXMLNodeForKey(const std::string& pKey,
                                                   pugi::xml_node& rootNode) {
    rootNode = pugi::xml_node();
    if (pKey.empty())
        return {};
    rootNode = CurrentRoot();
    for (pugi::xml_node child = rootNode.first_child(); child; child = child.next_sibling()) {
        if (pKey == child.name())
            return child;
    }
    return {};
}

std::optional<std::string> UserDefaultEditor::getValueForKey(const std::string& key) {
    if (!IsElementName(key))
        return std::nullopt;  // never stored; the empty key included
    pugi::xml_node rootNode;
    pugi::xml_node node = getXMLNodeForKey(key, rootNode);
    if (!node)
        return std::nullopt;
    pugi::xml_node first = node.first_child();
    if (!first || !IsText(first))
        return std::nullopt;
    return std::string(first.value());
}

void UserDefaultEditor::setValueForKey(const std::string& pKey, const std::string& pValue) {
    if (pKey.empty())
        return;
    RequireElementName(pKey);
    pugi::xml_node rootNode;
    pugi::xml_node node = getXMLNodeForKey(pKey, rootNode);
    if (node) {
        pugi::xml_node first = node.first_child();
        // A hand-edited element may start with a child element: the text goes in front of it,
        // where a get looks for it.
        if (!first || !IsText(first))
            first = node.prepend_child(pugi::node_pcdata);
        first.set_value(pValue.c_str(), pValue.size());
    } else if (rootNode) {
        rootNode.append_child(pKey.c_str())
            .append_child(pugi::node_pcdata)
            .set_value(pValue.c_str(), pValue.size());
    } else {
        return;  // the file had to be made again: this set is dropped
    }
    Save();
}

bool UserDefaultEditor::GetBoolForKey(const std::string& key) {
    return GetBoolForKeyWithDefault(key, false);
}

bool UserDefaultEditor::GetBoolForKeyWithDefault(const std::string& key, bool defaultValue) {
    std::optional<std::string> text = getValueForKey(key);
    if (!text)
        return defaultValue;
    return *text == "true" || *text == "1";
}

int32_t UserDefaultEditor::GetIntegerForKey(const std::string& key) {
    return GetIntegerForKeyWithDefault(key, 0);
}

int32_t UserDefaultEditor::GetIntegerForKeyWithDefault(const std::string& key,
                                                       int32_t defaultValue) {
    std::optional<std::string> text = getValueForKey(key);
    if (!text)
        return defaultValue;
    return DecimalText::ParseInt32(*text);
}

float UserDefaultEditor::GetFloatForKey(const std::string& key) {
    return GetFloatForKeyWithDefault(key, 0.0f);
}

float UserDefaultEditor::GetFloatForKeyWithDefault(const std::string& key, float defaultValue) {
    std::optional<std::string> text = getValueForKey(key);
    if (!text)
        return defaultValue;
    return ParseReal<float>(*text, "single-precision number");
}

double UserDefaultEditor::GetDoubleForKey(const std::string& key) {
    return GetDoubleForKeyWithDefault(key, 0.0);
}

double UserDefaultEditor::GetDoubleForKeyWithDefault(const std::string& key, double defaultValue) {
    std::optional<std::string> text = getValueForKey(key);
    if (!text)
        return defaultValue;
    return ParseReal<double>(*text, "double-precision number");
}

std::string UserDefaultEditor::GetStringForKey(const std::string& key) {
    return GetStringForKeyWithDefault(key, "");
}

std::string UserDefaultEditor::GetStringForKeyWithDefault(const std::string& key,
                                                          const std::string& defaultValue) {
    std::optional<std::string> text = getValueForKey(key);
    return text ? *text : defaultValue;
}

void UserDefaultEditor::SetBoolForKey(const std::string& key, bool value) {
    setValueForKey(key, value ? "true" : "false");
}

void UserDefaultEditor::SetIntegerForKey(const std::string& key, int32_t value) {
    setValueForKey(key, FormatInt(value));
}

void UserDefaultEditor::SetFloatForKey(const std::string& key, float value) {
    setValueForKey(key, FormatReal(value, 7));
}

void UserDefaultEditor::SetDoubleForKey(const std::string& key, double value) {
    setValueForKey(key, FormatReal(value, 15));
}

void UserDefaultEditor::SetStringForKey(const std::string& pKey, const std::string& value) {
    setValueForKey(pKey, value);
}

void UserDefaultEditor::Flush() {}
