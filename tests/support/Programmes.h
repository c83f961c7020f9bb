#pragma once

// Recordings of a programme whose pictures and sound can be checked against each other after a
// conversion: a white flash and a 1 kHz beep together every 2 s over a 440 Hz tone, and files
// kept from such a recording's middle.

#include <filesystem>
#include <string>
#include <vector>

namespace testsupport {

// The programme, `seconds` long at 25 pictures a second, written by `output` (codecs and
// container) to a file or, `piped`, to a pipe, as a live recorder writes it; `grain` adds noise
// of that strength to every picture, as a camera's sensor does, so that a rate is spent. Made
// once per build.
std::filesystem::path programme(const std::string& name, const std::string& size, int seconds,
                                const std::vector<std::string>& output, bool piped = false, int grain = 0);

// A transport stream kept from a recording's middle: from the video packet `packetsAfter`
// packets after the recording's first key frame on, as a recorder that joins late keeps it.
// Made once per build, in the build's media folder.
std::filesystem::path keptAfterFirstKeyFrame(const std::filesystem::path& whole, int packetsAfter);

// Transport streams kept from a recording's middle whose first key frame lies beyond FFmpeg's
// first look at a file (5 MB and 5 to 7 s): 2 s groups of pictures at a broadcast's 30 Mbit/s,
// H.264 and MPEG-2, and a recorder's 250-picture group of H.264 at 3 Mbit/s, kept 9 s before
// its second key frame.
struct KeptRecording {
    const char* name;
    std::filesystem::path whole;  // the recording it was kept from
    std::filesystem::path kept;
};
std::vector<KeptRecording> farKeyFrameRecordings();

// A recording whose sound starts seconds before its first decodable picture: 20 s of numbered
// 320x240 pictures at 25 a second in H.264 groups of 250 under a 440 Hz tone, as a transport
// stream kept from the video packet 125 after its first key frame (no key frame, about 5 s in):
// about 5 s of sound alone before its second key frame. Made once per build.
std::filesystem::path soundLedRecording();
// The like as a live recorder's Matroska (written to a pipe, in clusters of 1 s) kept from its
// first Cluster from 1 s on: 12 s at 30 pictures a second in groups of 5 s, about 4 s of sound
// alone. Made once per build.
std::filesystem::path soundLedMatroska();

// HEVC in open groups of 50 pictures with MP2, in an MPEG-1 program stream as ffmpeg writes it:
// 8 s of the programme at 320x240, whose PES packets hold several pictures, stamped with the first
// that starts in them or not at all. FFmpeg's parser gives a packet's time to the picture before
// the one it names when that one's start code begins in the packet before; the file has such a
// picture after its second key picture (and before its last second). Where one falls depends on
// the encoder's bytes: the file is made with the first of several packet sizes that gives one.
// Made once per build; throws std::runtime_error when no packet size does.
std::filesystem::path hevcProgramStreamStampedAhead();

}  // namespace testsupport
