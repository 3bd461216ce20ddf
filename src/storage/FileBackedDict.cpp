#include "storage/FileBackedDict.h"

#include "content/FileHelper.h"
#include "storage/StoragePaths.h"

void FileBackedDict::BindFile(const std::string& fileName) {
    m_fileName = fileName;
    m_formatVersion = DATA_FORMAT_VERSION;
    m_filePath = StoragePaths::ResolveInWritableDirectory(fileName);
}

bool FileBackedDict::ReadFileBytes(std::string& bytes) const {
    return m_filePath && DictFile::ReadAll(*m_filePath, bytes) == DictFile::ReadResult::Read;
}

void FileBackedDict::ReadException() {
    if (m_filePath)
        FileHelper::RemoveFile(*m_filePath);
}

void FileBackedDict::ParseException() {
    if (m_filePath)
        FileHelper::RemoveFile(*m_filePath);
}
