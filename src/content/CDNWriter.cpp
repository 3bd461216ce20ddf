#include "content/CDNWriter.h"

#include "content/CDNFileWork.h"
#include "content/FileHelper.h"
#include "content/ZipHelper.h"
#include "content/ZipHelperException.h"
#include "engine/core/Log.h"
#include "engine/platform/AtomicFile.h"

#include <filesystem>
#include <memory>

namespace fs = std::filesystem;

namespace {

// Hands the result to the caller's callback. What the callback raises is logged under the
// operation's prefix and changes nothing else: the callback is never called a second time,
// and what succeeded is not undone.
void Report(const CDNWriter::Callback& callback, bool success, const std::string& prefix) {
    if (!callback)
        return;
    try {
        callback(success);
    } catch (const std::exception& e) {
        engine::Log::Error(prefix + e.what());
    } catch (...) {
        engine::Log::Error(prefix + "the callback failed");
    }
}

void Fail(const CDNWriter::Callback& callback, const std::string& message,
          const std::string& prefix) {
    engine::Log::Error(message);
    Report(callback, false, prefix);
}

// A write between the main thread and the file thread: made and committed on the main thread,
// written and flushed on the file thread, one side at a time.
struct PendingWrite {
    std::unique_ptr<engine::platform::AtomicFileWriter> writer;
    std::string bytes;
};

// The archive's own faults, for which it is deleted so that a new download is fetched. A
// full or failing disk is not one: the archive may unpack once there is room.
bool ArchiveAtFault(ZipHelperException::Kind kind) {
    using Kind = ZipHelperException::Kind;
    return kind == Kind::BadArchive || kind == Kind::UnsafeEntry || kind == Kind::TooLarge;
}

}  // namespace

void CDNWriter::CreateDirectoryIfNotExist(const std::string& fullPath) {
    if (fullPath.empty())
        return;
    fs::path directory = fs::path(fullPath).parent_path();
    if (!directory.empty() && !fs::exists(directory))
        fs::create_directories(directory);
}

void CDNWriter::WriteFileBytesAsync(const std::string& fullPath, std::optional<std::string> bytes,
                                    Callback callback) {
    const std::string prefix = "write file " + fullPath + " exception: ";
    if (fullPath.empty() || !bytes)
        return Fail(callback, "write file error: content or path is null", prefix);
    fs::path target(fullPath);
    if (!target.has_relative_path())
        return Fail(callback, "write file error: directory is null", prefix);

    auto write = std::make_shared<PendingWrite>();
    try {
        CreateDirectoryIfNotExist(fullPath);
        write->writer = std::make_unique<engine::platform::AtomicFileWriter>(
            target, target.parent_path() / ("temp_" + target.filename().string()),
            CDNFileWork::MaxBytes());
    } catch (const std::exception& e) {
        return Fail(callback, prefix + e.what(), prefix);
    }
    if (!write->writer->ok())
        return Fail(callback, prefix + write->writer->error(), prefix);

    write->bytes = std::move(*bytes);
    auto written = CDNFileWork::Run<engine::Done>([write] {
        if (write->writer->Write(write->bytes))
            write->writer->Flush();
        write->bytes = std::string();
        return engine::Done{};
    });
    written.Then([write, callback = std::move(callback), prefix](const engine::Done&) {
        // One rename puts the new file in place of the old: the path never goes without one.
        if (!write->writer->Commit())
            return Fail(callback, prefix + write->writer->error(), prefix);
        Report(callback, true, prefix);
    });
}

void CDNWriter::UnZipFileAsync(const std::string& fullPath, Callback callback) {
    const std::string prefix = "UnZipFile Exception: ";
    if (fullPath.empty())
        return Fail(callback, "UnZipFile: path is null", prefix);
    if (!CDNFileWork::FileExists(fullPath))
        return Fail(callback, "UnZipFile: file not exist", prefix);
    fs::path archive(fullPath);
    fs::path directory = archive.parent_path();
    if (directory.empty())
        return Fail(callback, "UnZipFile: unZipDir not exist", prefix);

    try {
        ZipHelper::UnZip(fullPath, (directory / archive.stem()).string() + "/");
    } catch (const ZipHelperException& e) {
        engine::Log::Error(prefix + e.what());
        if (ArchiveAtFault(e.kind()))
            FileHelper::RemoveFile(fullPath);
        return Report(callback, false, prefix);
    } catch (const std::exception& e) {
        return Fail(callback, prefix + e.what(), prefix);
    }
    Report(callback, true, prefix);
}
