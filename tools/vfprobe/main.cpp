// vfprobe: opens a media file through the video file component as the converter does and
// prints what it finds; with --read, the time stamps of the frames read after the seek.

#include "platform/com/ClassTable.h"
#include "platform/media/components/MediaClasses.h"
#include "platform/media/interfaces/FormatInterfaces.h"
#include "platform/media/interfaces/FrameInterfaces.h"
#include "platform/media/interfaces/VideoFileInterfaces.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

using namespace qorvel::media;
using com::ComPtr;

namespace {

// Opens one media path through the video file component and prints its type, whether it can seek,
// and each video and audio track's duration and format, plus the region and the titles for a DVD.
// The track printers walk the tracks by setting the component's current track, so each one saves
// the current track first and restores it at the end. After the listing, the requested track and
// then the seek are applied, frames are optionally read and timed, and the file is closed. Exit
// code 2 means bad arguments, 1 means a failure with the component, opening, track, seek or
// reading, and 0 means success.
struct Options {
    std::string file;
    // -1 keeps the track the component chose, because main calls set_videoTrackNumber only for
    // values of 0 or more.
    int track = -1;
    // A negative value means no seek, because main seeks only when the value is 0 or more.
    double seekMs = -1;
    // Zero or less skips reading altogether.
    long read = 0;
    bool summary = false;
    bool io = false;
    bool twice = false;
};

int usage()
{
    std::fprintf(stderr,
                 "usage: vfprobe FILE [--track N] [--seek MS] [--read N] [--summary] [--io] [--twice]\n"
                 "  FILE        a media file, or a DVD folder or its IFO file\n"
                 "  --track N   read video track N (default: the first)\n"
                 "  --seek MS   position before reading\n"
                 "  --read N    read N frames and print their time stamps and durations\n"
                 "  --summary   with --read, print only the count and the speed\n"
                 "  --io        print the bytes the opening read and how long it took\n"
                 "  --twice     open the file once more first, as a conversion after the window does\n");
    // main returns this as the exit code, so bad arguments exit with 2.
    return 2;
}

bool parse(int argc, char** argv, Options& options)
{
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        // Consumes the next argument by advancing i, so the loop does not treat the value as an
        // option; it returns null when the option is the last argument.
        auto value = [&](const char* name) -> const char* {
            if (i + 1 >= argc) {
                std::fprintf(stderr, "vfprobe: %s needs a value\n", name);
                return nullptr;
            }
            return argv[++i];
        };
        if (arg == "--track") {
            const char* v = value("--track");
            if (!v) return false;
            // atoi turns text that is not a number into 0, so "--track x" selects track 0.
            options.track = std::atoi(v);
        } else if (arg == "--seek") {
            const char* v = value("--seek");
            if (!v) return false;
            options.seekMs = std::atof(v);
        } else if (arg == "--read") {
            const char* v = value("--read");
            if (!v) return false;
            options.read = std::atol(v);
        } else if (arg == "--summary") {
            options.summary = true;
        } else if (arg == "--io") {
            options.io = true;
        } else if (arg == "--twice") {
            options.twice = true;
        } else if (!arg.empty() && arg[0] == '-') {
            std::fprintf(stderr, "vfprobe: unknown option %s\n", arg.c_str());
            return false;
        } else if (options.file.empty()) {
            options.file = arg;
        } else {
            return false;
        }
    }
    // With no path, parsing fails and the usage is printed.
    return !options.file.empty();
}

const char* typeName(int32_t type)
{
    switch (type) {
        case VideoFileType::Avi: return "AVI";
        case VideoFileType::Mpeg: return "MPEG";
        case VideoFileType::WindowsMedia: return "Windows Media";
        case VideoFileType::SingleThreadOnly: return "single-thread only";
        case VideoFileType::QuickTime: return "QuickTime family";
        case VideoFileType::Matroska: return "Matroska";
        case VideoFileType::Flash: return "Flash video";
        case VideoFileType::DigitalVideo: return "DV";
        case VideoFileType::Dvd: return "DVD";
        default: return "other";
    }
}

// Takes the least significant byte first, so 0x34333231 gives "1234"; bytes outside printable
// ASCII show as '.', so 0 gives "....".
std::string fourcc(uint32_t value)
{
    std::string text;
    for (int i = 0; i < 4; ++i) {
        char c = char((value >> (8 * i)) & 0xFF);
        text += (c >= 32 && c < 127) ? c : '.';
    }
    return text;
}

// A rate of 0 is one the source does not tell.
std::string rateText(int32_t bitsPerSecond)
{
    // Negative rates are reported as unknown too.
    return bitsPerSecond > 0 ? std::to_string(bitsPerSecond) + " bit/s" : "bit rate unknown";
}

void printVideoTracks(IVideoFile3* file)
{
    int32_t count = 0, current = -1;
    file->get_videoTracksCount(&count);
    file->get_videoTrackNumber(&current);
    // With a count of 0, no lines are printed and only the restore at the end runs.
    for (int32_t t = 0; t < count; ++t) {
        file->set_videoTrackNumber(t);
        double duration = 0;
        file->get_videoDuration(&duration);
        ComPtr<IUnknown> unknown;
        file->get_videoFormat(unknown.put());
        auto format = unknown.as<IQorvelVideoFormat>();
        int32_t w = 0, h = 0, bitrate = 0, ax = 0, ay = 0;
        double fps = 0;
        uint32_t fcc = 0;
        com::Bstr codec;
        // When the format does not expose IQorvelVideoFormat, every field prints as 0 and the
        // codec name prints as empty.
        if (format) {
            format->get_Width(&w);
            format->get_Height(&h);
            format->get_FrameRate(&fps);
            format->get_Bitrate(&bitrate);
            format->get_AspectRatioX(&ax);
            format->get_AspectRatioY(&ay);
            format->get_fccHandler(&fcc);
            format->get_CodecName(&codec);
        }
        std::printf("video %d: %.3f ms, %s [%s], %dx%d (display %dx%d), %.3f fps, %s\n", t, duration,
                    BstrToAnsi(codec).c_str(), fourcc(fcc).c_str(), w, h, ax, ay, fps, rateText(bitrate).c_str());
    }
    // Restores the earlier track so that a later --track, seek or read starts from the component's
    // own choice.
    file->set_videoTrackNumber(current);
}

void printAudioTracks(IVideoFile3* file)
{
    int32_t count = 0, current = -1;
    file->get_audioTracksCount(&count);
    file->get_audioTrackNumber(&current);
    for (int32_t t = 0; t < count; ++t) {
        file->set_audioTrackNumber(t);
        double duration = 0;
        file->get_audioDuration(&duration);
        ComPtr<IUnknown> unknown;
        file->get_audioFormat(unknown.put());
        auto format = unknown.as<IQorvelAudioFormat>();
        int32_t rate = 0, channels = 0, bitrate = 0, tag = 0;
        uint32_t mask = 0;
        com::Bstr codec;
        if (format) {
            format->get_SampleRate(&rate);
            format->get_Channels(&channels);
            format->get_Bitrate(&bitrate);
            format->get_FormatTag(&tag);
            format->get_ChannelsMask(&mask);
            format->get_CodecName(&codec);
        }
        std::printf("audio %d: %.3f ms, %s (tag %d), %d Hz, %d channels (mask 0x%X), %s\n", t, duration,
                    BstrToAnsi(codec).c_str(), tag, rate, channels, mask, rateText(bitrate).c_str());
    }
    file->set_audioTrackNumber(current);
}

std::string language(int32_t code)
{
    // Codes of zero or below print as "--"; otherwise the two bytes are taken high byte first, so
    // 0x656E gives "en".
    if (code <= 0) return "--";
    return {char((code >> 8) & 0xFF), char(code & 0xFF)};
}

// A set bit in the mask bars a region; the allowed ones are listed.
void printRegion(IVideoFile3* file)
{
    ComPtr<IUnknown> inner;
    file->GetInternalInterface(inner.put());
    auto dvd = inner.as<IDVDFile3>();
    int32_t mask = 0;
    // Returns silently when the inner interface is not a DVD or the mask cannot be read.
    if (!dvd || FAILED(dvd->get_DVDRegionMask(&mask))) return;
    std::string allowed;
    for (int r = 1; r <= 8; ++r)
        if (!(mask & (1 << (r - 1)))) allowed += (allowed.empty() ? "" : " ") + std::to_string(r);
    std::printf("region mask: 0x%02X (plays in regions: %s)\n", unsigned(mask),
                allowed.empty() ? "none" : allowed.c_str());
}

// Each title with its duration and the languages of its audio and subpicture streams.
void printDvdTitles(IVideoFile3* file)
{
    ComPtr<IUnknown> inner;
    file->GetInternalInterface(inner.put());
    auto dvd = inner.as<IDVDFile3>();
    com::Variant durations;
    // The duration list is indexed by title number; a missing or short list makes the duration 0
    // ms.
    file->GetAdditionalParam(u"TitlesDuration", &durations);
    int32_t count = 0, current = -1, audio = -1, subpicture = -1;
    file->get_videoTracksCount(&count);
    file->get_videoTrackNumber(&current);
    file->get_audioTrackNumber(&audio);
    dvd->get_dataTrackNumber(&subpicture);
    // Titles are numbered from 1 to count-1, so video track 0 is never printed as a title.
    for (int32_t title = 1; title < count; ++title) {
        file->set_videoTrackNumber(title);
        const std::vector<double>* all = durations.doubles();
        double ms = all && size_t(title) < all->size() ? (*all)[size_t(title)] : 0;
        char head[64];
        std::snprintf(head, sizeof head, "title %d: %.3f ms, audio:", title, ms);
        std::string line = head;
        int32_t tracks = 0, streams = 0, code = 0;
        file->get_audioTracksCount(&tracks);
        for (int32_t t = 0; t < tracks; ++t) {
            // The audio track must be selected before its language code can be read for the
            // current title.
            file->set_audioTrackNumber(t);
            dvd->get_audioLanguageCode(&code);
            line += " " + language(code);
        }
        line += ", subpictures:";
        dvd->get_dataTracksCount(&streams);
        // Subpicture streams are walked through the data track number, which is saved earlier and
        // restored at the end.
        for (int32_t t = 0; t < streams; ++t) {
            dvd->set_dataTrackNumber(t);
            dvd->get_subpictureLanguageCode(&code);
            line += " " + language(code);
        }
        // " none" is added only when the title has no subpicture streams.
        std::printf("%s%s\n", line.c_str(), streams == 0 ? " none" : "");
    }
    // All three selections are put back so that the later track choice and reading are not
    // affected by the listing.
    file->set_videoTrackNumber(current);
    file->set_audioTrackNumber(audio);
    dvd->set_dataTrackNumber(subpicture);
}

int readFrames(IVideoFile3* file, const Options& options)
{
    file->set_audioTrackNumber(-1);
    // The clock covers the ReadVideo calls and the printing, but not the audio change above.
    auto start = std::chrono::steady_clock::now();
    long frames = 0;
    for (; frames < options.read; ++frames) {
        ComPtr<IUnknown> unknown;
        HRESULT hr = file->ReadVideo(unknown.put());
        if (FAILED(hr)) {
            std::fprintf(stderr, "vfprobe: ReadVideo failed: 0x%08X\n", unsigned(hr));
            return 1;
        }
        // A successful call that returns no frame ends reading early, so the count is the number
        // of frames actually delivered.
        if (!unknown) break;
        // In summary mode the frame's interface is never queried, so only the reading is timed.
        if (options.summary) continue;
        auto frame = unknown.as<IQorvelUncompressedVideoFrame>();
        double ts = 0, duration = 0;
        int32_t w = 0, h = 0;
        frame->get_TimeStamp(&ts);
        frame->get_Duration(&duration);
        frame->get_Width(&w);
        frame->get_Height(&h);
        std::printf("frame %ld: %.3f ms +%.3f ms %dx%d\n", frames, ts, duration, w, h);
    }
    double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    // A zero elapsed time prints a rate of 0.0 rather than dividing by zero.
    std::printf("read %ld frames in %.3f s (%.1f frames/s)\n", frames, seconds, seconds > 0 ? frames / seconds : 0.0);
    return 0;
}

// Bytes this process has read through system calls, cached or not.
long long bytesRead()
{
    // rchar counts bytes from read-like system calls, page cache hits included; when the proc
    // entry cannot be read or has no rchar line, the result is -1.
    std::ifstream io("/proc/self/io");
    std::string key;
    long long value = 0;
    while (io >> key >> value)
        if (key == "rchar:") return value;
    return -1;
}

HRESULT openTimed(IVideoFile3* file, const Options& options, const char* which)
{
    const long long before = bytesRead();
    const auto start = std::chrono::steady_clock::now();
    HRESULT hr = file->OpenFile(AnsiToBstr(options.file));
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    // `which` labels the line "first", "second" or "the", so the two openings made with --twice
    // can be compared.
    if (options.io) std::printf("%s opening: %lld bytes read in %.3f s\n", which, bytesRead() - before, seconds);
    return hr;
}

}  // namespace

int main(int argc, char** argv)
{
    Options options;
    if (!parse(argc, argv, options)) return usage();
    // Classes must be registered before createInstance can find the component.
    registerMediaClasses();
    auto file = com::createInstance<IVideoFile3>(CLSID_CVideoFile3);
    if (!file) {
        std::fprintf(stderr, "vfprobe: the video file component is missing\n");
        return 1;
    }
    if (options.twice) {
        auto first = com::createInstance<IVideoFile3>(CLSID_CVideoFile3);
        // The first instance is closed only when it opened; a failure there is ignored, and the
        // second opening goes ahead.
        if (first && SUCCEEDED(openTimed(first.get(), options, "first"))) first->CloseFile();
    }
    HRESULT hr = openTimed(file.get(), options, options.twice ? "second" : "the");
    if (FAILED(hr)) {
        std::fprintf(stderr, "vfprobe: cannot open %s: 0x%08X\n", options.file.c_str(), unsigned(hr));
        printRegion(file.get());  // a DVD that will not open still tells its region
        return 1;
    }
    int32_t type = 0;
    VARIANT_BOOL seekable = VARIANT_FALSE;
    file->get_VideoFileType(&type);
    file->get_SeekEnabled(&seekable);
    std::printf("file: %s\ntype: %d (%s)\nseekable: %s\n", options.file.c_str(), type, typeName(type),
                seekable ? "yes" : "no");
    printVideoTracks(file.get());
    printAudioTracks(file.get());
    // The region and titles are printed only for the DVD type, because printDvdTitles uses the DVD
    // interface directly.
    if (type == VideoFileType::Dvd) {
        printRegion(file.get());
        printDvdTitles(file.get());
    }

    // The track is applied after the listing, because the listing restores the earlier selection.
    if (options.track >= 0 && FAILED(hr = file->set_videoTrackNumber(options.track))) {
        std::fprintf(stderr, "vfprobe: no video track %d\n", options.track);
        return 1;
    }
    // A failure here or at the track choice returns 1 without calling CloseFile.
    if (options.seekMs >= 0 && FAILED(hr = file->Seek(options.seekMs))) {
        std::fprintf(stderr, "vfprobe: seek to %.3f ms failed: 0x%08X\n", options.seekMs, unsigned(hr));
        return 1;
    }
    // When reading is not asked for, the result is 0.
    int rc = options.read > 0 ? readFrames(file.get(), options) : 0;
    file->CloseFile();
    return rc;
}
