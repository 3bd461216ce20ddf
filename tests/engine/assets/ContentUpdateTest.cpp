/*
 * Runs a real ContentSystem against local HTTP servers to test how changed content is checked for,
 * downloaded, verified and put in use. The fixture copies the packed content into a served
 * directory, Publish rewrites files and catalog there, and Start builds a new system over the same
 * cache, which is how the tests imitate a restart. From there the calls go check, update,
 * download, load: an update leaves its catalog pending, and a completed download promotes it.
 * Servers that cut, stall or alter answers then show that a failure leaves the old catalog and
 * files in use.
 */
#include "engine/assets/ContentUpdate.h"

#include "engine/assets/ContentHash.h"
#include "engine/assets/ContentSystem.h"
#include "engine/assets/TextAsset.h"
#include "engine/assets/Texture2D.h"
#include "fixtures/ContentDir.h"
#include "fixtures/ContentTest.h"
#include "support/LocalBackend.h"
#include "support/TempSettings.h"

#include <atomic>
#include <filesystem>
#include <map>

using namespace engine;
using testing_support::LocalBackend;
using testing_support::RawServer;
using testing_support::ReadWholeFile;
using testing_support::WriteWholeFile;
namespace fs = std::filesystem;

namespace {

// kHello and kUiPng serve both as asset keys and as file paths relative to the served and shipped
// directories, so each must match its file's place there.
const std::string kHello = "Assets/Texts/hello.txt";
const std::string kUiPng = "Assets/Textures/ui.png";
const std::string kFont = "Assets/Fonts/body.sdffont";  // needs ui.png, also through its material

// The packed test content is both what ships and, once changed, what the server offers.
class ContentUpdateTest : public testing_support::ContentTest {
protected:
    // The backend is shared between tests, so what an earlier test published is removed first.
    // Without that, the recursive copy would also fail on files that exist, since it isn't told to
    // overwrite.
    void SetUp() override {
        ContentTest::SetUp();
        served = backend().www() / "content";
        fs::remove_all(served);
        fs::copy(VESK_FIXTURE_CONTENT, served, fs::copy_options::recursive);
    }

    static LocalBackend& backend() { return LocalBackend::Shared(); }

    // The old system is destroyed before the new one is built, so two never work on `cache` at
    // once. The cache directory itself stays, and a second call therefore acts as the next start
    // of the same install. The returned reference holds only until the next call. An unreachable
    // `remote` must still end in an initialized system.
    ContentSystem& Start(const std::string& remote) {
        content.reset();
        ContentOptions options;
        options.builtinDirectory = VESK_FIXTURE_CONTENT;
        options.cacheDirectory = cache.path();
        options.remoteUrl = remote;
        content = std::make_unique<ContentSystem>(options);
        Wait(content->Initialize());
        EXPECT_TRUE(content->isInitialized());
        return *content;
    }

    // Serves new bytes for some files with a catalog that records them (unless `recorded`
    // gives other bytes for the catalog than those served) and its hash.
    void Publish(const std::map<std::string, std::string>& served_bytes,
                 const std::map<std::string, std::string>& recorded = {}) {
        std::string error;
        auto catalog = ContentCatalog::Parse(ReadWholeFile(served / "catalog.json"), &error);
        // A failed ASSERT leaves only this helper, not the test that called it, which goes on with
        // the catalog published before.
        ASSERT_TRUE(catalog) << error;
        std::vector<CatalogRecord> records;
        for (const CatalogEntry& entry : catalog->entries()) {
            // The strings are copied into the record, which WriteCatalogJson needs after the loop;
            // the two empty lists at the end are the labels and dependencies filled in below.
            CatalogRecord record{std::string(entry.key),
                                 std::string(entry.guid),
                                 entry.type,
                                 std::string(entry.file),
                                 entry.size,
                                 std::string(entry.sha256),
                                 {},
                                 {}};
            for (auto label : catalog->LabelsOf(entry))
                record.labels.emplace_back(label);
            // The parsed catalog gives dependencies as entry indexes, while a record names them by
            // guid, so each index is looked up.
            for (uint32_t dep : catalog->DependenciesOf(entry))
                record.deps.emplace_back(catalog->entry(dep).guid);
            // Entries without new bytes keep their size and hash. A key the catalog doesn't have
            // is never reached here, so it adds no file and no record.
            auto bytes = served_bytes.find(record.key);
            if (bytes != served_bytes.end()) {
                WriteWholeFile(served / record.file, bytes->second);
                auto truth = recorded.find(record.key);
                // The file always gets the served bytes; only size and hash can come from
                // `recorded`. With {hello: bad} and {hello: good}, the server sends bad while the
                // catalog promises good. A key found only in `recorded` changes nothing.
                const std::string& listed = truth != recorded.end() ? truth->second : bytes->second;
                record.size = listed.size();
                record.sha256 = Sha256Hex(listed);
            }
            records.push_back(std::move(record));
        }
        PublishCatalog(WriteCatalogJson(records));
    }

    // An empty `hash` means the true hash of `json`. Giving one lets a test publish a hash that is
    // malformed or belongs to other bytes. The line break is part of the file either way.
    void PublishCatalog(const std::string& json, std::string hash = {}) {
        WriteWholeFile(served / "catalog.json", json);
        WriteWholeFile(served / "catalog.hash", (hash.empty() ? Sha256Hex(json) : hash) + "\n");
    }

    // Returns the ids of the catalogs that have something to update; an empty list means there is
    // nothing to do, as a failed check is reported by the expectation.
    std::vector<std::string> Check() {
        auto check = Wait(content->CheckForCatalogUpdates());
        EXPECT_TRUE(check.succeeded()) << check.error();
        return check.result();
    }

    uint64_t DownloadSize(std::vector<std::string> keys) {
        auto size = Wait(content->GetDownloadSize(std::move(keys)));
        EXPECT_TRUE(size.succeeded()) << size.error();
        return size.result();
    }

    // The text the current content system loads for kHello.
    std::string LoadHello() {
        // A failed load gives an empty string instead of reading a missing result, so the caller's
        // comparison fails as well and the test can go on.
        auto text = Wait(content->LoadAsset<TextAsset>(kHello));
        EXPECT_TRUE(text.succeeded()) << text.error();
        return text.succeeded() ? text.result()->text() : std::string();
    }

    static std::string Shipped(const std::string& key) {
        return std::string(VESK_FIXTURE_CONTENT) + "/" + key;
    }

    std::vector<std::string> PartFiles() const {
        std::vector<std::string> parts;
        // The "files" directory may not exist before the first download. With the error code the
        // iterator is then simply at its end and the list stays empty, where the other overload
        // would throw.
        std::error_code ignored;
        for (const auto& file : fs::directory_iterator(fs::path(cache.path()) / "files", ignored))
            if (file.path().extension() == ".part")
                parts.push_back(file.path().string());
        return parts;
    }

    fs::path served;
    // One cache per test, outliving each Start within it; tests that need a fresh install in a
    // loop empty it themselves.
    testing_support::ContentDir cache;
};

// A text bigger than the slow location sends in one frame, so the progress shows steps.
std::string BigText() {
    // Each line carries the length of the text before it, so the lines differ: the first says 0
    // and, being 26 bytes long, makes the second say 26. The loop stops at the first length of
    // 12000 or more, and repeated calls give equal text.
    std::string text;
    while (text.size() < 12000)
        text += "A newer greeting, line " + std::to_string(text.size()) + ".\n";
    return text;
}

TEST_F(ContentUpdateTest, ANewerCatalogIsFoundKeptDownloadedAndLoadedFromTheCache) {
    // The slow location serves the same directory at 8 KiB/s.
    Start(backend().Url("/slow"));
    EXPECT_TRUE(Check().empty()) << "the server offers what ships";

    const std::string hello = BigText();
    // PNG readers stop at the end chunk, so trailing bytes change the file, not the picture.
    const std::string png = ReadWholeFile(served / kUiPng) + "trailing bytes";
    Publish({{kHello, hello}, {kUiPng, png}});
    // Kept to show below that the update leaves this very catalog object in use.
    auto builtin = content->catalog();
    EXPECT_EQ(Check(), std::vector<std::string>{kMainCatalogId});

    auto update = Wait(content->UpdateCatalogs(Check()));
    ASSERT_TRUE(update.succeeded()) << update.error();
    ASSERT_EQ(update.result().size(), 1u);
    EXPECT_EQ(update.result()[0].id, kMainCatalogId);
    // Sorted so that the comparison doesn't depend on the order the update reports. "Assets/Texts"
    // comes before "Assets/Textures", as 's' is less than 'u'.
    std::vector<std::string> keys = update.result()[0].keys;
    std::sort(keys.begin(), keys.end());
    EXPECT_EQ(keys, (std::vector<std::string>{kHello, kUiPng}));
    // Kept, but not in use before its files are here: loads keep the files they have.
    const std::string servedHash = Sha256Hex(ReadWholeFile(served / "catalog.json"));
    EXPECT_EQ(content->catalog(), builtin);
    ASSERT_NE(content->pendingCatalog(), nullptr);
    EXPECT_EQ(content->pendingCatalog()->hash(), servedHash);
    EXPECT_EQ(Check(), std::vector<std::string>{kMainCatalogId}) << "its files are still to come";

    EXPECT_EQ(DownloadSize(keys), hello.size() + png.size());
    // The font itself didn't change, so only the picture counts, and it counts once although it is
    // reached both directly and through the material.
    EXPECT_EQ(DownloadSize({kFont}), png.size()) << "dependencies count, each file once";
    EXPECT_EQ(DownloadSize({"Lua", "Assets/Nothing.txt"}), 0u) << "unchanged or unknown";
    EXPECT_EQ(content->FindLocations(kHello)[0].path, Shipped(kHello))
        << "the shipped file until the new one is here";

    // Not waited for here: the loop below has to read the percentage at every step while the
    // download runs.
    auto download = content->DownloadDependencies(keys, MergeMode::Union);
    EXPECT_EQ(download.percentComplete(), 0.0f);
    std::vector<float> seen{0.0f};
    ASSERT_TRUE(StepUntil([&] {
        float percent = download.percentComplete();
        EXPECT_GE(percent, seen.back()) << "progress never goes back";
        // Only changes are recorded, so `seen` holds each reported percentage once and its length
        // counts the steps of the progress.
        if (percent != seen.back())
            seen.push_back(percent);
        return download.done();
    }));
    ASSERT_TRUE(download.succeeded()) << download.error();
    EXPECT_EQ(seen.back(), 1.0f);
    // With 0 first and 1 last, four entries mean at least two values strictly between them, so the
    // progress didn't jump from nothing to whole.
    EXPECT_GE(seen.size(), 4u) << "the percentage grows over several frames";
    EXPECT_TRUE(PartFiles().empty());
    // Asking again for the same keys must find nothing left to fetch, now that both files are in
    // the cache.
    EXPECT_EQ(DownloadSize(keys), 0u);
    EXPECT_EQ(content->catalog()->hash(), servedHash) << "in use once its files are here";
    EXPECT_EQ(content->pendingCatalog(), nullptr);
    EXPECT_TRUE(Check().empty());

    auto location = content->FindLocations(kHello)[0];
    // Downloaded files are stored under the hash of their content, so the location moves from the
    // shipped path to one derived from the new bytes.
    EXPECT_EQ(location.path, content->CachedFilePath(Sha256Hex(hello)));
    auto text = Wait(content->LoadAsset<TextAsset>(kHello));
    ASSERT_TRUE(text.succeeded()) << text.error();
    EXPECT_EQ(text.result()->text(), hello);
    auto texture = Wait(content->LoadAsset<Texture2D>(kUiPng));
    EXPECT_TRUE(texture.succeeded()) << texture.error();

    // The next start uses the kept catalog and files, with no server at all.
    std::string kept = content->catalog()->hash();
    // Nothing is expected to answer at this address, so whatever loads from here on comes from the
    // cache or the shipped content.
    Start("http://127.0.0.1:9/none");
    EXPECT_EQ(content->catalog()->hash(), kept);
    auto again = Wait(content->LoadAsset<TextAsset>(kHello));
    ASSERT_TRUE(again.succeeded()) << again.error();
    EXPECT_EQ(again.result()->text(), hello);
    // Covers the offline start too: an unreachable server must not count as an error as long as
    // nobody asks for an update.
    EXPECT_EQ(CountLog(LogType::Error), 0);
}

TEST_F(ContentUpdateTest, AServedFileThatDoesNotMatchItsHashIsRejectedAndFetchedAgain) {
    Start(backend().Url("/content"));
    const std::string good = "the greeting the catalog names";
    std::string bad = good;
    // Flips the lowest bit of the 'g' in "greeting", which becomes 'f'. The length stays 30, so a
    // size comparison can't tell the two apart.
    bad[4] ^= 1;  // same size, other bytes: only the hash tells
    Publish({{kHello, bad}}, {{kHello, good}});
    auto update = Wait(content->UpdateCatalogs({kMainCatalogId}));
    ASSERT_TRUE(update.succeeded()) << update.error();
    EXPECT_EQ(DownloadSize({kHello}), good.size());

    auto download = Wait(content->DownloadDependencies({kHello}));
    EXPECT_EQ(download.status(), AsyncStatus::Failed);
    // A finished download reports 1 even when it failed; the status has to be asked to tell
    // success from failure.
    EXPECT_EQ(download.percentComplete(), 1.0f);
    EXPECT_EQ(CountLog(LogType::Error, "rejected"), 1);
    // The rejected bytes may be kept neither under the hash the catalog promised nor under their
    // own.
    EXPECT_FALSE(fs::exists(content->CachedFilePath(Sha256Hex(good))));
    EXPECT_FALSE(fs::exists(content->CachedFilePath(Sha256Hex(bad))));
    EXPECT_TRUE(PartFiles().empty());
    EXPECT_EQ(content->FindLocations(kHello)[0].path, Shipped(kHello));
    EXPECT_EQ(LoadHello(), ReadWholeFile(Shipped(kHello))) << "the old bytes, not the damaged";

    // Only the file is replaced. The catalog already records the size and hash of these bytes, so
    // the retry needs no new check or update.
    WriteWholeFile(served / kHello, good);
    EXPECT_EQ(DownloadSize({kHello}), good.size()) << "still to fetch";
    auto retry = Wait(content->DownloadDependencies({kHello}));
    ASSERT_TRUE(retry.succeeded()) << retry.error();
    content->ReleaseAllAssets();  // a loaded asset stays as it was loaded
    EXPECT_EQ(LoadHello(), good);
}

// The content server of an unlucky start: the catalog as published, but the changed file as
// `answer` has it.
RawServer::Answering FailingFiles(const fs::path& served, RawServer::Answer answer) {
    // Only the last part of the path is compared, so the server works under any prefix, and every
    // request other than the two catalog files gets `answer`. Both captures are copies, so the
    // handler may outlive the caller's arguments.
    return [served, answer](std::string_view path) {
        std::string name = fs::path(path).filename().string();
        if (name == "catalog.hash" || name == "catalog.json")
            return RawServer::Whole(ReadWholeFile(served / name));
        return answer;
    };
}

TEST_F(ContentUpdateTest, AFailedDownloadKeepsTheOldFileUntilALaterStartFetchesTheNewOne) {
    // The short stall limit lets the case that goes silent fail after 0.3 seconds. It has to be in
    // place before the first Start of the test.
    testing_support::TempSettings settings(R"({"http": {"stallSeconds": 0.3}})");
    testing_support::ProcessSettingsOverride useSettings(settings.path());
    const std::string shipped = ReadWholeFile(Shipped(kHello));
    const std::string good = "the greeting the catalog names";
    std::string bad = good;
    bad[4] ^= 1;
    // The header announces all 30 bytes. The truncated cases send 10 of them, so the client can
    // tell that the body is incomplete.
    const std::string head = RawServer::Head(good.size());
    struct Case {
        const char* name;
        RawServer::Answer answer;
        const char* logged;
    };
    const std::vector<Case> cases = {
        {"an error status", RawServer::Whole("no", 500), "HTTP status 500"},
        {"cut short", {head + good.substr(0, 10), RawServer::Then::Close, {}}, "transfer closed"},
        {"fewer bytes than announced, then silence",
         {head + good.substr(0, 10), RawServer::Then::Hold, {}},
         "stalled"},
        {"other bytes", RawServer::Whole(bad), "rejected"},
    };
    Publish({{kHello, good}});
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The system goes before its cache directory does, so that nothing is still using the
        // files being removed.
        content.reset();
        fs::remove_all(cache.path());  // a fresh install each time

        RawServer failing(FailingFiles(served, c.answer));
        Start(failing.Url("/content"));
        ASSERT_TRUE(Wait(content->UpdateCatalogs()).succeeded());
        auto download = content->DownloadDependencies({kHello});
        ASSERT_TRUE(StepUntil([&] {
            // The bound applies only while the download runs, since a finished one may report 1.
            // It matters most for "other bytes", where all 30 bytes arrive and only the hash check
            // remains.
            if (!download.done()) {
                EXPECT_LT(download.percentComplete(), 1.0f) << "not whole before it is over";
            }
            return download.done();
        }));
        EXPECT_EQ(download.status(), AsyncStatus::Failed);
        EXPECT_GE(CountLog(LogType::Error, c.logged), 1) << download.error();
        EXPECT_TRUE(PartFiles().empty());
        EXPECT_EQ(LoadHello(), shipped) << "still the file it had";

        // The pending catalog was kept without its file. This start must not promote it, or the
        // greeting would point at a file that isn't there.
        Start("http://127.0.0.1:9/none");
        EXPECT_EQ(LoadHello(), shipped) << "after a restart too";

        // A later start against a healthy server that still offers the same catalog.
        Start(backend().Url("/content"));
        // The catalog was already fetched by the failed run, yet it is still reported, because a
        // file it needs is missing.
        EXPECT_EQ(Check(), std::vector<std::string>{kMainCatalogId});
        auto update = Wait(content->UpdateCatalogs(Check()));
        ASSERT_TRUE(update.succeeded()) << update.error();
        ASSERT_EQ(update.result().size(), 1u);
        // Only the changed file is listed, not the whole catalog.
        EXPECT_EQ(update.result()[0].keys, std::vector<std::string>{kHello});
        EXPECT_EQ(DownloadSize({kHello}), good.size());
        EXPECT_EQ(LoadHello(), shipped) << "the old file until the new one is verified";
        auto fetched = Wait(content->DownloadDependencies({kHello}));
        ASSERT_TRUE(fetched.succeeded()) << fetched.error();
        content->ReleaseAllAssets();
        EXPECT_EQ(LoadHello(), good);
        EXPECT_TRUE(Check().empty());

        Start("http://127.0.0.1:9/none");
        EXPECT_EQ(LoadHello(), good) << "kept in use for the next start";
    }
}

// The content server of one run that goes bad and then good again: what is published, but
// `failing` for the file `key` until `healthy` holds.
RawServer::Answering Recovering(const fs::path& served, const std::atomic<bool>& healthy,
                                const std::string& key, RawServer::Answer failing) {
    // `healthy` is captured by reference and must outlive the server; it is atomic because the
    // test sets it while the server may be answering. Removing "/content/" turns
    // "/content/Assets/Texts/hello.txt" into the key itself, so requests must start with that
    // prefix. Files are read anew for each request, so later publishing shows at once.
    return [served, &healthy, key, failing](std::string_view path) {
        std::string relative(path.substr(std::string_view("/content/").size()));
        if (!healthy && relative == key)
            return failing;
        return RawServer::Whole(ReadWholeFile(served / relative));
    };
}

TEST_F(ContentUpdateTest, AFileStalledOrCutMidBodyFailsAndTheNextAttemptOfTheRunFetchesIt) {
    testing_support::TempSettings settings(R"({"http": {"stallSeconds": 0.3}})");
    testing_support::ProcessSettingsOverride useSettings(settings.path());
    const std::string shipped = ReadWholeFile(Shipped(kHello));
    const std::string good = BigText();
    // The header promises the whole length but half the body follows, so both cases have real
    // bytes to throw away when the transfer fails.
    const std::string half = RawServer::Head(good.size()) + good.substr(0, good.size() / 2);
    struct Case {
        const char* name;
        RawServer::Then then;
        const char* reason;
    };
    const std::vector<Case> cases = {
        {"silent after half the body", RawServer::Then::Hold, "stalled"},
        {"closed after half the body", RawServer::Then::Close, "transfer closed"},
    };
    Publish({{kHello, good}});
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        content.reset();
        fs::remove_all(cache.path());
        // Declared before the server, whose handler refers to it, so it is destroyed after it.
        std::atomic<bool> healthy{false};
        RawServer server(Recovering(served, healthy, kHello, {half, c.then, {}}));
        Start(server.Url("/content"));
        ASSERT_TRUE(Wait(content->UpdateCatalogs()).succeeded());

        auto failed = content->DownloadDependencies({kHello});
        ASSERT_TRUE(StepUntil([&] { return failed.done(); }, 10)) << "the start must go on";
        EXPECT_EQ(failed.status(), AsyncStatus::Failed);
        EXPECT_NE(failed.error().find(c.reason), std::string::npos) << failed.error();
        EXPECT_TRUE(PartFiles().empty());
        EXPECT_FALSE(fs::exists(content->CachedFilePath(Sha256Hex(good))));
        // Compares the catalog objects, not their hashes: the system must still be using the
        // built-in one.
        EXPECT_EQ(content->catalog(), content->builtinCatalog()) << "not in use without its file";
        EXPECT_EQ(LoadHello(), shipped);

        // The same system and server go on without a restart. The expected size is that of the
        // whole file, not the missing half, because the partial bytes were dropped.
        healthy = true;
        EXPECT_EQ(DownloadSize({kHello}), good.size()) << "still to fetch";
        auto retry = Wait(content->DownloadDependencies({kHello}));
        ASSERT_TRUE(retry.succeeded()) << retry.error();
        content->ReleaseAllAssets();
        EXPECT_EQ(LoadHello(), good);
        EXPECT_TRUE(Check().empty());
    }
}

// While a download runs, an update puts another catalog where the download took its files
// from. The download starts again over what that catalog needs; what only the replaced one
// named goes, and the progress carries on from where it stood.
TEST_F(ContentUpdateTest, ACatalogChangeDuringADownloadRestartsItOverTheNewFiles) {
    // Taken before any Publish rewrites the served catalog; it resets each case and is what the
    // server returns to in the second one.
    const std::string shippedCatalog = ReadWholeFile(served / "catalog.json");
    const std::string png = ReadWholeFile(served / kUiPng);
    const std::string oldPng = png + "trailing bytes of the first update";
    const std::string oldHello = BigText();
    const std::string newPng = png + "trailing bytes of the second update";
    const std::string newHello = "the greeting of the second update";
    struct Case {
        const char* name;
        bool backToShipped;  // else a second, newer catalog
    };
    for (const Case& c : {Case{"a newer catalog", false}, Case{"back to the shipped", true}}) {
        SCOPED_TRACE(c.name);
        content.reset();
        fs::remove_all(cache.path());
        // Publish builds on whatever catalog is served, so each case starts again from the shipped
        // one and not from what the previous case left.
        PublishCatalog(shippedCatalog);
        Publish({{kUiPng, oldPng}, {kHello, oldHello}});
        // The picture comes whole, the greeting after it half-way and then holds, until the
        // server has moved on.
        std::atomic<bool> healthy{false};
        RawServer server(Recovering(served, healthy, kHello,
                                    {RawServer::Head(oldHello.size()) + oldHello.substr(0, 5000),
                                     RawServer::Then::Hold,
                                     {}}));
        Start(server.Url("/content"));
        ASSERT_TRUE(Wait(content->UpdateCatalogs()).succeeded());

        auto download = content->DownloadDependencies({kUiPng, kHello});
        std::vector<float> seen{0.0f};
        // Called at every step, before and after the catalog changes, so `seen` spans the restart
        // and shows that the percentage doesn't fall when the list of files is replaced.
        auto watch = [&] {
            float percent = download.percentComplete();
            EXPECT_GE(percent, seen.back()) << "progress never goes back";
            EXPECT_LE(percent, 1.0f);
            seen.push_back(percent);
        };
        // The share received once the picture is whole and 5000 bytes of the greeting are in. With
        // a picture of 1000 bytes and a greeting of 12000 it would be 6000 / 13000, about 0.46.
        // The comparison below allows a little less, for rounding.
        const float halfWay =
            static_cast<float>(static_cast<double>(oldPng.size() + 5000) /
                               static_cast<double>(oldPng.size() + oldHello.size()));
        ASSERT_TRUE(StepUntil([&] {
            watch();
            return download.percentComplete() >= halfWay * 0.9999f;
        })) << "the picture verified, half the greeting received";
        // The old picture has to be in the cache at this point, or its absence at the end would
        // prove nothing.
        ASSERT_TRUE(fs::exists(content->CachedFilePath(Sha256Hex(oldPng))));

        if (c.backToShipped)
            PublishCatalog(shippedCatalog);
        else
            Publish({{kUiPng, newPng}, {kHello, newHello}});
        // Set only after publishing: from now on the greeting is read from disk, where the bytes
        // must already match the new catalog.
        healthy = true;
        // Both operations run side by side and neither is waited for alone, so that `watch` sees
        // every step until both are done.
        auto update = content->UpdateCatalogs();
        ASSERT_TRUE(StepUntil([&] {
            watch();
            return download.done() && update.done();
        }));
        ASSERT_TRUE(update.succeeded()) << update.error();
        ASSERT_TRUE(download.succeeded()) << download.error();
        EXPECT_EQ(seen.back(), 1.0f);
        // The total counts only the files of the new catalog. Back at the shipped one it is 0, as
        // those files need no download, and the percentage must still end at 1.
        EXPECT_EQ(download.totalBytes(), c.backToShipped ? 0u : newPng.size() + newHello.size())
            << "the new list";

        EXPECT_EQ(content->catalog()->hash(), Sha256Hex(ReadWholeFile(served / "catalog.json")));
        EXPECT_EQ(content->pendingCatalog(), nullptr);
        EXPECT_EQ(LoadHello(), c.backToShipped ? ReadWholeFile(Shipped(kHello)) : newHello);
        EXPECT_FALSE(fs::exists(content->CachedFilePath(Sha256Hex(oldPng))))
            << "only the replaced catalog named it";
        EXPECT_FALSE(fs::exists(content->CachedFilePath(Sha256Hex(oldHello))));
        EXPECT_EQ(fs::exists(content->CachedFilePath(Sha256Hex(newPng))), !c.backToShipped);
        EXPECT_TRUE(PartFiles().empty());
        // The transfer given up for the new catalog is no failure and must not be logged as one.
        EXPECT_EQ(CountLog(LogType::Error), 0);
    }
}

// The last file verified, and the run ended before the catalog was put in use.
TEST_F(ContentUpdateTest, APendingCatalogWithAllItsFilesIsPutInUseAtTheNextStart) {
    const std::string hello = "a greeting whose catalog was not promoted";
    Publish({{kHello, hello}});
    Start(backend().Url("/content"));
    ASSERT_TRUE(Wait(content->UpdateCatalogs()).succeeded());
    std::string pending = content->pendingCatalog()->hash();
    // No download has run, so the directory may not exist yet. Writing the file by hand under its
    // cache name completes the set without passing through the download, which would have promoted
    // the catalog.
    fs::create_directories(fs::path(cache.path()) / "files");
    WriteWholeFile(content->CachedFilePath(Sha256Hex(hello)), hello);

    Start("http://127.0.0.1:9/none");
    EXPECT_EQ(content->catalog()->hash(), pending);
    EXPECT_EQ(content->pendingCatalog(), nullptr);
    // Promotion moves the state over entirely: nothing stays pending, and the stored hash has the
    // same form as the served one, with a line break at the end.
    EXPECT_FALSE(fs::exists(fs::path(cache.path()) / "pending.json"));
    EXPECT_EQ(ReadWholeFile(fs::path(cache.path()) / "catalog.hash"), pending + "\n");
    EXPECT_EQ(LoadHello(), hello);
}

TEST_F(ContentUpdateTest, AFileTheCatalogInUseLostIsFetchedAgain) {
    const std::string hello = "a greeting that was downloaded once";
    Publish({{kHello, hello}});
    Start(backend().Url("/content"));
    ASSERT_TRUE(Wait(content->UpdateCatalogs()).succeeded());
    ASSERT_TRUE(Wait(content->DownloadDependencies({kHello})).succeeded());
    // Removed after the catalog was promoted, so the next start finds a catalog in use whose file
    // is gone.
    fs::remove(content->CachedFilePath(Sha256Hex(hello)));

    Start(backend().Url("/content"));
    // The served hash equals that of the catalog in use, so comparing hashes alone would report
    // nothing; the missing file has to count too.
    EXPECT_EQ(Check(), std::vector<std::string>{kMainCatalogId}) << "the same catalog, a file less";
    auto update = Wait(content->UpdateCatalogs());
    ASSERT_EQ(update.result().size(), 1u) << update.error();
    EXPECT_EQ(update.result()[0].keys, std::vector<std::string>{kHello});
    ASSERT_TRUE(Wait(content->DownloadDependencies({kHello})).succeeded());
    EXPECT_EQ(LoadHello(), hello);
    EXPECT_TRUE(Check().empty());
}

TEST_F(ContentUpdateTest, FailedChecksAndUpdatesLogAndKeepTheCatalogInUse) {
    const std::string valid = ReadWholeFile(served / "catalog.json");
    // Must live through the loop below, as one case connects to it. The answer never ends, so the
    // check has to stop at its size limit by itself.
    RawServer endless([](std::string_view) { return RawServer::Endless(); });
    struct Case {
        std::string name;
        std::string remote;  // empty: the local backend's content
        std::string json;
        std::string hash;  // empty: the hash of `json`
        bool checkFails;
        std::string logged;
    };
    // The check reads only the hash, so a well-formed hash passes it and the last two cases fail
    // first in the update. The extra space leaves the JSON valid, so only the hash gives it away.
    // The malformed catalog has a matching hash, so there only the parser can object.
    const std::vector<Case> cases = {
        {"no server", "http://127.0.0.1:9/content", valid, {}, true, "couldn't check"},
        {"no content there", backend().Url("/content/none"), valid, {}, true, "HTTP status 404"},
        {"a catalog.hash without end",
         endless.Url("/content"),
         valid,
         {},
         true,
         "larger than 1024 bytes"},
        {"a hash that is no hash", {}, valid, "not-a-hash", true, "not a SHA-256"},
        {"a catalog unlike its hash",
         {},
         valid + " ",
         Sha256Hex(valid + "x"),
         false,
         "does not match"},
        {"malformed catalog",
         {},
         R"({"version": 1, "assets": [{"key": 3}]})",
         {},
         false,
         "catalog.json"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PublishCatalog(c.json, c.hash);
        Start(c.remote.empty() ? backend().Url("/content") : c.remote);
        auto before = content->catalog();
        // Errors add up over the cases, so each case compares with the count it started from.
        int errors = CountLog(LogType::Error);

        auto check = Wait(content->CheckForCatalogUpdates());
        EXPECT_EQ(check.status(), c.checkFails ? AsyncStatus::Failed : AsyncStatus::Succeeded);
        auto update = Wait(content->UpdateCatalogs({kMainCatalogId}));
        EXPECT_EQ(update.status(), AsyncStatus::Failed);
        EXPECT_TRUE(update.result().empty());
        // The check and the update each log one error when they fail: "no server" adds two,
        // "malformed catalog" only the one from the update.
        EXPECT_EQ(CountLog(LogType::Error), errors + (c.checkFails ? 2 : 1));
        EXPECT_GE(CountLog(LogType::Error, c.logged), 1);
        EXPECT_EQ(content->catalog(), before);
        EXPECT_EQ(content->pendingCatalog(), nullptr);
        // Neither a catalog in use nor a pending one may be written. The cache isn't emptied
        // between cases, so a file left by one would show in the following ones too.
        EXPECT_FALSE(fs::exists(fs::path(cache.path()) / "catalog.json"));
        EXPECT_FALSE(fs::exists(fs::path(cache.path()) / "pending.json"));
    }
}

}  // namespace
