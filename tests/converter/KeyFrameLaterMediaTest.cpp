// Sources kept from a recording's middle start between key frames: they convert on one thread
// and through the parallel pipeline, every picture that decodes from their first key frame on
// in its place, none left out, and the sound beside them whole.
#include "tests/support/FlashAndBeep.h"
#include "tests/support/MediaFixtures.h"
#include "tests/support/MidStreamFixtures.h"
#include "tests/support/PictureCompare.h"
#include "tests/support/Process.h"
#include "tests/support/TempDir.h"
#include "tests/support/ToneHoles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

namespace {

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

// 60 s in fragments of 1 s, a key frame every 2 s, under a steady tone.
fs::path fragmentedMp4()
{
    const fs::path target = ts::testMediaDir() / "midstream-fragmented-60s.mp4";
    // The words of ffmpeg's command, none with a space in it.
    std::istringstream line(
        "-f lavfi -i testsrc2=s=320x240:r=25:d=60 -f lavfi -i sine=f=440:r=48000:d=60 -c:v libx264 "
        "-preset ultrafast -g 50 -c:a aac -movflags empty_moov+default_base_moof "
        "-frag_duration 1000000");
    ts::makeOnce(target, {std::istream_iterator<std::string>(line), std::istream_iterator<std::string>()});
    return target;
}

// 30 s, dimmed, with a flash and a beep together every 2 s, written to a pipe as a live recorder writes
// it: no index, clusters of the muxer's choice or of 1 s.
fs::path pipedMatroska(bool secondClusters)
{
    const fs::path target = ts::testMediaDir() / (secondClusters ? "midstream-dim-flash-beep-30s-1s-clusters.mkv"
                                                                 : "midstream-dim-flash-beep-30s.mkv");
    std::vector<std::string> args = ts::flashAndBeepInputs("testsrc2=s=320x240:r=25,lutyuv=y=val*0.3", 48000);
    args.insert(args.end(), {"-t", "30", "-c:v", "libx264", "-preset", "ultrafast", "-g", "50", "-c:a", "aac"});
    if (secondClusters) args.insert(args.end(), {"-cluster_time_limit", "1000"});
    args.insert(args.end(), {"-f", "matroska"});
    ts::makeOnceThroughPipe(target, args);
    return target;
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
    const std::string mp4 = ts::readFile(fragmentedMp4());
    const std::vector<Case> cases = {
        {"fragmented MP4 from 41 s, a second before a key frame", ts::mp4FromFragment(mp4, 41.0), "mp4", true},
        {"Matroska from its first cluster after 12 s that starts between key frames",
         ts::matroskaFromCluster(ts::readFile(pipedMatroska(false)), 12.0), "mkv", false},
        {"Matroska of 1 s clusters from 9 s", ts::matroskaFromCluster(ts::readFile(pipedMatroska(true)), 9.0), "mkv",
         false},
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

}  // namespace
