#include "storage/DictWriter.h"

#include "storage/DictFile.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <system_error>

DictWriter::DictWriter(std::string path) : m_path(std::move(path)) {
    m_file = std::fopen(m_path.c_str(), "wb");
    if (m_file == nullptr) {
        int error = errno;
        if (DictFile::IsAccessDenied(error)) {
            throw std::system_error(error, std::generic_category(), "write file " + m_path);
        }
        // An open failure is a "read file " line in both directions: the log lines are a fixed
        // format that tools look for.
        DictFile::Fail(DictFile::kReadPrefix, m_path, std::strerror(error));
        return;
    }
    m_buffer = std::make_unique_for_overwrite<char[]>(kBufferSize);
}

DictWriter::~DictWriter() {
    Close();
}

void DictWriter::Flush() {
    if (m_used > 0 && m_error == 0 && std::fwrite(m_buffer.get(), 1, m_used, m_file) != m_used) {
        m_error = errno != 0 ? errno : EIO;
    }
    m_used = 0;
}

void DictWriter::WriteSlow(std::string_view bytes) {
    if (m_file == nullptr)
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
    if (m_file == nullptr)
        return false;
    Flush();
    FILE* file = m_file;
    m_file = nullptr;
    if (std::fclose(file) != 0 && m_error == 0)
        m_error = errno != 0 ? errno : EIO;
    if (m_error != 0) {
        DictFile::Fail(DictFile::kParsePrefix, m_path, std::strerror(m_error));
        return false;
    }
    return true;
}

void DictWriter::Abandon(std::string_view message) {
    if (m_file == nullptr)
        return;
    std::fclose(m_file);
    m_file = nullptr;
    DictFile::Fail(DictFile::kParsePrefix, m_path, message);
}
