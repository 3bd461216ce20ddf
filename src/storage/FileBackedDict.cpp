#include "storage/FileBackedDict.h"

#include "storage/StoragePaths.h"
#include "storage/StoreFile.h"

void FileBackedDict::BindFile(const std::string& fileName) {
    m_fileName = fileName;
    m_formatVersion = DATA_FORMAT_VERSION;
    m_filePath = StoragePaths::ResolveInWritableDirectory(fileName);
    if (m_filePath)
        StoreFile::Open(*m_filePath);
}

bool FileBackedDict::ReadFileBytes(std::string& bytes) const {
    return m_filePath && DictFile::ReadAll(*m_filePath, bytes) == DictFile::ReadResult::Read;
}

// A script that finds the file bad gets it out of the way as a failed load does: aside, where a
// person can still look at it, never deleted.
void FileBackedDict::ReadException() {
    if (m_filePath)
        StoreFile::SetAside(*m_filePath);
}

void FileBackedDict::ParseException() {
    if (m_filePath)
        StoreFile::SetAside(*m_filePath);
}
