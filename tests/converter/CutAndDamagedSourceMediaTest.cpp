// Where a source's index and its data disagree, a conversion reads what the data holds or
// fails: a cut file never converts to a shorter file that passes for complete, a damaged index
// never cuts the video short, and a run that fails before its first picture leaves no file.
#include "tests/support/MediaFixtures.h"
#include "tests/support/Process.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
namespace ts = testsupport;

const char* mode(bool oneThread) { return oneThread ? "one thread" : "parallel"; }

ts::ProcessResult convert(const fs::path& source, const fs::path& dir, bool oneThread, const std::string& beginMs = "0")
{
    std::vector<std::string> args = {"--source",    source.string(), "--dest",  (dir / "out.mp4").string(),
                                     "--container", "mp4",           "--size",  "160x120",
                                     "--vbitrate",  "300",           "--begin", beginMs};
    if (!oneThread) {
        fs::create_directory(dir / "temp");
        args.insert(args.end(), {"--threads", "2", "--temp", (dir / "temp").string() + "/"});
    }
    return ts::runProcess(ts::builtProgram("qcconv"), args);
}

double durationOf(const fs::path& file) { return std::stod(ts::probeValue(file.string(), "", "duration")); }

// 10 s with its index at the front, sync points every `keyInterval` pictures: cut at 40 %,
// the data stops at 4 s while the index lists all 10.
fs::path cutWithIndexAtFront(const fs::path& folder, int keyInterval)
{
    ts::ClipSpec spec;
    spec.width = 160;
    spec.height = 120;
    spec.seconds = 10;
    spec.videoCodec = "libx264";
    spec.extraArgs = {"-preset", "ultrafast", "-g", std::to_string(keyInterval), "-movflags", "+faststart"};
    return ts::truncatedCopy(ts::makeClip(spec), folder, 0.4);
}

// With one sync point only, the end found by decoding is where the data stops.
TEST(CutAndDamagedSource, ACutFileFailsInsteadOfConvertingShort)
{
    ts::TempDir cut;
    const fs::path source = cutWithIndexAtFront(cut.path(), 300);
    for (bool oneThread : {true, false}) {
        SCOPED_TRACE(mode(oneThread));
        ts::TempDir dir;
        const auto run = convert(source, dir.path(), oneThread);
        EXPECT_EQ(run.exitCode, 1) << run.output << run.errors;
        EXPECT_FALSE(fs::exists(dir / "out.mp4")) << "a failed run leaves no partial file";
    }
}

TEST(CutAndDamagedSource, ARunFailingBeforeItsFirstPictureLeavesNoFile)
{
    ts::TempDir cut;
    const fs::path source = cutWithIndexAtFront(cut.path(), 50);
    for (bool oneThread : {true, false}) {
        SCOPED_TRACE(mode(oneThread));
        ts::TempDir dir;
        // The range starts where the data has already stopped.
        const auto run = convert(source, dir.path(), oneThread, "6000");
        EXPECT_EQ(run.exitCode, 1) << run.output << run.errors;
        EXPECT_FALSE(fs::exists(dir / "out.mp4"));
    }
}

// A phone clip of 14 s whose index sends some late chunks of its video past the file's end:
// everything after them is still there and is converted.
TEST(CutAndDamagedSource, ADamagedIndexDoesNotCutTheVideoShort)
{
    ts::ClipSpec spec;
    spec.width = 160;
    spec.height = 120;
    spec.frameRate = "30";
    spec.seconds = 14;
    spec.videoCodec = "libx264";
    spec.extraArgs = {"-preset", "ultrafast", "-g", "300"};
    std::string bytes = ts::readFile(ts::makeClip(spec));
    // The first chunk offset table is the video's; four entries at 80 % of it point nowhere.
    const size_t table = bytes.find("stco", bytes.find("moov"));
    ASSERT_NE(table, std::string::npos);
    const size_t entries = size_t(uint8_t(bytes[table + 10])) << 8 | uint8_t(bytes[table + 11]);
    ASSERT_GT(entries, 20u);
    const size_t damaged = table + 12 + 4 * (entries * 8 / 10);
    for (size_t i = 0; i < 16; ++i) bytes[damaged + i] = char(0xA5);
    ts::TempDir dir;
    const fs::path source = dir / "damaged.mp4";
    ts::writeFile(source, bytes);
    for (bool oneThread : {true, false}) {
        SCOPED_TRACE(mode(oneThread));
        ts::TempDir out;
        const auto run = convert(source, out.path(), oneThread);
        ASSERT_EQ(run.exitCode, 0) << run.output << run.errors;
        EXPECT_GT(durationOf(out / "out.mp4"), 13.5);
    }
}

}  // namespace
