// What every store a player keeps must survive: a full disk, something other than a regular file
// or a file too large in its place, and the process killed at any point of a save.
#include "engine/core/Application.h"
#include "engine/platform/AtomicFile.h"
#include "storage/SavedStores.h"
#include "support/BuiltProgram.h"
#include "support/EngineTest.h"
#include "support/ReportingChild.h"
#include "support/TempSettings.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using engine::LogType;
using engine::platform::AtomicFileWriter;
using testing_support::SavedStores;

class SavedStoresTest : public testing_support::EngineTest {
protected:
    void TearDown() override {
        AtomicFileWriter::SetFailureHookForTesting(nullptr);
        EngineTest::TearDown();
    }

    fs::path Dir() const { return engine::Application::persistentDataPath(); }
    std::string PathOf(size_t target) const {
        return (Dir() / SavedStores::FileName(target)).string();
    }
    static std::string Bytes(const fs::path& path) {
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    std::vector<std::string> Names() const {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(Dir()))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }
    static std::vector<std::string> StoreFiles() {
        return {"UserDefault.xml", "numbered.dat", "plain.dat", "secret.dat"};
    }
    static void ExpectValues(size_t target, const std::string& value) {
        for (const std::string& loaded : SavedStores::Load(target))
            EXPECT_EQ(loaded, value) << SavedStores::FileName(target);
    }
};

TEST_F(SavedStoresTest, AFullDiskLeavesEveryStoreFileAsItWas) {
    SavedStores stores;
    for (size_t target : SavedStores::OnePerFile()) {
        SCOPED_TRACE(SavedStores::FileName(target));
        stores.Save(target, "old");
        const std::string before = Bytes(PathOf(target));
        AtomicFileWriter::SetFailureHookForTesting(
            [](const fs::path&, size_t written) { return written < 8; });
        stores.Save(target, "new");
        AtomicFileWriter::SetFailureHookForTesting(nullptr);

        EXPECT_EQ(CountLog(LogType::Error, std::string(SavedStores::SaveFailurePrefix(target)) +
                                               PathOf(target) + " exception: "),
                  1);
        EXPECT_EQ(Bytes(PathOf(target)), before);
        ExpectValues(target, "old");
    }
    EXPECT_EQ(Names(), StoreFiles()) << "nothing deleted, no temporary file left";
}

TEST_F(SavedStoresTest, SomethingOtherThanARegularFileIsMovedAsideAtOnce) {
    struct Kind {
        const char* name;
        void (*make)(const std::string& path);
    };
    const Kind kinds[] = {
        {"FIFO", [](const std::string& path) { ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0); }},
        {"link to /dev/zero",
         [](const std::string& path) { fs::create_symlink("/dev/zero", path); }},
    };
    for (const Kind& kind : kinds) {
        for (size_t target : SavedStores::OnePerFile()) {
            SCOPED_TRACE(SavedStores::FileName(target) + " as a " + kind.name);
            fs::remove(PathOf(target));
            kind.make(PathOf(target));
            int errors = CountLog(LogType::Error, PathOf(target));

            ExpectValues(target, "");
            EXPECT_EQ(CountLog(LogType::Error, PathOf(target)), errors + 1);
            EXPECT_FALSE(fs::is_regular_file(fs::symlink_status(PathOf(target) + ".damaged")));
            SavedStores().Save(target, "saved");
            ExpectValues(target, "saved");
        }
    }
}

TEST_F(SavedStoresTest, AStoreFileLargerThanTheBoundIsNeitherWrittenNorRead) {
    const std::string large(300, 'x');
    {
        testing_support::TempSettings bound(
            testing_support::SettingsWithNumber("storage", "maxFileBytes", 250));
        testing_support::ProcessSettingsOverride use(bound.path());
        SavedStores stores;
        for (size_t target : SavedStores::OnePerFile()) {
            SCOPED_TRACE(SavedStores::FileName(target));
            stores.Save(target, "small");
            int refused = CountLog(LogType::Error, "File too large");
            stores.Save(target, large);
            EXPECT_EQ(CountLog(LogType::Error, "File too large"), refused + 1);
            ExpectValues(target, "small");
        }
    }

    SavedStores stores;
    for (size_t target : SavedStores::OnePerFile())
        stores.Save(target, large);
    testing_support::TempSettings bound(
        testing_support::SettingsWithNumber("storage", "maxFileBytes", 250));
    testing_support::ProcessSettingsOverride use(bound.path());
    for (size_t target : SavedStores::OnePerFile()) {
        SCOPED_TRACE(SavedStores::FileName(target));
        ExpectValues(target, "");
        EXPECT_GT(Bytes(PathOf(target) + ".damaged").size(), 250u);
    }
}

// What target may hold once `finished` saves are done: the value of the last of them that went
// to it, or, for the target of the save under way, that save's value.
std::vector<std::string> Allowed(size_t target, long finished) {
    const long cycle = SavedStores::kTargets;
    std::vector<std::string> allowed;
    long last = finished - 1 - ((finished - 1 - static_cast<long>(target)) % cycle + cycle) % cycle;
    allowed.push_back(last >= 0 ? "v" + std::to_string(last) : "");
    if (finished % cycle == static_cast<long>(target))
        allowed.push_back("v" + std::to_string(finished));
    return allowed;
}

// A child saving every store in a loop is killed at random points, after a random number of
// finished saves. After each kill every store opens cleanly, each target holds as a whole the
// value of its last finished save or of the one under way, and nothing saved before is lost.
TEST_F(SavedStoresTest, AKillAtAnyPointOfASaveLosesNothingSaved) {
    std::mt19937 random(20261224);
    std::uniform_int_distribution<long> savesBeforeKill(0, SavedStores::kTargets + 2);
    long finished = 0;
    for (int round = 0; round < 30 && !HasFailure(); ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        testing_support::ReportingChild child(testing_support::BuiltProgram(
            VESK_STORE_WRITER, {Dir().string(), std::to_string(finished)}));
        ASSERT_TRUE(child.started()) << VESK_STORE_WRITER;
        long wanted = savesBeforeKill(random);
        long awaited = static_cast<long>(child.AwaitReports(wanted).size());
        ASSERT_EQ(awaited, wanted) << "the writer ended by itself";
        finished += awaited + static_cast<long>(child.KillAndReap().size());

        for (size_t target = 0; target < SavedStores::kTargets; ++target) {
            std::vector<std::string> allowed = Allowed(target, finished);
            std::vector<std::string> values = SavedStores::Load(target);
            for (const std::string& value : values)
                EXPECT_NE(std::find(allowed.begin(), allowed.end(), value), allowed.end())
                    << SavedStores::FileName(target) << " holds \"" << value << "\" after "
                    << finished << " saves";
            EXPECT_EQ(std::count(values.begin(), values.end(), values.front()),
                      static_cast<long>(values.size()))
                << "one save wrote part of " << SavedStores::FileName(target);
        }
        EXPECT_EQ(CountLog(LogType::Error), 0);
        // Opening the stores cleared what the killed save left beside its file.
        const std::vector<std::string> storeFiles = StoreFiles();
        for (const std::string& name : Names()) {
            EXPECT_NE(std::find(storeFiles.begin(), storeFiles.end(), name), storeFiles.end())
                << name;
        }
    }
}

}  // namespace
