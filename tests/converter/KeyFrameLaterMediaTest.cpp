// Sources kept from a recording's middle start between key frames: they convert on one thread
// and through the parallel pipeline, every picture that decodes from their first key frame on
// in its place, none left out, and the sound beside them whole.
#include "tests/support/MidStreamFixtures.h"
#include "tests/support/PictureCompare.h"
#include "tests/support/Process.h"
#include "tests/support/TempDir.h"
#include "tests/support/ToneHoles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

namespace key_frame_later_media_test {

namespace fs = std::filesystem;
namespace ts = testsupport;

ts::ProcessResult convert(const fs::path& source, const fs::path& dir, bool oneThread)
{
    std::vector<std::string> args = {
        "--source", source.string(), "--dest", (dir / "out.mp4").string(), "--container", "mp4", "--size",
        "160x120",  "--vbitrate",    "300"};
    if (!oneThread) {
        fs::create_directory(dir / "temp");
        args.insert(args.end(), {"--threads", "2", "--temp", (dir / "temp").string() + "/"});
    }
    return ts::runProcess(ts::builtProgram("qcconv"), args);
}

// How the output's pictures match the source's, the output running `lead` pictures ahead: the
// source's first picture shows over the sound that leads it, its last stays while the sound
// goes on.
struct Alignment {
    int lead = 0;
    double worstPsnr = 0.0;
    size_t worstAt = 0;  // the output's picture
};

Alignment align(const ts::DecodedPictures& source, const ts::DecodedPictures& output)
{
    Alignment best;
    const int sourceCount = int(source.pictures.size());
    for (int lead = 0; lead <= 100 && lead < int(output.pictures.size()); ++lead) {
        Alignment a{lead, ts::kIdenticalPsnr, 0};
        for (size_t i = 0; i < output.pictures.size() && a.worstPsnr > best.worstPsnr; ++i) {
            const int shown = std::clamp(int(i) - lead, 0, sourceCount - 1);
            const double psnr = ts::psnr(output.pictures[i], source.pictures[size_t(shown)]);
            if (psnr < a.worstPsnr) a = {lead, psnr, i};
        }
        if (a.worstPsnr > best.worstPsnr) best = a;
    }
    return best;
}

struct Case {
    const char* name;
    std::string bytes;
    const char* extension;
    bool steadyTone;  // a tone throughout, which must come out whole
};

TEST(KeyFrameLater, AFileKeptFromARecordingsMiddleConvertsFromItsFirstKeyFrame)
{
    ts::TempDir made;
    const std::string mp4 = ts::readFile(ts::fragmentedMp4ToKeep());
    const std::vector<Case> cases = {
        {"fragmented MP4 from 41 s, a second before a key frame", ts::mp4FromFragment(mp4, 41.0), "mp4", true},
        {"Matroska from its first cluster after 12 s that starts between key frames",
         ts::matroskaFromCluster(ts::readFile(ts::pipedMatroskaToKeep(false)), 12.0), "mkv", false},
        {"Matroska of 1 s clusters from 9 s", ts::matroskaFromCluster(ts::readFile(ts::pipedMatroskaToKeep(true)), 9.0),
         "mkv", false},
    };
    for (size_t c = 0; c < cases.size(); ++c) {
        const fs::path source = made / ("kept" + std::to_string(c) + "." + cases[c].extension);
        ts::writeFile(source, cases[c].bytes);
        const ts::DecodedPictures pictures = ts::decodePictures(source.string());
        ASSERT_GT(pictures.times.size(), 100u);
        for (bool oneThread : {true, false}) {
            SCOPED_TRACE(std::string(cases[c].name) + (oneThread ? ", one thread" : ", parallel"));
            ts::TempDir dir;
            const auto run = convert(source, dir.path(), oneThread);
            ASSERT_EQ(run.exitCode, 0) << run.output << run.errors;
            const std::string out = (dir / "out.mp4").string();
            const ts::DecodedPictures shown = ts::decodePictures(out);
            const Alignment a = align(pictures, shown);
            EXPECT_GE(a.worstPsnr, 28.0) << "picture " << a.worstAt << " of the output, " << a.lead
                                         << " pictures ahead of the source's";
            // Every picture of the source, the last one too, is in the output.
            EXPECT_GE(shown.pictures.size(), pictures.pictures.size() + size_t(a.lead));
            if (cases[c].steadyTone) {
                const ts::ToneCourse tone = ts::toneCourse(out);
                EXPECT_TRUE(tone.holes.empty()) << tone.holes.size() << " holes, the first at " << tone.holes[0].at;
            }
        }
    }
}

}  // namespace key_frame_later_media_test
