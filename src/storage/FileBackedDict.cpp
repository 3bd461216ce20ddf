#include "storage/FileBackedDict.h"

#include "content/FileHelper.h"
#include "storage/StoragePaths.h"

void FileBackedDict::BindFile(const std::string& fileName) {
    m_fileName = fileName;
    m_formatVersion = DATA_FORMAT_VERSION;
    m_filePath = StoragePaths::ResolveInWritableDirectory(fileName);
}

void FileBackedDict::ReadException() {
    if (m_filePath)
        FileHelper::RemoveFile(*m_filePath);
}

void FileBackedDict::ParseException() {
    if (m_filePath)
        FileHelper::RemoveFile(*m_filePath);
}
