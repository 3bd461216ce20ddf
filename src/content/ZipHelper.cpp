#include "content/ZipHelper.h"

#include "content/ArchiveLimits.h"
#include "content/ZipHelperException.h"
#include "engine/platform/AtomicFile.h"

#include <fmt/format.h>

#include <zip.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <memory>
#include <numeric>
#include <string_view>
#include <system_error>
#include <vector>

namespace fs = std::filesystem;
using Kind = ZipHelperException::Kind;

namespace {

constexpr zip_uint32_t kDeflateLevel = 6;
constexpr size_t kCopyChunk = 2048;
// The Unix file type bits of an entry's external attributes (upper 16 bits).
constexpr zip_uint32_t kUnixTypeMask = 0170000;
constexpr zip_uint32_t kUnixSymlink = 0120000;

std::string LibzipErrorText(int code) {
    zip_error_t error;
    zip_error_init_with_code(&error, code);
    std::string text = zip_error_strerror(&error);
    zip_error_fini(&error);
    return text;
}

std::string ErrnoText() {
    return std::strerror(errno);
}

// An empty tree still gets an archive: libzip drops the file of an archive without entries, and
// a caller that uploads the result must find a valid (empty) zip there.
void WriteEmptyArchive(const std::string& path) {
    static const char kEndOfCentralDirectory[22] = {'P', 'K', 5, 6};
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(kEndOfCentralDirectory, sizeof kEndOfCentralDirectory);
    out.close();
    if (!out)
        throw ZipHelperException(Kind::Io, "cannot write zip file " + path + ": " + ErrnoText());
}

// The file's whole content, in a malloc'd buffer that libzip frees once the entry is written.
struct FileContent {
    void* data = nullptr;
    size_t size = 0;
};

FileContent ReadWholeFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    if (!in)
        throw ZipHelperException(Kind::Io, "cannot read file " + path + ": " + ErrnoText());
    std::streamoff size = in.tellg();
    if (size < 0)
        throw ZipHelperException(Kind::Io, "cannot read file " + path + ": " + ErrnoText());
    FileContent content;
    content.size = static_cast<size_t>(size);
    content.data = std::malloc(content.size == 0 ? 1 : content.size);
    if (content.data == nullptr)
        throw std::bad_alloc();
    in.seekg(0);
    in.read(static_cast<char*>(content.data), size);
    if (in.gcount() != size) {
        std::free(content.data);
        throw ZipHelperException(Kind::Io, "cannot read file " + path + ": " + ErrnoText());
    }
    return content;
}

void AddEntry(zip_t* archive, const std::string& entryName, const std::string& path) {
    FileContent content = ReadWholeFile(path);
    if (content.size == 0) {
        // libzip takes no ownership of an empty buffer.
        std::free(content.data);
        content.data = nullptr;
    }
    zip_source_t* source = zip_source_buffer(archive, content.data, content.size, 1);
    if (source == nullptr) {
        std::free(content.data);
        throw ZipHelperException(Kind::Io, "cannot pack " + path + ": " + zip_strerror(archive));
    }
    // libzip checksums the content as it writes the entry; names are UTF-8, flagged as such.
    zip_int64_t index = zip_file_add(archive, entryName.c_str(), source, ZIP_FL_ENC_UTF_8);
    if (index < 0) {
        zip_source_free(source);
        throw ZipHelperException(Kind::Io, "cannot pack " + path + ": " + zip_strerror(archive));
    }
    auto at = static_cast<zip_uint64_t>(index);
    if (zip_set_file_compression(archive, at, ZIP_CM_DEFLATE, kDeflateLevel) != 0 ||
        zip_file_set_mtime(archive, at, std::time(nullptr), 0) != 0) {
        throw ZipHelperException(Kind::Io, "cannot pack " + path + ": " + zip_strerror(archive));
    }
}

struct ArchiveCloser {
    void operator()(zip_t* archive) const { zip_discard(archive); }
};
using ArchiveHandle = std::unique_ptr<zip_t, ArchiveCloser>;

struct EntryCloser {
    void operator()(zip_file_t* file) const { zip_fclose(file); }
};
using EntryHandle = std::unique_ptr<zip_file_t, EntryCloser>;

// Why an entry name (with "\" already turned into "/") may not be unpacked, or nullptr.
const char* UnsafeName(std::string_view name) {
    if (!name.empty() && name.front() == '/')
        return "is an absolute path";
    if (name.size() >= 2 && name[1] == ':' &&
        ((name[0] >= 'A' && name[0] <= 'Z') || (name[0] >= 'a' && name[0] <= 'z')))
        return "starts with a drive";
    size_t start = 0;
    while (start <= name.size()) {
        size_t slash = name.find('/', start);
        size_t end = slash == std::string_view::npos ? name.size() : slash;
        if (name.substr(start, end - start) == "..")
            return "holds a parent reference";
        if (slash == std::string_view::npos)
            break;
        start = slash + 1;
    }
    return nullptr;
}

bool IsInside(const fs::path& path, const fs::path& root) {
    fs::path relative = path.lexically_relative(root);
    return !relative.empty() && *relative.begin() != "..";
}

[[noreturn]] void RefuseEntry(const std::string& name, const std::string& why) {
    throw ZipHelperException(Kind::UnsafeEntry, "zip entry \"" + name + "\" " + why);
}

bool IsSymbolicLink(zip_t* archive, zip_uint64_t index) {
    zip_uint8_t system = 0;
    zip_uint32_t attributes = 0;
    if (zip_file_get_external_attributes(archive, index, 0, &system, &attributes) != 0)
        return false;
    return system == ZIP_OPSYS_UNIX && ((attributes >> 16) & kUnixTypeMask) == kUnixSymlink;
}

// The unpacked size of every entry as the central directory claims it, the count and the sum
// checked against the limits before anything is unpacked.
std::vector<zip_uint64_t> DeclaredSizes(zip_t* archive, const std::string& zipFilePath,
                                        const ArchiveLimits& limits) {
    zip_int64_t count = zip_get_num_entries(archive, 0);
    if (count > limits.maxEntries) {
        throw ZipHelperException(Kind::TooLarge,
                                 fmt::format("zip file {} holds {} entries, more than the limit "
                                             "of {}",
                                             zipFilePath, count, limits.maxEntries));
    }
    std::vector<zip_uint64_t> sizes;
    zip_uint64_t total = 0;
    for (zip_int64_t i = 0; i < count; ++i) {
        zip_stat_t stat;
        if (zip_stat_index(archive, static_cast<zip_uint64_t>(i), 0, &stat) != 0 ||
            !(stat.valid & ZIP_STAT_SIZE)) {
            throw ZipHelperException(Kind::BadArchive, "cannot read zip file " + zipFilePath +
                                                           ": " + zip_strerror(archive));
        }
        // Against what is left of the limit, so the sum cannot wrap around.
        if (stat.size > limits.maxUnpackedBytes - total) {
            throw ZipHelperException(
                Kind::TooLarge,
                fmt::format("zip file {} unpacks to more than the limit of {} bytes", zipFilePath,
                            limits.maxUnpackedBytes));
        }
        total += stat.size;
        sizes.push_back(stat.size);
    }
    return sizes;
}

// A replaced file's space comes back only after its replacement is in place, so the whole
// unpacked size must fit beside what is there now.
void CheckFreeSpace(const std::string& zipFilePath, const std::string& directory,
                    const std::vector<zip_uint64_t>& sizes) {
    zip_uint64_t total = std::accumulate(sizes.begin(), sizes.end(), zip_uint64_t{0});
    std::error_code ec;
    fs::space_info space = fs::space(directory, ec);
    if (ec) {
        throw ZipHelperException(
            Kind::Io, "cannot read the free space of " + directory + ": " + ec.message());
    }
    if (total > space.available) {
        throw ZipHelperException(
            Kind::NoSpace, fmt::format("zip file {} unpacks to {} bytes; {} has {} bytes free",
                                       zipFilePath, total, directory, space.available));
    }
}

// Unpacks one entry to a temporary file beside the target, which replaces the target only once
// the whole entry has been read with a matching checksum: a damaged entry leaves an existing
// file as it was. libzip finds an entry shorter than it claims, but lets one inflate past its
// claim, so that is stopped here, before the bytes past it are written.
void UnpackEntry(zip_t* archive, zip_uint64_t index, const std::string& name,
                 const std::string& target, zip_uint64_t declaredSize) {
    EntryHandle entry(zip_fopen_index(archive, index, 0));
    if (!entry) {
        throw ZipHelperException(
            Kind::BadArchive, "cannot read zip entry \"" + name + "\": " + zip_strerror(archive));
    }
    engine::platform::AtomicFileWriter writer(target);
    char buffer[kCopyChunk];
    zip_uint64_t unpacked = 0;
    zip_int64_t count;
    while ((count = zip_fread(entry.get(), buffer, sizeof buffer)) > 0) {
        unpacked += static_cast<zip_uint64_t>(count);
        if (unpacked > declaredSize) {
            throw ZipHelperException(Kind::BadArchive,
                                     fmt::format("zip entry \"{}\" inflates past its declared size "
                                                 "of {} bytes",
                                                 name, declaredSize));
        }
        if (!writer.Write(buffer, static_cast<size_t>(count)))
            throw ZipHelperException(Kind::Io, writer.error());
    }
    if (count < 0) {
        throw ZipHelperException(Kind::BadArchive, "cannot read zip entry \"" + name +
                                                       "\": " + zip_file_strerror(entry.get()));
    }
    if (!writer.Commit())
        throw ZipHelperException(Kind::Io, writer.error());
}

}  // namespace

void ZipHelper::CreateZip(const std::string& sourceFilePath,
                          const std::string& destinationZipFilePath, const std::string& filter) {
    // "" would become "/" below and pack the whole file system.
    if (sourceFilePath.empty())
        throw ZipHelperException(Kind::Io, "cannot pack: no source directory");
    std::string root = sourceFilePath;
    if (root.back() != '/')
        root += '/';

    int error = 0;
    ArchiveHandle archive(
        zip_open(destinationZipFilePath.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error));
    if (!archive) {
        throw ZipHelperException(Kind::Io, "cannot create zip file " + destinationZipFilePath +
                                               ": " + LibzipErrorText(error));
    }
    CreateZipFiles(root, archive.get(), root, filter);

    if (zip_get_num_entries(archive.get(), 0) == 0) {
        archive.reset();
        WriteEmptyArchive(destinationZipFilePath);
        return;
    }
    // libzip writes a temporary file and renames it over the destination here.
    if (zip_close(archive.get()) != 0) {
        throw ZipHelperException(Kind::Io, "cannot write zip file " + destinationZipFilePath +
                                               ": " + zip_strerror(archive.get()));
    }
    archive.release();  // zip_close freed it
}

void ZipHelper::CreateZipFiles(const std::string& sourceFilePath, zip* zipStream,
                               const std::string& staticFile, const std::string& filter) {
    std::string directory = sourceFilePath;
    if (directory.empty() || directory.back() != '/')
        directory += '/';

    struct Item {
        std::string name;
        bool isDirectory;
        bool isFile;
    };
    std::vector<Item> items;
    std::error_code ec;
    fs::directory_iterator it(directory, ec);
    if (ec)
        throw ZipHelperException(Kind::Io,
                                 "cannot read directory " + directory + ": " + ec.message());
    for (; it != fs::directory_iterator(); it.increment(ec)) {
        if (ec)
            break;
        std::error_code statusError;
        fs::file_status status = it->status(statusError);
        items.push_back({it->path().filename().string(), fs::is_directory(status),
                         fs::is_regular_file(status)});
    }
    if (ec)
        throw ZipHelperException(Kind::Io,
                                 "cannot read directory " + directory + ": " + ec.message());
    // Sorted, so the same tree always gives the same archive.
    std::sort(items.begin(), items.end(),
              [](const Item& a, const Item& b) { return a.name < b.name; });

    size_t nameStart = staticFile.rfind('/') + 1;  // npos + 1 == 0 when the root has no "/"
    for (const Item& item : items) {
        std::string fullPath = directory + item.name;
        if (item.isDirectory) {
            // The filter is for the top level only; everything below is packed in full.
            CreateZipFiles(fullPath, zipStream, staticFile, "");
        } else if (item.isFile) {
            if (!filter.empty() && fullPath.find(filter) == std::string::npos)
                continue;
            AddEntry(zipStream, fullPath.substr(nameStart), fullPath);
        }
        // Sockets, pipes and devices are not files to pack (reading a pipe would never end).
    }
}

void ZipHelper::UnZip(const std::string& zipFilePath, const std::string& unZipDir) {
    if (zipFilePath.empty())
        throw ZipHelperException(Kind::EmptyPath, "压缩文件不能为空！");
    std::error_code ec;
    if (!fs::is_regular_file(zipFilePath, ec)) {
        throw ZipHelperException(Kind::FileNotFound, "压缩文件不存在！");
    }

    std::string directory = unZipDir;
    if (directory.empty())
        directory = fs::path(zipFilePath).replace_extension().string();
    if (directory.back() != '/')
        directory += '/';
    fs::create_directories(directory, ec);
    if (ec)
        throw ZipHelperException(Kind::Io,
                                 "cannot create directory " + directory + ": " + ec.message());
    fs::path root = fs::canonical(directory, ec);
    if (ec)
        throw ZipHelperException(Kind::Io,
                                 "cannot resolve directory " + directory + ": " + ec.message());

    int error = 0;
    ArchiveHandle archive(zip_open(zipFilePath.c_str(), ZIP_RDONLY, &error));
    if (!archive) {
        throw ZipHelperException(Kind::BadArchive, "cannot open zip file " + zipFilePath + ": " +
                                                       LibzipErrorText(error));
    }

    std::vector<zip_uint64_t> sizes =
        DeclaredSizes(archive.get(), zipFilePath, ArchiveLimits::Configured());
    CheckFreeSpace(zipFilePath, directory, sizes);
    for (zip_uint64_t index = 0; index < sizes.size(); ++index) {
        // With the UTF-8 code page a name's bytes are taken as they are; otherwise valid UTF-8
        // names come back unchanged and other bytes are read as CP-437.
        const char* rawName =
            zip_get_name(archive.get(), index,
                         s_defaultCodePage == kUtf8CodePage ? ZIP_FL_ENC_RAW : ZIP_FL_ENC_GUESS);
        if (rawName == nullptr) {
            throw ZipHelperException(Kind::BadArchive, "cannot read zip file " + zipFilePath +
                                                           ": " + zip_strerror(archive.get()));
        }
        std::string name = rawName;
        std::replace(name.begin(), name.end(), '\\', '/');
        if (const char* why = UnsafeName(name))
            RefuseEntry(rawName, why);
        if (IsSymbolicLink(archive.get(), index))
            RefuseEntry(rawName, "is a symbolic link");

        size_t slash = name.rfind('/');
        std::string directoryPart = slash == std::string::npos ? "" : name.substr(0, slash);
        std::string lastPart = slash == std::string::npos ? name : name.substr(slash + 1);
        if (!directoryPart.empty()) {
            // Links already inside the target could still lead elsewhere: resolve first.
            fs::path parent = fs::weakly_canonical(directory + directoryPart, ec);
            if (ec || !IsInside(parent, root))
                RefuseEntry(rawName, "leads outside " + directory);
            fs::create_directories(directory + directoryPart, ec);
            if (ec) {
                throw ZipHelperException(Kind::Io, "cannot create directory " + directory +
                                                       directoryPart + ": " + ec.message());
            }
        }
        if (lastPart.empty())
            continue;  // a directory entry

        std::string target = directory + name;
        if (fs::is_symlink(fs::symlink_status(target, ec))) {
            RefuseEntry(rawName, "would be written through a link");
        }
        UnpackEntry(archive.get(), index, rawName, target, sizes[index]);
    }
}
