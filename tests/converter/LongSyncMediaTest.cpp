// Sync over a film: a source with a white frame and a beep together every 2 s, converted to
// every container in both modes. Each flash must be heard within one frame of being seen, and
// the offset between them may not drift by more than that over 20 minutes. The source runs five
// minutes: a drift is a steady slope, and the slope fitted to 150 pairs measured to the sample
// predicts the twentieth minute's offset to a few milliseconds, at a quarter of the cost of
// converting it. The picture is tiny (64x48, mono) to stay cheap, and each container and mode
// is a case of its own, so the cases run side by side.
#include "tests/support/FlashAndBeep.h"
#include "tests/support/MediaFixtures.h"
#include "tests/support/Process.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <filesystem>

namespace long_sync_media_test {

namespace ts = testsupport;

constexpr int kSeconds = 5 * 60;
constexpr double kFilmSeconds = 20 * 60;

std::filesystem::path flashAndBeep()
{
    const auto path = ts::testMediaDir() / "flash-and-beep-5min.mp4";
    std::vector<std::string> args = ts::flashAndBeepInputs("color=black:s=64x48:r=25", 22050);
    args.insert(args.end(), {"-t", std::to_string(kSeconds), "-c:v", "libx264", "-preset", "ultrafast", "-g", "250",
                             "-c:a", "aac", "-b:a", "48k"});
    ts::makeOnce(path, args);
    return path;
}

struct Container {
    const char* name;
    const char* extension;
    std::vector<std::string> args;
};

const std::vector<Container>& containers()
{
    static const std::vector<Container> all = {
        {"iPod",
         "m4v",
         {"--container", "ipod", "--codec", "h264", "--vbitrate", "200", "--audio", "aac", "--codec-set",
          "AppleCompatible=-1", "--codec-set", "LevelIDC=30"}},
        {"PSP",
         "mp4",
         {"--container", "psp", "--codec", "h264", "--vbitrate", "200", "--audio", "aac", "--rate", "48000",
          "--codec-set", "LevelIDC=30"}},
        {"XviD AVI", "avi", {"--container", "avi", "--codec", "mpeg4", "--vbitrate", "200", "--audio", "mp3"}},
        {"3GP",
         "3gp",
         {"--container", "3gp", "--codec", "mpeg4", "--vbitrate", "100", "--audio", "amr", "--abitrate", "12.2",
          "--rate", "8000", "--channels", "1"}},
        {"WMV", "wmv", {"--container", "wmv", "--vbitrate", "200", "--audio", "wma", "--rate", "44100"}},
    };
    return all;
}

struct SyncCase {
    size_t container;
    bool oneThread;
};

class LongSync : public ::testing::TestWithParam<SyncCase> {};

TEST_P(LongSync, StaysInSyncOverTwentyMinutes)
{
    const std::string source = flashAndBeep().string();
    const Container& c = containers()[GetParam().container];
    const bool oneThread = GetParam().oneThread;
    const double frame = 1.0 / 25;
    ts::TempDir dir;
    const std::string out = (dir / (std::string("sync.") + c.extension)).string();
    std::vector<std::string> args = {"--source", source, "--dest", out, "--size", "64x48"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    if (!oneThread) {
        std::filesystem::create_directory(dir / "temp");
        args.insert(args.end(), {"--threads", "2", "--temp", (dir / "temp").string() + "/"});
    }
    auto run = ts::runProcess(ts::builtProgram("qcconv"), args);
    ASSERT_EQ(run.exitCode, 0) << run.output << run.errors;

    const auto seen = ts::flashTimes(out), heard = ts::beepTimes(out);
    ASSERT_EQ(seen.size(), size_t(kSeconds / ts::kFlashPeriod));
    ASSERT_EQ(heard.size(), seen.size());
    EXPECT_NEAR(seen.front(), 0.0, frame / 2) << "the picture starts at 0";
    double worst = 0.0;
    size_t at = 0;
    for (size_t i = 0; i < seen.size(); ++i) {
        if (std::abs(heard[i] - seen[i]) > std::abs(worst)) worst = heard[i] - seen[i], at = i;
        EXPECT_NEAR(seen[i], double(i) * ts::kFlashPeriod, frame / 2) << "flash " << i;
    }
    EXPECT_LE(std::abs(worst), frame) << "beep " << at << " at " << heard[at] << " s, its flash at " << seen[at]
                                      << " s";

    // The offset's line, fitted by least squares, held out to the twentieth minute.
    const double n = double(seen.size());
    double sumT = 0, sumD = 0, sumTT = 0, sumTD = 0;
    for (size_t i = 0; i < seen.size(); ++i) {
        const double d = heard[i] - seen[i];
        sumT += seen[i], sumD += d, sumTT += seen[i] * seen[i], sumTD += seen[i] * d;
    }
    const double slope = (n * sumTD - sumT * sumD) / (n * sumTT - sumT * sumT);
    const double offset = (sumD - slope * sumT) / n;
    EXPECT_LE(std::abs(offset + slope * kFilmSeconds), frame)
        << "the offset starts at " << offset << " s and drifts " << slope * 60 << " s a minute";
}

std::vector<SyncCase> everyCase()
{
    std::vector<SyncCase> cases;
    for (bool oneThread : {true, false})
        for (size_t i = 0; i < containers().size(); ++i) cases.push_back({i, oneThread});
    return cases;
}

INSTANTIATE_TEST_SUITE_P(EveryContainer, LongSync, ::testing::ValuesIn(everyCase()),
                         [](const ::testing::TestParamInfo<SyncCase>& testCase) {
                             std::string name = containers()[testCase.param.container].name;
                             std::erase_if(name, [](char ch) { return !std::isalnum(static_cast<unsigned char>(ch)); });
                             return name + (testCase.param.oneThread ? "OneThread" : "Parallel");
                         });

}  // namespace long_sync_media_test
