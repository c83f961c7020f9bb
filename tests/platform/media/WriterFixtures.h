/*
 * Builds writer-test inputs through the media class table. make registers the classes and creates
 * an instance; jobVideoFormat and jobAudioFormat fill format objects with fixed job settings,
 * differing by codec and by AVI output. rawFrame and audioBlock produce timestamped I420 frames
 * and interleaved 16-bit tone blocks. probe turns one ffprobe run into a flat map keyed by stream
 * type. TmpfsMount provides a tiny filesystem for out-of-space tests when running as root.
 */
#pragma once

// Inputs for the writer and encoder tests: format objects as the job set-up builds them, and
// synthetic raw frames and audio blocks as a reader delivers them.

#include "platform/com/ClassTable.h"
#include "platform/media/components/MediaClasses.h"
#include "platform/media/formats/CQorvelAudioData.h"
#include "platform/media/formats/CQorvelUncompressedVideoFrame.h"
#include "platform/media/interfaces/FormatInterfaces.h"
#include "platform/media/interfaces/VideoFileInterfaces.h"
#include "platform/media/write/OutputContainer.h"
#include "tests/support/Process.h"

#include <sys/mount.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>

namespace writertest {

using com::ComPtr;
using namespace qorvel::media;

enum class Video { Xvid, DivX, H264, Wmv };
enum class Audio { None, Mp3, Aac, Amr, Wma };

// Returns an empty string for a value outside the enum, since the switch has no default.
inline const char* name(Video v)
{
    switch (v) {
        case Video::Xvid: return "xvid";
        case Video::DivX: return "divx";
        case Video::H264: return "h264";
        case Video::Wmv: return "wmv";
    }
    return "";
}

inline const char* name(Audio a)
{
    switch (a) {
        case Audio::None: return "none";
        case Audio::Mp3: return "mp3";
        case Audio::Aac: return "aac";
        case Audio::Amr: return "amr";
        case Audio::Wma: return "wma";
    }
    return "";
}

template <typename I>
ComPtr<I> make(REFCLSID clsid)
{
    registerMediaClasses();
    return com::createInstance<I>(clsid);
}

// The video format of a job, built as the codec dialogs and the job set-up build it for a new
// profile. fileType / qtType name the output (1 AVI, 3 WMV, 5 with a QTFileType).
inline ComPtr<IQorvelVideoFormat> jobVideoFormat(Video codec, int32_t fileType, int width, int height, double fps,
                                                 int32_t bitrate)
{
    ComPtr<IQorvelVideoFormat> f;
    // AVI output is the only thing that changes codec settings below. H.264 gets EncodingType 1,
    // no Apple compatibility and fourcc H264 in AVI; otherwise it gets 0, Apple compatible and
    // avc1. MPEG-4 gets XVID or FMP4 in AVI depending on the codec, otherwise mp4v.
    const bool avi = fileType == VideoFileType::Avi;
    switch (codec) {
        case Video::H264: {
            auto h = make<IQorvelH264VideoFormat>(CLSID_CQorvelH264VideoFormat);
            h->set_InternalCodecType(8);
            h->set_EncodingType(avi ? 1 : 0);
            h->set_NumPass(1);
            h->set_DesiredQuant(26);
            h->set_NumThreads(1);
            h->set_RefMax(1);
            h->set_MaxKeyInterval(250);
            h->set_MinKeyInterval(25);
            h->set_SceneCutThreshold(40);
            h->set_QPMax(51);
            h->set_QPMin(10);
            h->set_QPStep(4);
            h->set_DeblockingFilter(-1);
            h->set_Cabac(-1);
            h->set_Trellis(-1);
            h->set_ChromaME(-1);
            h->set_KeyframeBoost(40);
            h->set_BFrameReduction(30);
            h->set_CurveComp(60);
            h->set_BVOPWeightedBipredictional(-1);
            h->set_BVOPAdaptive(-1);
            h->set_DirectMode(1);
            h->set_PartitionDecision(4);
            h->set_MEMethod(1);
            h->set_MERange(16);
            h->set_BSub16x16(-1);
            h->set_PSub16x16(-1);
            h->set_I4x4(-1);
            h->set_I8x8(-1);
            h->set_LevelIDC(30);
            h->set_AppleCompatible(avi ? VARIANT_FALSE : VARIANT_TRUE);
            h->set_fccHandler(fourcc(avi ? "H264" : "avc1"));
            f = h;
            break;
        }
        case Video::Xvid:
        case Video::DivX: {
            auto m = make<IQorvelMPEG4VideoFormat>(CLSID_CQorvelMPEG4VideoFormat);
            // Xvid and DivX share the MPEG-4 format object; they differ only in InternalCodecType
            // and, in AVI, in the fourcc.
            const int32_t type = codec == Video::Xvid ? 1 : 262;
            m->set_InternalCodecType(type);
            m->set_MaxKeyInterval(300);
            m->set_BVOPMaxFrames(1);
            m->set_BVOPQuantRatio(150);
            m->set_BVOPQuantOffset(100);
            m->set_BVOPGlobalPacket(1);
            m->set_ProfileLevel(13);
            m->set_MotionSearchType(6);
            m->set_TrellisQuantization(1);
            m->set_VHQMode(2);
            m->set_VHQBMode(2);
            m->set_ChromaMotion(1);
            m->set_ZoneChromaOptimizerEnabled(0, 1);
            m->set_Plugin(1);
            m->set_fccHandler(avi ? fourcc(type == 1 ? "XVID" : "FMP4") : fourcc("mp4v"));
            f = m;
            break;
        }
        case Video::Wmv: {
            auto w = make<IQorvelWMVVideoFormat>(CLSID_CQorvelWMVVideoFormat);
            w->set_InternalCodecType(0);
            w->set_BufferWindow(3000);
            w->set_ColorSpace(int32_t(0x80000040u));
            w->set_KeyInterval(8);
            w->set_MaxBitrate(1000000);
            w->set_Quality(100);
            w->set_fccHandler(fourcc("WMV3"));
            f = w;
            break;
        }
    }
    // These shared settings go on whichever codec object the switch built. The aspect ratio is the
    // frame size itself, so 320x240 gives 320:240.
    f->set_Width(width);
    f->set_Height(height);
    f->set_FrameRate(fps);
    f->set_Bitrate(bitrate);
    f->set_AspectRatioX(width);
    f->set_AspectRatioY(height);
    return f;
}

inline ComPtr<IQorvelAudioFormat> jobAudioFormat(Audio codec)
{
    ComPtr<IQorvelAudioFormat> f;
    // These defaults apply to MP3, AAC and WMA; only AMR overrides them, with 12200 bit/s, 8000 Hz
    // and mono. Audio::None returns an empty pointer, which callers pass on as a null audio
    // format.
    int32_t bitrate = 128000, rate = 44100, channels = 2;
    switch (codec) {
        case Audio::None: return {};
        case Audio::Mp3: f = make<IQorvelAudioFormat>(CLSID_CQorvelMPEG3AudioFormat); break;
        case Audio::Aac: f = make<IQorvelAudioFormat>(CLSID_CQorvelMPEG4AudioFormat); break;
        case Audio::Amr:
            f = make<IQorvelAudioFormat>(CLSID_CQorvelAudioFormat);
            f->set_FormatTag(310);
            bitrate = 12200;
            rate = 8000;
            channels = 1;
            break;
        case Audio::Wma:
            f = make<IQorvelAudioFormat>(CLSID_CQorvelWMAAudioFormat);
            f->set_FormatTag(353);
            break;
    }
    f->set_Bitrate(bitrate);
    f->set_SampleRate(rate);
    f->set_Channels(channels);
    return f;
}

// Frame `index` of a clip at `fps` starting at `startMs`: a moving pattern, so encoders have
// motion to code.
inline ComPtr<IUnknown> rawFrame(int index, double fps, double startMs, int width = 640, int height = 360)
{
    // Only plane 0, the luma, is filled. Each row starts at y * stride because a row can be longer
    // than width. The value rises along the diagonal and shifts by 8 per frame, wrapping at 256:
    // pixel (10,20) of frame 3 is 10 + 20 + 24 = 54.
    auto frame = CQorvelUncompressedVideoFrame::allocate(ColorSpace::I420, width, height);
    uint8_t* luma = nullptr;
    int32_t stride = 0;
    frame->get_Plane(0, &luma);
    frame->get_Stride(0, &stride);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) luma[ptrdiff_t(y) * stride + x] = uint8_t((x + y + index * 8) & 0xFF);
    // Times are in milliseconds from startMs; for example, frame 5 at 25 fps starting at 0 is
    // stamped 200 ms and lasts 40 ms.
    frame->set_TimeStamp(startMs + index * 1000.0 / fps);
    frame->set_Duration(1000.0 / fps);
    return ComPtr<IUnknown>(frame->unknown());
}

// `ms` milliseconds of a 440 Hz tone from sample `first` on.
inline ComPtr<IUnknown> audioBlock(int64_t first, double ms, int rate = 44100, int channels = 2)
{
    // The sample count is rounded, so 40 ms at 44100 Hz gives 1764 samples. The block's timestamp
    // is sample first expressed in milliseconds.
    const int count = int(std::lround(ms * rate / 1000.0));
    auto block = CQorvelAudioData::create(rate, channels, count, first * 1000.0 / rate);
    // Samples are interleaved by channel, with every channel holding the same value, at an
    // amplitude of 8000 out of the 16-bit range. The phase comes from the absolute sample index
    // first + i, so consecutive blocks join without a jump.
    for (int i = 0; i < count; ++i)
        for (int c = 0; c < channels; ++c)
            block->samples()[i * channels + c] = int16_t(8000 * std::sin(2 * M_PI * 440.0 * double(first + i) / rate));
    return ComPtr<IUnknown>(block->unknown());
}

// What ffprobe says of a file in one run, frames counted by decoding: "video.codec_name",
// "audio.sample_rate", "video.nb_read_frames", "format.duration", "format.tags.major_brand"...
inline std::map<std::string, std::string> probe(const std::string& file)
{
    // -of flat prints one key=value line per entry, such as streams.stream.0.codec_name="h264",
    // and -count_frames decodes the file so that nb_read_frames is filled.
    auto r = testsupport::runProcess(
        "ffprobe", {"-v", "error", "-count_frames", "-show_entries",
                    "stream=codec_type,codec_name,codec_tag_string,width,height,sample_rate,channels,duration,"
                    "nb_read_frames:format=format_name,duration:format_tags=major_brand",
                    "-of", "flat", file});
    std::map<std::string, std::string> raw, out;
    std::istringstream lines(r.output);
    for (std::string line; std::getline(lines, line);) {
        auto eq = line.find('=');
        if (eq == std::string::npos) continue;
        std::string value = line.substr(eq + 1);
        // Strips the quotes that flat output puts around string values; lines without an '=' were
        // skipped above.
        if (value.size() >= 2 && value.front() == '"') value = value.substr(1, value.size() - 2);
        raw[line.substr(0, eq)] = value;
    }
    // Format keys are copied unchanged, while stream keys are renamed by their stream's
    // codec_type. 15 is the length of "streams.stream.", so streams.stream.0.codec_name yields
    // index 0 and, with codec_type video, becomes video.codec_name. Two streams of the same type
    // write to the same key, and the one whose raw key sorts later in the map wins.
    for (const auto& [key, value] : raw) {
        if (key.rfind("format.", 0) == 0) out[key] = value;
        // streams.stream.N.entry -> <codec_type>.entry
        if (key.rfind("streams.stream.", 0) != 0) continue;
        auto dot = key.find('.', 15);
        const std::string index = key.substr(15, dot - 15);
        out[raw["streams.stream." + index + ".codec_type"] + key.substr(dot)] = value;
    }
    return out;
}

// A small filesystem of its own, mounted for the test (root only).
class TmpfsMount {
public:
    explicit TmpfsMount(const std::filesystem::path& where) : where_(where)
    {
        std::filesystem::create_directories(where_);
        // Mounting is attempted only when running as root. Without root, or if the mount fails,
        // mounted_ stays false and the directory is left as an ordinary one, which lets a test
        // skip. The 256k size is what makes the disk fill quickly.
        mounted_ = ::geteuid() == 0 && ::mount("tmpfs", where_.c_str(), "tmpfs", 0, "size=256k") == 0;
    }
    ~TmpfsMount()
    {
        // Unmounts only what it mounted; MNT_DETACH detaches lazily, so the unmount goes ahead
        // even while the mount is still in use.
        if (mounted_) ::umount2(where_.c_str(), MNT_DETACH);
    }
    bool mounted() const { return mounted_; }

private:
    std::filesystem::path where_;
    bool mounted_ = false;
};

}  // namespace writertest
