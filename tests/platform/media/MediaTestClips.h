/*
 * `clip` fills a ClipSpec with a container, codecs, 4 seconds and extra encoder arguments.
 * `containerCases` pairs one such spec per container with the file type expected for it.
 * `newVideoFile` and `openFile` create the video file component and open a path with it.
 * `readFrame` reads one video frame and returns its time stamp and duration.
 */
#pragma once

// Generated clips in every container the reader must open, and small helpers over the video
// file component for the media tests.

#include "platform/com/ClassTable.h"
#include "platform/media/components/MediaClasses.h"
#include "platform/media/interfaces/FrameInterfaces.h"
#include "platform/media/interfaces/VideoFileInterfaces.h"
#include "tests/support/MediaFixtures.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace mediatest {

struct ContainerCase {
    const char* name;
    int32_t fileType;
    testsupport::ClipSpec spec;
};

inline testsupport::ClipSpec clip(const char* container, const char* video, const char* audio,
                                  std::vector<std::string> extra = {})
{
    testsupport::ClipSpec spec;
    spec.container = container;
    spec.videoCodec = video;
    spec.audioCodec = audio;
    // 4 s is the length every clip shares; frame rate and tone are left to ClipSpec's defaults.
    spec.seconds = 4.0;
    spec.extraArgs = std::move(extra);
    return spec;
}

// One clip per source container, 4 s of 25 frames per second with a tone.
inline std::vector<ContainerCase> containerCases()
{
    using namespace qorvel::media;
    // In the extra arguments, "-g" sets the keyframe interval, "-bf" the number of B-frames, "-ar"
    // the audio sample rate, "-s" the frame size and "-f" the output format. This gives the reader
    // reordered frames and recorder files under unusual extensions.
    std::vector<ContainerCase> cases = {
        {"mp4", VideoFileType::QuickTime, clip("mp4", "mpeg4", "aac", {"-g", "12", "-bf", "2"})},
        {"mov", VideoFileType::QuickTime, clip("mov", "libx264", "aac", {"-g", "25", "-bf", "3"})},
        {"avi", VideoFileType::Avi, clip("avi", "mpeg4", "libmp3lame", {"-g", "12"})},
        {"mpg", VideoFileType::Mpeg, clip("mpg", "mpeg2video", "mp2", {"-g", "12", "-bf", "2"})},
        {"ts", VideoFileType::Mpeg, clip("ts", "mpeg2video", "mp2", {"-g", "12", "-bf", "2"})},
        {"vob", VideoFileType::Mpeg, clip("vob", "mpeg2video", "ac3", {"-g", "12", "-bf", "2", "-ar", "48000"})},
        {"wmv", VideoFileType::WindowsMedia, clip("wmv", "wmv2", "wmav2")},
        {"flv", VideoFileType::Flash, clip("flv", "flv", "libmp3lame", {"-ar", "44100"})},
        {"mkv", VideoFileType::Matroska, clip("mkv", "libx264", "aac", {"-bf", "3"})},
        {"3gp", VideoFileType::QuickTime, clip("3gp", "mpeg4", "libopencore_amrnb", {"-ar", "8000", "-s", "176x144"})},
        {"rm", VideoFileType::SingleThreadOnly, clip("rm", "rv10", "ac3")},
        {"3g2", VideoFileType::QuickTime, clip("3g2", "mpeg4", "aac", {"-s", "176x144"})},
        {"mpeg-1", VideoFileType::Mpeg, clip("mpeg", "mpeg1video", "mp2", {"-g", "12"})},
        // Recorder files under their own extensions: a DVD-VR program stream, Media Center ASF.
        {"vro", VideoFileType::Mpeg, clip("vro", "mpeg2video", "ac3", {"-ar", "48000", "-f", "vob"})},
        {"dvr-ms", VideoFileType::WindowsMedia, clip("dvr-ms", "wmv2", "wmav2", {"-f", "asf"})},
    };
    // DV is added on its own because it needs a fixed 720x576 frame and two channels set on the
    // spec.
    testsupport::ClipSpec dv = clip("dv", "dvvideo", "pcm_s16le", {"-ar", "48000"});
    dv.width = 720;
    dv.height = 576;
    dv.channels = 2;
    cases.push_back({"dv", VideoFileType::DigitalVideo, dv});
    for (auto& c : cases)
        if (std::string(c.name) == "3gp") c.spec.channels = 1;  // AMR narrowband is mono only
    return cases;
}

inline com::ComPtr<IVideoFile3> newVideoFile()
{
    qorvel::media::registerMediaClasses();
    return com::createInstance<IVideoFile3>(qorvel::media::CLSID_CVideoFile3);
}

inline com::ComPtr<IVideoFile3> openFile(const std::string& path)
{
    auto file = newVideoFile();
    // A failed open is recorded against the path but returns null, so callers can ASSERT on it.
    HRESULT hr = file->OpenFile(AnsiToBstr(path));
    EXPECT_EQ(hr, S_OK) << path;
    return SUCCEEDED(hr) ? file : nullptr;
}

struct FrameTimes {
    double timeStamp = -1;
    double duration = 0;
};

// The next video frame's times; timeStamp -1 at the end.
inline FrameTimes readFrame(IVideoFile3* file)
{
    com::ComPtr<IUnknown> unknown;
    EXPECT_EQ(file->ReadVideo(unknown.put()), S_OK);
    FrameTimes times;
    // If ReadVideo gives no frame, or one without this interface, the times stay at timeStamp -1,
    // which callers take as the end.
    if (auto frame = unknown.as<IDiravuRarazData>()) {
        frame->get_TimeStamp(&times.timeStamp);
        frame->get_Duration(&times.duration);
    }
    return times;
}

}  // namespace mediatest
