// The writer's promise under a kill: a target holds, whole, the old content or the new one, and
// no moment exists without a file at its path.
#include "content/CDNTest.h"
#include "content/KilledWrites.h"
#include "support/BuiltProgram.h"
#include "support/ReportingChild.h"

#include <algorithm>
#include <random>
#include <string>
#include <vector>

namespace {

using testing_support::KilledWrites;

class CDNWriterKillTest : public testing_support::CDNTest {};

// The writes a target may show once `finished` writes are done: the last of them that went to
// it (none before the first), and the one under way when it goes to this target.
std::vector<long> Allowed(long target, long finished) {
    std::vector<long> allowed;
    for (long write = finished - 1; write >= 0; --write) {
        if (write % KilledWrites::kTargets == target) {
            allowed.push_back(write);
            break;
        }
    }
    if (finished % KilledWrites::kTargets == target)
        allowed.push_back(finished);
    return allowed;
}

// A child writing large files in a loop is killed after a seeded random number of its
// reports, so the kills fall into every step of a write: the temporary file being made,
// filled and flushed, the file taking the target's place, and the next write beginning. Every
// other round the child stops at each report and is killed exactly there; in the others it
// runs on, and the kill lands wherever it has got to.
TEST_F(CDNWriterKillTest, AKillAtAnyPointLeavesTheOldContentOrTheNewWhole) {
    const std::string directory = PathOf("files");
    std::mt19937 random(20261224);
    std::uniform_int_distribution<long> reportsBeforeKill(0, 4 * KilledWrites::kTargets + 3);
    long finished = 0;
    for (int round = 0; round < 30 && !HasFailure(); ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        const bool stopping = round % 2 == 1;
        std::vector<std::string> arguments = {directory, std::to_string(finished)};
        if (stopping)
            arguments.push_back("stop");
        testing_support::ReportingChild child(
            testing_support::BuiltProgram(VESK_CDN_WRITER, arguments));
        ASSERT_TRUE(child.started()) << VESK_CDN_WRITER;
        long wanted = reportsBeforeKill(random);
        std::string reports = stopping ? child.StepReports(wanted) : child.AwaitReports(wanted);
        ASSERT_EQ(static_cast<long>(reports.size()), wanted) << "the writer ended by itself";
        reports += child.KillAndReap();
        finished += std::count(reports.begin(), reports.end(), '+');

        for (long target = 0; target < KilledWrites::kTargets; ++target) {
            const std::vector<long> allowed = Allowed(target, finished);
            const std::string path = KilledWrites::TargetOf(directory, target);
            std::optional<std::string> content = Read(path);
            if (!content) {
                bool written = std::any_of(allowed.begin(), allowed.end(),
                                           [&](long write) { return write < finished; });
                EXPECT_FALSE(written) << path << " is missing after " << finished << " writes";
                continue;
            }
            bool whole = std::any_of(allowed.begin(), allowed.end(), [&](long write) {
                return *content == KilledWrites::Content(write);
            });
            EXPECT_TRUE(whole) << path << " holds " << content->size() << " bytes beginning \""
                               << content->substr(0, 12) << "\" after " << finished << " writes";
        }
    }
    EXPECT_GT(finished, 10) << "too few writes finished to mean anything";
}

}  // namespace
