// A recording kept from its middle tells its pictures' format only with its first key frame,
// which can lie beyond FFmpeg's first look at the file. The reader follows the video that far,
// and no further: a stream that never decodes is judged to hold no video within that bound, and
// an ordinary file's opening reads no more than before.
#include "tests/platform/media/MediaTestClips.h"

#include "platform/media/interfaces/FormatInterfaces.h"
#include "platform/media/read/KeyFrameFormat.h"
#include "tests/support/Process.h"
#include "tests/support/Programmes.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

using namespace qorvel::media;
using namespace mediatest;

namespace {

namespace fs = std::filesystem;
namespace ts = testsupport;

struct Opened {
    int64_t bytes = 0;
    int32_t videoTracks = 0;
    int32_t audioTracks = 0;
    int32_t width = 0;
    int32_t height = 0;
};

Opened open(const fs::path& file)
{
    Opened o;
    const int64_t before = ts::bytesReadByProcess();
    auto video = openFile(file.string());
    o.bytes = ts::bytesReadByProcess() - before;
    if (!video) return o;
    video->get_videoTracksCount(&o.videoTracks);
    video->get_audioTracksCount(&o.audioTracks);
    com::ComPtr<IUnknown> unknown;
    if (o.videoTracks > 0 && video->get_videoFormat(unknown.put()) == S_OK)
        if (auto format = unknown.as<IQorvelVideoFormat>()) {
            format->get_Width(&o.width);
            format->get_Height(&o.height);
        }
    return o;
}

// Where the file's first video key frame lies, in bytes.
int64_t firstKeyFrameByte(const fs::path& file)
{
    const auto r = ts::runProcess("ffprobe", {"-v", "quiet", "-select_streams", "v:0", "-show_entries",
                                              "packet=pos,flags", "-of", "csv=p=0", file.string()});
    const size_t key = r.output.find(",K");
    if (key == std::string::npos) return -1;
    const size_t line = r.output.rfind('\n', key);
    return std::stoll(r.output.substr(line == std::string::npos ? 0 : line + 1));
}

// The opening reads what it reads of the recording the file was kept from, whose pictures start
// with a key frame, and the bytes before the first key frame about once more: following them, and
// finding the sound's start before the first picture.
TEST(FarKeyFrame, TheVideoIsFoundWhereItsFirstKeyFrameTellsItsFormat)
{
    for (const ts::KeptRecording& r : ts::farKeyFrameRecordings()) {
        SCOPED_TRACE(r.name);
        const int64_t key = firstKeyFrameByte(r.kept);
        const Opened kept = open(r.kept);
        EXPECT_EQ(kept.videoTracks, 1);
        EXPECT_EQ(kept.audioTracks, 1);
        EXPECT_EQ(kept.width, 640);
        EXPECT_EQ(kept.height, 360);
        const Opened whole = open(r.whole);
        EXPECT_LT(kept.bytes - whole.bytes, key * 5 / 2)
            << "read " << kept.bytes << " against " << whole.bytes << " for a key frame at " << key;
    }
}

// A stream of pictures that never decode (its key frames and parameter sets taken out) is
// judged to hold no video after the bound, not after the whole file: its opening reads no more
// than the same recording's with decodable pictures and the bound's bytes. One of sound alone
// is judged as ever.
TEST(FarKeyFrame, AVideoThatNeverDecodesIsJudgedWithinTheBound)
{
    auto recording = [](const std::string& name, std::vector<std::string> more) {
        std::vector<std::string> output = {"-c:v", "libx264", "-preset", "ultrafast", "-b:v", "4M", "-g", "50"};
        output.insert(output.end(), more.begin(), more.end());
        return ts::programme(name, "640x360", 40, output, false, 20);
    };
    const fs::path decodable = recording("decodable.ts", {"-c:a", "aac", "-f", "mpegts"});
    const fs::path undecodable =
        recording("undecodable.ts", {"-bsf:v", "filter_units=remove_types=5|7|8", "-c:a", "aac", "-f", "mpegts"});
    const Opened refused = open(undecodable);
    EXPECT_EQ(refused.videoTracks, 0);
    EXPECT_EQ(refused.audioTracks, 1);
    const int64_t boundBytes = int64_t(double(fs::file_size(undecodable)) * kKeyFrameSearchMs / 40000.0);
    EXPECT_LT(refused.bytes, open(decodable).bytes + boundBytes + (int64_t(1) << 20)) << "read " << refused.bytes;
    EXPECT_LT(refused.bytes, int64_t(fs::file_size(undecodable)) * 3 / 2);

    const Opened soundOnly =
        open(ts::programme("sound-only.ts", "320x240", 40, {"-vn", "-c:a", "mp2", "-f", "mpegts"}));
    EXPECT_EQ(soundOnly.videoTracks, 0);
    EXPECT_EQ(soundOnly.audioTracks, 1);
}

}  // namespace
