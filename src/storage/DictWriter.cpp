#include "storage/DictWriter.h"

#include "storage/DictFile.h"
#include "storage/StoreFile.h"

#include <algorithm>
#include <system_error>

DictWriter::DictWriter(std::string path) : m_path(std::move(path)) {
    m_file.emplace(m_path, StoreFile::MaxBytes());
    if (!m_file->ok()) {
        int error = m_file->errorNumber();
        std::string message = m_file->error();
        m_file.reset();
        if (DictFile::IsAccessDenied(error))
            throw std::system_error(error, std::generic_category(), "write file " + m_path);
        // A file that cannot be made is a "read file " line in both directions: the log lines
        // are a fixed format that tools look for.
        DictFile::LogFailure(DictFile::kReadPrefix, m_path, message);
        return;
    }
    m_buffer = std::make_unique_for_overwrite<char[]>(kBufferSize);
}

void DictWriter::Flush() {
    // After a failure the writer ignores further bytes; Close reports it.
    if (m_used > 0)
        m_file->Write(m_buffer.get(), m_used);
    m_used = 0;
}

void DictWriter::WriteSlow(std::string_view bytes) {
    if (!m_file)
        return;
    while (!bytes.empty()) {
        if (m_used == kBufferSize)
            Flush();
        size_t count = std::min(bytes.size(), kBufferSize - m_used);
        std::memcpy(m_buffer.get() + m_used, bytes.data(), count);
        m_used += count;
        bytes.remove_prefix(count);
    }
}

bool DictWriter::Close() {
    if (!m_file)
        return false;
    Flush();
    bool committed = m_file->Commit();
    int error = m_file->errorNumber();
    std::string message = m_file->error();
    m_file.reset();
    if (committed)
        return true;
    if (DictFile::IsAccessDenied(error))
        throw std::system_error(error, std::generic_category(), "write file " + m_path);
    DictFile::LogFailure(DictFile::kParsePrefix, m_path, message);
    return false;
}

void DictWriter::Abandon(std::string_view message) {
    if (!m_file)
        return;
    m_file.reset();
    DictFile::LogFailure(DictFile::kParsePrefix, m_path, message);
}
