#include "content/ZipHelper.h"
#include "content/ZipHelperException.h"
#include "engine/core/Application.h"
#include "support/EngineTest.h"
#include "support/TempSettings.h"

#include <zip.h>

#include <gmock/gmock.h>

#include <array>
#include <cstdint>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using Kind = ZipHelperException::Kind;
using ::testing::ElementsAre;

namespace {

uint32_t Crc32(const std::string& data) {
    static const auto table = [] {
        std::array<uint32_t, 256> t{};
        for (uint32_t n = 0; n < 256; ++n) {
            uint32_t c = n;
            for (int k = 0; k < 8; ++k)
                c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[n] = c;
        }
        return t;
    }();
    uint32_t crc = 0xFFFFFFFFu;
    for (unsigned char byte : data)
        crc = table[(crc ^ byte) & 0xFF] ^ (crc >> 8);
    return crc ^ 0xFFFFFFFFu;
}

// An entry of an archive written byte by byte, so names and attributes can be anything a
// hostile archive may hold.
struct HandEntry {
    std::string name;
    std::string data = "payload";
    uint32_t unixMode = 0100644;  // regular file
    bool wrongCrc = false;
    // The unpacked size the headers claim, when it is not the data's; past 4 GiB it is
    // written as a zip64 field.
    std::optional<uint64_t> claimedSize;
};

void Put16(std::string& out, uint32_t v) {
    out += static_cast<char>(v & 0xFF);
    out += static_cast<char>((v >> 8) & 0xFF);
}
void Put32(std::string& out, uint32_t v) {
    Put16(out, v & 0xFFFF);
    Put16(out, v >> 16);
}
void Put64(std::string& out, uint64_t v) {
    Put32(out, static_cast<uint32_t>(v));
    Put32(out, static_cast<uint32_t>(v >> 32));
}

constexpr uint32_t kZip64Marker = 0xFFFFFFFF;

// The size fields of a header: compressed and unpacked size, and the extra field that carries
// an unpacked size too large for them.
struct SizeFields {
    uint32_t compressed, unpacked;
    std::string extra;

    explicit SizeFields(const HandEntry& e) : compressed(static_cast<uint32_t>(e.data.size())) {
        uint64_t claimed = e.claimedSize.value_or(e.data.size());
        unpacked = static_cast<uint32_t>(claimed);
        if (claimed >= kZip64Marker) {
            unpacked = kZip64Marker;
            Put16(extra, 0x0001);
            Put16(extra, 8);
            Put64(extra, claimed);
        }
    }
};

// A stored (uncompressed) zip archive; centralCut drops that many bytes off the end of the
// central directory while the end record still claims its full size.
std::string HandMadeZip(const std::vector<HandEntry>& entries, size_t centralCut = 0) {
    std::string out, central;
    for (const HandEntry& e : entries) {
        uint32_t offset = static_cast<uint32_t>(out.size());
        uint32_t crc = Crc32(e.data) ^ (e.wrongCrc ? 1u : 0u);
        SizeFields sizes(e);
        Put32(out, 0x04034b50);
        Put16(out, 20);    // version needed
        Put16(out, 0);     // flags
        Put16(out, 0);     // stored
        Put16(out, 0);     // time
        Put16(out, 0x21);  // date 1980-01-01
        Put32(out, crc);
        Put32(out, sizes.compressed);
        Put32(out, sizes.unpacked);
        Put16(out, static_cast<uint32_t>(e.name.size()));
        Put16(out, static_cast<uint32_t>(sizes.extra.size()));
        out += e.name;
        out += sizes.extra;
        out += e.data;

        Put32(central, 0x02014b50);
        Put16(central, (3u << 8) | 20);  // made by Unix
        Put16(central, 20);
        Put16(central, 0);
        Put16(central, 0);
        Put16(central, 0);
        Put16(central, 0x21);
        Put32(central, crc);
        Put32(central, sizes.compressed);
        Put32(central, sizes.unpacked);
        Put16(central, static_cast<uint32_t>(e.name.size()));
        Put16(central, static_cast<uint32_t>(sizes.extra.size()));
        Put16(central, 0);  // comment
        Put16(central, 0);  // disk
        Put16(central, 0);  // internal attributes
        Put32(central, e.unixMode << 16);
        Put32(central, offset);
        central += e.name;
        central += sizes.extra;
    }
    auto centralSize = static_cast<uint32_t>(central.size());
    auto centralOffset = static_cast<uint32_t>(out.size());
    out += central.substr(0, central.size() - centralCut);
    Put32(out, 0x06054b50);
    Put16(out, 0);
    Put16(out, 0);
    Put16(out, static_cast<uint32_t>(entries.size()));
    Put16(out, static_cast<uint32_t>(entries.size()));
    Put32(out, centralSize);
    Put32(out, centralOffset);
    Put16(out, 0);
    return out;
}

void WriteFile(const fs::path& path, const std::string& content) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << content;
}

std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Every path below root, relative, directories marked with a trailing "/".
std::set<std::string> TreeOf(const fs::path& root) {
    std::set<std::string> tree;
    for (auto it = fs::recursive_directory_iterator(root); it != fs::recursive_directory_iterator();
         ++it) {
        std::string relative = fs::relative(it->path(), root).string();
        tree.insert(it->is_directory() && !it->is_symlink() ? relative + "/" : relative);
    }
    return tree;
}

void ExpectUnZipFails(const fs::path& archive, const fs::path& target, Kind kind) {
    try {
        ZipHelper::UnZip(archive.string(), target.string());
        ADD_FAILURE() << "no failure";
    } catch (const ZipHelperException& e) {
        EXPECT_EQ(e.kind(), kind) << e.what();
    }
}

struct EntryInfo {
    std::string name;
    uint32_t crc;
    uint16_t method;
    time_t mtime;
    std::string data;
};

std::vector<EntryInfo> ReadArchive(const std::string& path) {
    int error = 0;
    zip_t* archive = zip_open(path.c_str(), ZIP_RDONLY | ZIP_CHECKCONS, &error);
    EXPECT_NE(archive, nullptr) << "libzip error " << error;
    if (!archive)
        return {};
    std::vector<EntryInfo> entries;
    for (zip_int64_t i = 0; i < zip_get_num_entries(archive, 0); ++i) {
        zip_stat_t st;
        zip_stat_index(archive, i, 0, &st);
        std::string data(st.size, '\0');
        zip_file_t* file = zip_fopen_index(archive, i, 0);
        EXPECT_EQ(zip_fread(file, data.data(), data.size()), static_cast<zip_int64_t>(data.size()));
        zip_fclose(file);
        entries.push_back({st.name, st.crc, st.comp_method, st.mtime, data});
    }
    zip_discard(archive);
    return entries;
}

std::vector<std::string> NamesOf(const std::vector<EntryInfo>& entries) {
    std::vector<std::string> names;
    for (const auto& e : entries)
        names.push_back(e.name);
    return names;
}

class ZipHelperTest : public testing_support::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        m_root = fs::path(engine::Application::persistentDataPath()) / "zip";
        fs::create_directories(m_root);
    }
    fs::path Path(const std::string& relative) const { return m_root / relative; }
    std::string Str(const std::string& relative) const { return Path(relative).string(); }

    // a.txt, a.log, sub/b.txt, sub/c.log and an empty directory
    void MakeSourceTree() {
        WriteFile(Path("src/a.txt"), "alpha");
        WriteFile(Path("src/a.log"), "log line");
        WriteFile(Path("src/sub/b.txt"), std::string(5000, 'b') + "end");
        WriteFile(Path("src/sub/c.log"), "");
        fs::create_directories(Path("src/empty"));
    }

    fs::path m_root;
};

TEST_F(ZipHelperTest, PacksFilesWithRelativeNamesDeflateCrcAndTimeOfPacking) {
    MakeSourceTree();
    time_t before = std::time(nullptr);
    ZipHelper::CreateZip(Str("src"), Str("out.zip"), "");
    time_t after = std::time(nullptr);

    auto entries = ReadArchive(Str("out.zip"));
    EXPECT_THAT(NamesOf(entries), ElementsAre("a.log", "a.txt", "sub/b.txt", "sub/c.log"));
    for (const auto& e : entries) {
        EXPECT_EQ(e.method, ZIP_CM_DEFLATE) << e.name;
        EXPECT_EQ(e.crc, Crc32(e.data)) << e.name;
        EXPECT_EQ(e.data, ReadFile(Path("src/" + e.name))) << e.name;
        // The entry holds the packing time (zip times have a 2-second grain), not the file's.
        EXPECT_GE(e.mtime, before - 2) << e.name;
        EXPECT_LE(e.mtime, after + 2) << e.name;
    }
}

TEST_F(ZipHelperTest, TrailingSlashOfTheSourceMakesNoDifference) {
    MakeSourceTree();
    ZipHelper::CreateZip(Str("src"), Str("plain.zip"), "");
    ZipHelper::CreateZip(Str("src") + "/", Str("slash.zip"), "");
    EXPECT_EQ(NamesOf(ReadArchive(Str("plain.zip"))), NamesOf(ReadArchive(Str("slash.zip"))));
}

TEST_F(ZipHelperTest, FilterAppliesToTopLevelFilesOnly) {
    MakeSourceTree();
    ZipHelper::CreateZip(Str("src"), Str("out.zip"), ".txt");
    EXPECT_THAT(NamesOf(ReadArchive(Str("out.zip"))),
                ElementsAre("a.txt", "sub/b.txt", "sub/c.log"));

    // The filter is a case-sensitive substring of the whole path, not a suffix.
    ZipHelper::CreateZip(Str("src"), Str("out.zip"), "A.");
    EXPECT_THAT(NamesOf(ReadArchive(Str("out.zip"))), ElementsAre("sub/b.txt", "sub/c.log"));
}

TEST_F(ZipHelperTest, ReplacesAnExistingArchiveAndPacksAnEmptyTreeAsAValidZip) {
    WriteFile(Path("out.zip"), "not an archive at all");
    fs::create_directories(Path("nothing/empty"));
    ZipHelper::CreateZip(Str("nothing"), Str("out.zip"), "");
    EXPECT_TRUE(ReadArchive(Str("out.zip")).empty());
    ZipHelper::UnZip(Str("out.zip"), Str("unpacked"));
    EXPECT_TRUE(TreeOf(Path("unpacked")).empty());
}

TEST_F(ZipHelperTest, PackingAMissingSourceFails) {
    EXPECT_THROW(ZipHelper::CreateZip(Str("missing"), Str("out.zip"), ""), ZipHelperException);
    EXPECT_THROW(ZipHelper::CreateZip("", Str("out.zip"), ""), ZipHelperException);
    EXPECT_FALSE(fs::exists(Path("out.zip")));
}

TEST_F(ZipHelperTest, RoundTripKeepsContentAndUnpackingAgainReplacesFiles) {
    MakeSourceTree();
    WriteFile(Path("src/名字/文件.txt"), "unicode");
    ZipHelper::CreateZip(Str("src"), Str("Lua.zip"), "");

    // "" unpacks next to the archive, into a directory named like it without ".zip".
    ZipHelper::UnZip(Str("Lua.zip"), "");
    EXPECT_EQ(ReadFile(Path("Lua/sub/b.txt")), ReadFile(Path("src/sub/b.txt")));
    EXPECT_EQ(ReadFile(Path("Lua/名字/文件.txt")), "unicode");
    EXPECT_EQ(ReadFile(Path("Lua/sub/c.log")), "");

    WriteFile(Path("Lua/a.txt"), "changed locally and much longer than before");
    ZipHelper::UnZip(Str("Lua.zip"), Str("Lua"));
    EXPECT_EQ(ReadFile(Path("Lua/a.txt")), "alpha");
}

TEST_F(ZipHelperTest, DirectoryEntriesCreateDirectoriesAndBackslashesSeparate) {
    WriteFile(Path("in.zip"),
              HandMadeZip(
                  {{"dir/", "", 040755}, {"dir/file.txt", "inside"}, {"win\\style.txt", "back"}}));
    ZipHelper::UnZip(Str("in.zip"), Str("out"));
    EXPECT_EQ(TreeOf(Path("out")),
              (std::set<std::string>{"dir/", "dir/file.txt", "win/", "win/style.txt"}));
    EXPECT_EQ(ReadFile(Path("out/dir/file.txt")), "inside");
}

TEST_F(ZipHelperTest, EmptyAndMissingArchivePathsFailWithTheirMessages) {
    try {
        ZipHelper::UnZip("", Str("out"));
        FAIL() << "no failure";
    } catch (const ZipHelperException& e) {
        EXPECT_STREQ(e.what(), "压缩文件不能为空！");
        EXPECT_EQ(e.kind(), Kind::EmptyPath);
    }
    try {
        ZipHelper::UnZip(Str("nothing.zip"), Str("out"));
        FAIL() << "no failure";
    } catch (const ZipHelperException& e) {
        EXPECT_STREQ(e.what(), "压缩文件不存在！");
        EXPECT_EQ(e.kind(), Kind::FileNotFound);
    }
    EXPECT_FALSE(fs::exists(Path("out")));
}

struct HostileCase {
    const char* label;
    std::string archive;
    Kind kind;
};

TEST_F(ZipHelperTest, HostileArchivesFailAndWriteNothingOutsideTheTarget) {
    HandEntry link{"link", "../../outside", 0120777};
    std::string truncated = HandMadeZip({{"one.txt"}, {"two.txt"}}, 10);
    const std::vector<HostileCase> cases = {
        {"parent", HandMadeZip({{"../x"}}), Kind::UnsafeEntry},
        {"absolute", HandMadeZip({{"/abs"}}), Kind::UnsafeEntry},
        {"climbs out", HandMadeZip({{"a/../../x"}}), Kind::UnsafeEntry},
        {"parent inside", HandMadeZip({{"a/../x"}}), Kind::UnsafeEntry},
        {"backslashes", HandMadeZip({{"a\\..\\x"}}), Kind::UnsafeEntry},
        {"backslash absolute", HandMadeZip({{"\\abs"}}), Kind::UnsafeEntry},
        {"drive", HandMadeZip({{"C:/x"}}), Kind::UnsafeEntry},
        {"symbolic link", HandMadeZip({link, {"link/x"}}), Kind::UnsafeEntry},
        {"truncated central directory", truncated, Kind::BadArchive},
        {"cut before the end record", truncated.substr(0, truncated.size() - 30), Kind::BadArchive},
        {"wrong checksum", HandMadeZip({{"x", "data", 0100644, true}}), Kind::BadArchive},
        {"not a zip", "just some text, certainly not PK\x03\x04", Kind::BadArchive},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        fs::path sandbox = Path(std::string("case-") + c.label);
        WriteFile(sandbox / "hostile.zip", c.archive);
        fs::create_directories(sandbox / "deep/target");
        auto before = TreeOf(sandbox);

        ExpectUnZipFails(sandbox / "hostile.zip", sandbox / "deep/target", c.kind);
        std::set<std::string> written;
        for (const auto& p : TreeOf(sandbox))
            if (!before.count(p))
                written.insert(p);
        EXPECT_TRUE(written.empty()) << *written.begin();
    }
    EXPECT_FALSE(fs::exists("/abs"));
}

TEST_F(ZipHelperTest, EarlierFilesStayWhenALaterEntryIsRefused) {
    WriteFile(Path("in.zip"), HandMadeZip({{"good.txt", "kept"}, {"../evil.txt"}, {"after.txt"}}));
    EXPECT_THROW(ZipHelper::UnZip(Str("in.zip"), Str("out")), ZipHelperException);
    EXPECT_EQ(TreeOf(Path("out")), (std::set<std::string>{"good.txt"}));
    EXPECT_FALSE(fs::exists(Path("evil.txt")));
}

// Rewrites the unpacked size that the local and the central header of the entry `name` claim.
std::string ClaimUnpackedSize(std::string archive, const std::string& name, uint32_t size) {
    struct Header {
        const char* signature;
        size_t sizeAt, nameLengthAt, nameAt;
    };
    for (const Header& h : {Header{"PK\3\4", 22, 26, 30}, Header{"PK\1\2", 24, 28, 46}}) {
        for (size_t at = archive.find(h.signature); at != std::string::npos;
             at = archive.find(h.signature, at + 1)) {
            auto byteAt = [&](size_t i) { return static_cast<uint8_t>(archive[at + i]); };
            size_t nameLength = byteAt(h.nameLengthAt) | (byteAt(h.nameLengthAt + 1) << 8);
            if (archive.compare(at + h.nameAt, nameLength, name) != 0)
                continue;
            std::string field;
            Put32(field, size);
            archive.replace(at + h.sizeAt, 4, field);
        }
    }
    return archive;
}

TEST_F(ZipHelperTest, ADamagedEntryLeavesTheFileItWouldReplace) {
    WriteFile(Path("bomb/first.txt"), "new first");
    WriteFile(Path("bomb/x"), std::string(64 * 1024, 'z'));
    ZipHelper::CreateZip(Str("bomb"), Str("bomb.zip"), "");
    const HandEntry first{"first.txt", "new first"};
    const std::pair<const char*, std::string> cases[] = {
        {"wrong checksum", HandMadeZip({first, {"x", "bad data", 0100644, true}})},
        {"holds more than it claims",
         HandMadeZip({first, {"x", "longer than claimed", 0100644, false, 5}})},
        {"holds less than it claims", HandMadeZip({first, {"x", "short", 0100644, false, 500}})},
        {"inflates past its claim", ClaimUnpackedSize(ReadFile(Path("bomb.zip")), "x", 100)},
    };
    for (const auto& [label, archive] : cases) {
        SCOPED_TRACE(label);
        fs::path sandbox = Path(std::string("damaged-") + label);
        WriteFile(sandbox / "in.zip", archive);
        WriteFile(sandbox / "out/first.txt", "old first");
        WriteFile(sandbox / "out/x", "good");
        ExpectUnZipFails(sandbox / "in.zip", sandbox / "out", Kind::BadArchive);
        // The entry that passed is in place; the damaged one left neither a part nor a
        // temporary file behind.
        EXPECT_EQ(TreeOf(sandbox / "out"), (std::set<std::string>{"first.txt", "x"}));
        EXPECT_EQ(ReadFile(sandbox / "out/first.txt"), "new first");
        EXPECT_EQ(ReadFile(sandbox / "out/x"), "good");
    }
}

struct LimitCase {
    const char* label;
    const char* limits;  // the "archives" settings
    std::vector<HandEntry> entries;
    Kind kind;
};

TEST_F(ZipHelperTest, ArchivesPastTheLimitsOrTheFreeSpaceWriteNothing) {
    const char* small = R"({"maxEntries": 3, "maxUnpackedBytes": 100})";
    const std::vector<LimitCase> cases = {
        {"too many entries",
         small,
         {{"x", "1"}, {"b", "2"}, {"c", "3"}, {"d", "4"}},
         Kind::TooLarge},
        {"too many bytes",
         small,
         {{"x", std::string(60, 'a')}, {"b", std::string(41, 'b')}},
         Kind::TooLarge},
        {"claims more than the limit",
         small,
         {{"x", "tiny", 0100644, false, 1u << 20}},
         Kind::TooLarge},
        {"claims more than the disk holds",
         R"({"maxEntries": 3, "maxUnpackedBytes": 9223372036854775807})",
         {{"x", "tiny", 0100644, false, uint64_t{1} << 60}},
         Kind::NoSpace},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        testing_support::TempSettings settings(std::string(R"({"archives": )") + c.limits + "}");
        testing_support::ProcessSettingsOverride use(settings.path());
        fs::path sandbox = Path(std::string("limits-") + c.label);
        WriteFile(sandbox / "in.zip", HandMadeZip(c.entries));
        WriteFile(sandbox / "out/x", "good");
        ExpectUnZipFails(sandbox / "in.zip", sandbox / "out", c.kind);
        EXPECT_EQ(TreeOf(sandbox / "out"), (std::set<std::string>{"x"}));
        EXPECT_EQ(ReadFile(sandbox / "out/x"), "good");
    }

    testing_support::TempSettings settings(std::string(R"({"archives": )") + small + "}");
    testing_support::ProcessSettingsOverride use(settings.path());
    WriteFile(Path("full.zip"),
              HandMadeZip({{"a", std::string(50, 'a')}, {"b", std::string(49, 'b')}, {"c", "c"}}));
    ZipHelper::UnZip(Str("full.zip"), Str("full"));
    EXPECT_EQ(TreeOf(Path("full")), (std::set<std::string>{"a", "b", "c"}));
}

TEST_F(ZipHelperTest, LinksAlreadyInTheTargetAreNotFollowedOutOfIt) {
    fs::create_directories(Path("outside"));
    fs::create_directories(Path("out"));
    fs::create_directory_symlink(Path("outside"), Path("out/escape"));
    WriteFile(Path("outside/victim.txt"), "original");
    fs::create_symlink(Path("outside/victim.txt"), Path("out/victim.txt"));

    WriteFile(Path("dir.zip"), HandMadeZip({{"escape/x.txt"}}));
    EXPECT_THROW(ZipHelper::UnZip(Str("dir.zip"), Str("out")), ZipHelperException);
    WriteFile(Path("file.zip"), HandMadeZip({{"victim.txt", "overwritten"}}));
    EXPECT_THROW(ZipHelper::UnZip(Str("file.zip"), Str("out")), ZipHelperException);

    EXPECT_EQ(TreeOf(Path("outside")), (std::set<std::string>{"victim.txt"}));
    EXPECT_EQ(ReadFile(Path("outside/victim.txt")), "original");
}

}  // namespace
