#include "diagnostics/DailyLogFiles.h"

#include "content/FileHelper.h"
#include "engine/platform/AtomicFile.h"
#include "engine/platform/RegularFile.h"

#include <algorithm>
#include <filesystem>
#include <string_view>
#include <vector>

namespace fs = std::filesystem;

namespace {

// A day's file is never read past this, whatever the day limit says: the bound on what is
// taken from the disk.
constexpr size_t kMaxReadBytes = size_t{64} << 20;

std::vector<fs::path> FilesIn(const std::string& directory) {
    std::vector<fs::path> files;
    std::error_code ec;
    for (fs::directory_iterator it(directory, ec), end; !ec && it != end; it.increment(ec)) {
        std::error_code kind;
        if (it->is_regular_file(kind))
            files.push_back(it->path());
    }
    return files;
}

// The tail of `content` that fits in `maxBytes`, starting just after a separator so that no
// entry is kept in part; raw bytes only when a single entry is longer than the limit.
std::string_view Tail(std::string_view content, size_t maxBytes) {
    if (content.size() <= maxBytes)
        return content;
    const std::string_view separator = DailyLogFiles::kSeparator;
    const size_t from = content.size() - maxBytes;
    // The first separator that ends at or after `from`.
    size_t cut = content.find(separator, from >= separator.size() ? from - separator.size() : 0);
    if (cut != std::string_view::npos && cut + separator.size() < content.size())
        return content.substr(cut + separator.size());
    return content.substr(from);
}

}  // namespace

bool DailyLogFiles::Append(const std::string& directory, const std::string& date,
                           const std::string& text, size_t maxBytes, std::string& error) {
    std::error_code ec;
    fs::create_directories(directory, ec);
    if (ec) {
        error = "cannot make " + directory + ": " + ec.message();
        return false;
    }
    const fs::path file = fs::path(directory) / (date + ".txt");
    auto old = engine::platform::ReadRegularFile(file, std::max(kMaxReadBytes, maxBytes));
    if (old.status == engine::platform::RegularFileRead::Status::NotRegular ||
        old.status == engine::platform::RegularFileRead::Status::TooLarge) {
        // Not ours to read, but kept: it moves aside and the day starts a fresh file.
        if (engine::platform::MoveAside(file).empty()) {
            error = old.error;
            return false;
        }
    } else if (!old.ok() && old.status != engine::platform::RegularFileRead::Status::Missing) {
        error = old.error;
        return false;
    }
    std::string content = old.ok() ? std::move(old.bytes) : std::string();
    content += text;
    return engine::platform::AtomicFileWriter::WriteWhole(file, Tail(content, maxBytes), &error);
}

bool DailyLogFiles::HasFiles(const std::string& directory) {
    return !FilesIn(directory).empty();
}

void DailyLogFiles::Prune(const std::string& directory, size_t keep) {
    // What a write killed half-way left beside a day's file is neither counted nor uploaded.
    for (const auto& file : FilesIn(directory))
        engine::platform::AtomicFileWriter::RemoveLeftovers(file);
    std::vector<fs::path> files = FilesIn(directory);
    if (files.size() <= keep)
        return;
    // The listing comes in no particular order; by name is by date, so the newest days stay.
    std::sort(files.begin(), files.end());
    for (size_t i = 0; i + keep < files.size(); ++i)
        FileHelper::RemoveFile(files[i].string());
}
