#pragma once

#include "storage/DictFile.h"
#include "storage/DictReader.h"
#include "storage/DictWriter.h"
#include "storage/IEncryptedDictException.h"

#include <cstdint>
#include <exception>
#include <optional>
#include <string>

// What the three file-backed dictionaries share: the file they live in (below the writable
// directory), the format version word read from it and written back, and moving that file
// aside when it turns out to be bad.
class FileBackedDict : public IEncryptedDictException {
public:
    static constexpr int32_t DATA_FORMAT_VERSION = 1;

    int32_t formatVersion() const { return m_formatVersion; }

    void ReadException() override;
    void ParseException() override;

protected:
    // Names the dictionary's file and starts the version afresh. A name that would lead outside
    // the writable directory is refused (an error line): the dictionary then has no file.
    // What an earlier process killed while saving left beside the file is removed.
    void BindFile(const std::string& fileName);

    // The file's bytes; false when there is no file (or none is allowed), and after a failed
    // read took the failure path.
    bool ReadFileBytes(std::string& bytes) const;
    // Reads the version word, then one record per call of `readRecord` up to the end. A
    // damaged file is moved aside and logged; the records read before the damage stay.
    template <typename ReadRecord>
    void ReadRecords(DictReader& reader, ReadRecord&& readRecord) {
        try {
            m_formatVersion = reader.ReadInt32();
            while (!reader.AtEnd())
                readRecord(reader);
        } catch (const std::exception& e) {
            DictFile::Damaged(DictFile::kParsePrefix, *m_filePath, e.what());
        }
    }
    // Writes the file: the version word, then what `writeRecords` writes. When it answers
    // false (an entry too long for the file) the new file is abandoned and the old one kept.
    template <typename WriteRecords>
    void WriteFile(WriteRecords&& writeRecords) {
        if (!m_filePath)
            return;
        DictWriter writer(*m_filePath);
        if (!writer.isOpen())
            return;
        writer.WriteInt32(m_formatVersion);
        if (!writeRecords(writer)) {
            writer.Abandon("an entry is too long for the file");
            return;
        }
        writer.Close();
    }

    int32_t m_formatVersion = DATA_FORMAT_VERSION;
    std::string m_fileName;
    std::optional<std::string> m_filePath;  // none when the file name was refused
};
