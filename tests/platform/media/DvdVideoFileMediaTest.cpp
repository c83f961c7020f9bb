/*
 * Opens a generated PAL DVD fixture through the COM video file class and checks what it reports
 * and reads: titles, durations, audio and subpicture languages, frame times across cells, seeks,
 * burnt-in subpictures and region masks, plus the failures for scrambled, truncated or vanishing
 * data. Helpers at the top create the object, fetch its inner IDVDFile3 interface, copy or patch
 * the fixture on disk, and copy each decoded frame into a Picture so it outlives the next read.
 * Most tests first read a title straight through and then use those pictures as the reference for
 * seeks.
 */
#include "platform/com/ClassTable.h"
#include "platform/media/components/MediaClasses.h"
#include "platform/media/ffmpeg/DecoderThreadShare.h"
#include "platform/media/interfaces/FormatInterfaces.h"
#include "platform/media/interfaces/FrameInterfaces.h"
#include "platform/media/interfaces/MediaErrors.h"
#include "platform/media/interfaces/VideoFileInterfaces.h"
#include "platform/media/read/ReaderOpenOptions.h"
#include "tests/support/DvdFixtures.h"
#include "tests/support/MediaFixtures.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

using namespace qorvel::media;
using com::ComPtr;
namespace fs = std::filesystem;
namespace ts = testsupport;

namespace dvd_video_file_media_test {

// At 25 frames a second, frame n is stamped n × 40 ms, and tolerances of one frame use this value.
constexpr double kFrameMs = 40.0;  // the fixture is PAL
// Language codes are two ASCII letters with the first in the high byte: 'e' << 8 | 'n' is 0x656E.
constexpr int32_t kEnglish = 'e' << 8 | 'n';
constexpr int32_t kGerman = 'd' << 8 | 'e';
constexpr int32_t kFrench = 'f' << 8 | 'r';

ComPtr<IVideoFile3> newVideoFile()
{
    // Registration comes before every creation so that CLSID_CVideoFile3 can be resolved.
    registerMediaClasses();
    return com::createInstance<IVideoFile3>(CLSID_CVideoFile3);
}

ComPtr<IVideoFile3> openDvd(const fs::path& path)
{
    auto file = newVideoFile();
    // The open is checked with EXPECT, not ASSERT, so the object is returned to the caller even
    // when the open fails.
    EXPECT_EQ(file->OpenFile(com::Bstr::fromUtf8(path.string())), S_OK) << path;
    return file;
}

ComPtr<IDVDFile3> dvdOf(IVideoFile3* file)
{
    ComPtr<IUnknown> inner;
    // Callers assert the result is non-null, since a file that is closed or is not a DVD may not
    // provide the DVD interface.
    EXPECT_EQ(file->GetInternalInterface(inner.put()), S_OK);
    return inner.as<IDVDFile3>();
}

int32_t valueOf(const std::function<HRESULT(int32_t*)>& get)
{
    // A sentinel that shows up in a failure message if the getter succeeds without writing.
    int32_t value = -12345;
    EXPECT_EQ(get(&value), S_OK);
    return value;
}

double durationOf(IVideoFile3* file)
{
    double ms = -1;
    EXPECT_EQ(file->get_videoDuration(&ms), S_OK);
    return ms;
}

// A copy of the fixture's VIDEO_TS folder under `root`, named `folderName`, its files renamed
// by `rename`.
fs::path copyDvd(const fs::path& root, const std::string& folderName = "VIDEO_TS",
                 const std::function<std::string(std::string)>& rename = {})
{
    // The shared fixture is copied so that a test can patch, rename or truncate its files without
    // changing it for other tests.
    fs::path source = ts::makeDvdFolder() / "VIDEO_TS";
    fs::path target = root / folderName;
    fs::create_directories(target);
    for (const auto& entry : fs::directory_iterator(source)) {
        std::string name = entry.path().filename().string();
        fs::copy_file(entry.path(), target / (rename ? rename(name) : name));
    }
    // Returns the root, not the VIDEO_TS folder, so callers can open the disc from its top.
    return root;
}

// Rewrites every 2048-byte sector of `file` through `patch`.
void patchSectors(const fs::path& file, const std::function<void(uint8_t*)>& patch)
{
    std::string bytes = ts::readFile(file);
    // Only whole sectors are passed to the patch; a trailing partial sector stays as it was. The
    // file is read and written back whole.
    for (size_t at = 0; at + 2048 <= bytes.size(); at += 2048) patch(reinterpret_cast<uint8_t*>(bytes.data() + at));
    ts::writeFile(file, bytes);
}

struct Picture {
    double time = -1;
    int width = 0;
    int height = 0;
    // Y at full size, then U and V at half width and half height, each stored row after row
    // without the stride's padding.
    std::vector<uint8_t> planes[3];

    // Y, U and V at a pixel of the full-size picture.
    std::array<int, 3> at(int x, int y) const
    {
        // Chroma indices halve both coordinates: pixel (300, 480) of a 720-wide picture reads
        // chroma at index 240 × 360 + 150.
        return {planes[0][size_t(y * width + x)], planes[1][size_t((y / 2) * (width / 2) + x / 2)],
                planes[2][size_t((y / 2) * (width / 2) + x / 2)]};
    }
};

// Reads the title's sound from its start, each block where the one before ends (from the first
// on, or from 0 where `fromZero`); where the last ends.
double soundReadThrough(IVideoFile3* file, bool fromZero)
{
    EXPECT_EQ(file->Seek(0), S_OK);
    double end = 0;
    // Unless fromZero, the first block's start is not compared with 0; each later block must start
    // where the one before ended, within 0.01 ms.
    for (bool first = true;; first = false) {
        ComPtr<IUnknown> object;
        EXPECT_EQ(file->ReadAudio(500, object.put()), S_OK);
        auto block = object.as<IQorvelAudioData>();
        // A null block marks the end of the sound, and the end of the last block is the result.
        if (!block) return end;
        double start = 0, length = 0;
        block->get_TimeStamp(&start);
        block->get_Duration(&length);
        if (fromZero || !first) {
            EXPECT_NEAR(start, end, 0.01) << "blocks follow each other";
        }
        // A block stamped 1000 ms and lasting 500 ms makes the next one expected at 1500.
        end = start + length;
    }
}

// Reads the next frame into a copy; time -1 at the end.
Picture readPicture(IVideoFile3* file)
{
    Picture picture;
    ComPtr<IUnknown> object;
    EXPECT_EQ(file->ReadVideo(object.put()), S_OK);
    auto frame = object.as<IQorvelUncompressedVideoFrame>();
    // At the end of the title no frame comes back, and the time left at -1 ends the callers'
    // loops.
    if (!frame) return picture;
    frame->get_TimeStamp(&picture.time);
    frame->get_Width(&picture.width);
    frame->get_Height(&picture.height);
    for (int p = 0; p < 3; ++p) {
        uint8_t* start = nullptr;
        int32_t stride = 0;
        frame->get_Plane(p, &start);
        frame->get_Stride(p, &stride);
        // Chroma planes are half width and half height; rows are copied without the stride's
        // padding so that planes compare byte for byte.
        int w = p ? picture.width / 2 : picture.width, h = p ? picture.height / 2 : picture.height;
        for (int y = 0; y < h; ++y)
            picture.planes[p].insert(picture.planes[p].end(), start + y * stride, start + y * stride + w);
    }
    return picture;
}

// Zero crossings per second of the first channel: a tone's frequency times two.
double crossingsPerSecond(IVideoFile3* file, double ms)
{
    ComPtr<IUnknown> object;
    EXPECT_EQ(file->ReadAudio(ms, object.put()), S_OK);
    auto block = object.as<IQorvelAudioData>();
    if (!block) return 0;
    int32_t rate = 0, channels = 0, count = 0;
    uint8_t* data = nullptr;
    block->get_SampleRate(&rate);
    block->get_Channels(&channels);
    block->get_SampleCount(&count);
    block->get_Buffer(&data);
    // Samples are interleaved 16-bit values, so stepping by `channels` stays on the first channel.
    const auto* samples = reinterpret_cast<const int16_t*>(data);
    int crossings = 0;
    for (int i = 1; i < count; ++i)
        if ((samples[(i - 1) * channels] < 0) != (samples[i * channels] < 0)) ++crossings;
    // The sign changes twice per cycle: a 440 Hz tone gives about 880 crossings in 48000 samples
    // at 48000 Hz, so 880 × 48000 / 48000 = 880.
    return count > 0 ? crossings * double(rate) / count : 0;
}

TEST(DvdVideoFile, DescribesTitlesDurationsAndLanguages)
{
    // Opened through the video manager IFO itself rather than through the folder.
    auto file = openDvd(ts::makeDvdFolder() / "VIDEO_TS" / "VIDEO_TS.IFO");
    EXPECT_EQ(valueOf([&](int32_t* v) { return file->get_VideoFileType(v); }), VideoFileType::Dvd);
    EXPECT_EQ(valueOf([&](int32_t* v) { return file->get_videoTracksCount(v); }), 3) << "two titles after track 0";
    EXPECT_EQ(valueOf([&](int32_t* v) { return file->get_videoTrackNumber(v); }), 2) << "opens on the longest title";

    com::Variant durations;
    ASSERT_EQ(file->GetAdditionalParam(u"TitlesDuration", &durations), S_OK);
    ASSERT_TRUE(durations.doubles());
    ASSERT_EQ(durations.doubles()->size(), 3u);
    EXPECT_NEAR((*durations.doubles())[1], 3000, kFrameMs);
    EXPECT_NEAR((*durations.doubles())[2], 6000, kFrameMs);
    EXPECT_EQ((*durations.doubles())[0], (*durations.doubles())[2]) << "track 0 is the main title";

    struct Expected {
        int32_t title;
        double duration;
        int32_t subpictures;
    };
    // Track 0 comes last and must match title 2's duration and subpicture count, since it stands
    // for the longest title.
    for (const Expected& e : {Expected{1, 3000, 0}, Expected{2, 6000, 1}, Expected{0, 6000, 1}}) {
        SCOPED_TRACE(e.title);
        ASSERT_EQ(file->set_videoTrackNumber(e.title), S_OK);
        EXPECT_EQ(valueOf([&](int32_t* v) { return file->get_videoTrackNumber(v); }), e.title);
        EXPECT_NEAR(durationOf(file.get()), e.duration, kFrameMs);
        ComPtr<IUnknown> video;
        ASSERT_EQ(file->get_videoFormat(video.put()), S_OK);
        auto videoFormat = video.as<IQorvelVideoFormat>();
        ASSERT_TRUE(videoFormat);
        EXPECT_EQ(valueOf([&](int32_t* v) { return videoFormat->get_Width(v); }), 720);
        EXPECT_EQ(valueOf([&](int32_t* v) { return videoFormat->get_Height(v); }), 576);

        auto dvd = dvdOf(file.get());
        ASSERT_TRUE(dvd);
        ASSERT_EQ(valueOf([&](int32_t* v) { return file->get_audioTracksCount(v); }), 2);
        // Both titles carry the same two audio tracks, in IFO order.
        int32_t languages[] = {kEnglish, kGerman};
        for (int32_t track = 0; track < 2; ++track) {
            ASSERT_EQ(file->set_audioTrackNumber(track), S_OK);
            EXPECT_EQ(valueOf([&](int32_t* v) { return dvd->get_audioLanguageCode(v); }), languages[track]);
            ComPtr<IUnknown> audio;
            ASSERT_EQ(file->get_audioFormat(audio.put()), S_OK);
            auto audioFormat = audio.as<IQorvelAudioFormat>();
            ASSERT_TRUE(audioFormat);
            EXPECT_EQ(valueOf([&](int32_t* v) { return audioFormat->get_Channels(v); }), 2);
            EXPECT_EQ(valueOf([&](int32_t* v) { return audioFormat->get_SampleRate(v); }), 48000);
            com::Bstr codec;
            audioFormat->get_CodecName(&codec);
            EXPECT_NE(codec.toUtf8().find("AC-3"), std::string::npos) << codec.toUtf8();
        }
        EXPECT_EQ(valueOf([&](int32_t* v) { return dvd->get_dataTracksCount(v); }), e.subpictures);
        // No subpicture is chosen after a title change; -1 means none.
        EXPECT_EQ(valueOf([&](int32_t* v) { return dvd->get_dataTrackNumber(v); }), -1);
        if (e.subpictures > 0) {
            ASSERT_EQ(dvd->set_dataTrackNumber(0), S_OK);
            EXPECT_EQ(valueOf([&](int32_t* v) { return dvd->get_subpictureLanguageCode(v); }), kFrench);
            ASSERT_EQ(dvd->set_dataTrackNumber(-1), S_OK);
        }
        // The count is one past the last valid index, so it is rejected.
        EXPECT_EQ(dvd->set_dataTrackNumber(e.subpictures), E_INVALIDARG);
        // The fixture's region mask byte is zero.
        EXPECT_EQ(valueOf([&](int32_t* v) { return dvd->get_DVDRegionMask(v); }), 0);
    }
    // Titles run from 0 to 2 and audio tracks from 0 to 1, so each of these is one past the end.
    EXPECT_EQ(file->set_videoTrackNumber(3), E_INVALIDARG);
    EXPECT_EQ(file->set_audioTrackNumber(2), E_INVALIDARG);
}

TEST(DvdVideoFile, FramesRunOnWithoutAJumpAcrossCells)
{
    auto file = openDvd(ts::makeDvdFolder());
    for (int32_t title : {1, 2}) {
        SCOPED_TRACE(title);
        ASSERT_EQ(file->set_videoTrackNumber(title), S_OK);
        int frames = 0;
        // Frame n must be stamped n × 40 ms within 0.01 ms, with no jump where one cell ends and
        // the next begins.
        for (Picture p = readPicture(file.get()); p.time >= 0; p = readPicture(file.get()), ++frames)
            ASSERT_NEAR(p.time, frames * kFrameMs, 0.01) << "frame " << frames;
        // The number of frames read times 40 ms must match the reported duration within one frame.
        EXPECT_NEAR(frames * kFrameMs, durationOf(file.get()), kFrameMs) << "every frame of every cell";

        EXPECT_NEAR(soundReadThrough(file.get(), false), durationOf(file.get()), 500)
            << "audio as long as the title, within a block";
    }
}

TEST(DvdVideoFile, SeeksToTheFrameInsideTheSecondTitle)
{
    auto file = openDvd(ts::makeDvdFolder());
    ASSERT_EQ(file->set_videoTrackNumber(2), S_OK);
    std::vector<Picture> all;
    for (Picture p = readPicture(file.get()); p.time >= 0; p = readPicture(file.get())) all.push_back(std::move(p));
    // 150 frames at 40 ms make up the 6000 ms title.
    ASSERT_EQ(all.size(), 150u);

    auto dvd = dvdOf(file.get());
    // Seeks run without a subpicture and with one; content is compared only without, because the
    // burnt-in subpicture changes the picture.
    for (int32_t subpicture : {-1, 0}) {
        ASSERT_EQ(dvd->set_dataTrackNumber(subpicture), S_OK);
        for (double t : {0.0, 1000.0, 1219.0, 1730.0, 2520.0, 3001.0, 4210.0, 5960.0}) {
            SCOPED_TRACE(testing::Message() << "seek " << t << " subpicture " << subpicture);
            ASSERT_EQ(file->Seek(t), S_OK);
            double current = -1;
            EXPECT_EQ(file->get_videoCurrentTime(&current), S_OK);
            // The current time reports the seek target exactly, even when it falls between frames.
            EXPECT_DOUBLE_EQ(current, t);
            Picture p = readPicture(file.get());
            EXPECT_GE(p.time, t);
            // The next frame is the first at or after the target: a seek to 1219 gives the frame
            // stamped 1240.
            EXPECT_LT(p.time, t + kFrameMs);
            // lround maps the stamp back to the index of the reference frame: 1240 / 40 gives 31.
            const Picture& same = all[size_t(std::lround(p.time / kFrameMs))];
            if (subpicture < 0) {
                EXPECT_TRUE(p.planes[0] == same.planes[0]) << "the picture read straight through";
            }
        }
    }
}

// A conversion's reader starts a range with the picture on screen at its start, stamped there:
// the picture read straight through from the title's start.
TEST(DvdVideoFile, ARangeStartsWithThePictureShownAtItsTarget)
{
    const fs::path folder = ts::makeDvdFolder();
    std::vector<Picture> all;
    {
        auto file = openDvd(folder);
        ASSERT_EQ(file->set_videoTrackNumber(2), S_OK);
        for (Picture p = readPicture(file.get()); p.time >= 0; p = readPicture(file.get())) all.push_back(std::move(p));
        ASSERT_EQ(all.size(), 150u);
    }
    ReaderOpenOptions options;
    options.path = folder.string();
    // With startAtShownPicture, a seek delivers the picture already on screen at the target,
    // stamped at the target, rather than the next frame.
    options.startAtShownPicture = true;
    // The scope lasts to the end of the test and covers the open below; the reference pictures
    // were read before it existed.
    const ReaderOpenOptions::Scope scope(options);
    auto file = openDvd(folder);
    ASSERT_EQ(file->set_videoTrackNumber(2), S_OK);
    // 3001 comes after 4210, so one of the seeks goes backward.
    for (double t : {1219.0, 1730.0, 2520.0, 4210.0, 3001.0}) {
        SCOPED_TRACE(t);
        ASSERT_EQ(file->Seek(t), S_OK);
        const Picture first = readPicture(file.get());
        EXPECT_NEAR(first.time, t, 0.01) << "stamped at the target";
        // The picture on screen at t is the last one starting at or before it: 1219 ms gives
        // floor(30.475) = frame 30, which started at 1200 and is delivered stamped 1219.
        const size_t shown = size_t(std::floor(t / kFrameMs));
        EXPECT_TRUE(first.planes[0] == all[shown].planes[0]) << "the picture on screen there";
        // The following picture keeps its own stamp, frame 31 at 1240.
        EXPECT_NEAR(readPicture(file.get()).time, all[shown + 1].time, 0.01) << "then the next one";
    }
}

TEST(DvdVideoFile, BurnsTheChosenSubpictureIntoTheFrame)
{
    auto file = openDvd(ts::makeDvdFolder());
    ASSERT_EQ(file->set_videoTrackNumber(2), S_OK);
    auto dvd = dvdOf(file.get());
    auto frameAt = [&](int32_t subpicture, double t) {
        EXPECT_EQ(dvd->set_dataTrackNumber(subpicture), S_OK);
        EXPECT_EQ(file->Seek(t), S_OK);
        return readPicture(file.get());
    };
    // The same time is read without and with subpicture 0, so the difference in luma comes from
    // the burnt-in subpicture.
    Picture plain = frameAt(-1, 2000), burnt = frameAt(0, 2000);
    ASSERT_EQ(plain.time, burnt.time);
    EXPECT_NE(plain.planes[0], burnt.planes[0]);
    // The test expects a red core at (300, 480) and a white border at (300, 455); the tolerances
    // allow for decoding and chroma subsampling.
    auto core = burnt.at(300, 480), edge = burnt.at(300, 455);
    EXPECT_NEAR(core[0], 81, 12) << "red core: Y";
    EXPECT_NEAR(core[2], 240, 16) << "red core: V";
    EXPECT_NEAR(edge[0], 235, 12) << "white frame";
    EXPECT_EQ(burnt.at(300, 200), plain.at(300, 200)) << "nothing painted above the subpicture";

    // By 5800 ms the subpicture has ended, so choosing it leaves the picture unchanged.
    Picture later = frameAt(0, 5800), laterPlain = frameAt(-1, 5800);
    EXPECT_EQ(later.planes[0], laterPlain.planes[0]) << "the subpicture ends after five seconds";

    // Chosen after the seek, the subpicture already on screen is found all the same.
    ASSERT_EQ(dvd->set_dataTrackNumber(-1), S_OK);
    ASSERT_EQ(file->Seek(2000), S_OK);
    ASSERT_EQ(dvd->set_dataTrackNumber(0), S_OK);
    EXPECT_EQ(readPicture(file.get()).planes[0], burnt.planes[0]);

    // Read straight on from the start: the subpicture that began with the title is painted.
    ASSERT_EQ(dvd->set_dataTrackNumber(0), S_OK);
    ASSERT_EQ(file->Seek(0), S_OK);
    EXPECT_NEAR(readPicture(file.get()).at(300, 480)[0], 81, 12);

    // At a reading size, the subpicture is scaled with the picture.
    registerMediaClasses();
    // A 360×288 reading format halves both sides; with transforms enabled, frames come out at that
    // size.
    auto half = com::createInstance<IQorvelVideoFormat>(CLSID_CQorvelVideoFormat);
    half->set_Width(360);
    half->set_Height(288);
    ASSERT_EQ(file->set_VideoReadingFormat(half.get()), S_OK);
    ASSERT_EQ(file->set_TransformEnable(VARIANT_TRUE), S_OK);
    ASSERT_EQ(file->Seek(2000), S_OK);
    Picture small = readPicture(file.get());
    ASSERT_EQ(small.width, 360);
    // Coordinates halve with the picture: (150, 240) is the full-size core at (300, 480), and
    // (150, 100) matches the unpainted (300, 200).
    EXPECT_NEAR(small.at(150, 240)[0], 81, 12);
    EXPECT_NEAR(small.at(150, 100)[0], plain.at(300, 200)[0], 12);
}

TEST(DvdVideoFile, AudioTracksFollowTheIfoOrder)
{
    auto file = openDvd(ts::makeDvdFolder());
    // Track 0 is expected to carry a 440 Hz tone and track 1 an 880 Hz tone, so the tone tells
    // which stream was read.
    for (auto [track, tone] : {std::pair{0, 440.0}, std::pair{1, 880.0}}) {
        ASSERT_EQ(file->set_audioTrackNumber(track), S_OK);
        ASSERT_EQ(file->Seek(1000), S_OK);
        EXPECT_NEAR(crossingsPerSecond(file.get(), 1000), 2 * tone, 10) << "track " << track;
        double current = 0;
        file->get_audioCurrentTime(&current);
        // After seeking to 1000 and reading 1000 ms of sound, the audio position stands at 2000
        // ms.
        EXPECT_NEAR(current, 2000, 0.01);
    }
}

TEST(DvdVideoFile, FindsVideoTsWhateverItsCase)
{
    ts::TempDir dir;
    auto lower = [](std::string name) {
        // Casts to unsigned char first, as std::tolower requires, so bytes above 127 are not
        // passed as negative values.
        for (char& c : name) c = char(std::tolower(static_cast<unsigned char>(c)));
        return name;
    };
    fs::path root = copyDvd(dir / "Movie", "Video_ts", lower);
    // The disc must open alike from its root, from its oddly cased folder and from its lowercase
    // IFO.
    for (const fs::path& path : {root, root / "Video_ts", root / "Video_ts" / "video_ts.ifo"}) {
        auto file = openDvd(path);
        EXPECT_EQ(valueOf([&](int32_t* v) { return file->get_videoTracksCount(v); }), 3) << path;
        EXPECT_EQ(readPicture(file.get()).time, 0.0) << path;
    }
}

TEST(DvdVideoFile, ReportsThePatchedRegionMask)
{
    ts::TempDir dir;
    fs::path root = copyDvd(dir.path());
    std::string ifo = ts::readFile(root / "VIDEO_TS" / "VIDEO_TS.IFO");
    ifo[0x23] = char(0xFE);  // region 1 only
    ts::writeFile(root / "VIDEO_TS" / "VIDEO_TS.IFO", ifo);
    auto file = openDvd(root);
    EXPECT_EQ(valueOf([&](int32_t* v) { return dvdOf(file.get())->get_DVDRegionMask(v); }), 0xFE);
}

// Every pack but the NAV packs marked scrambled, as a CSS disc read without its keys.
void scramble(const fs::path& vob)
{
    patchSectors(vob, [](uint8_t* s) {
        // The 14-byte pack header plus the stuffing length in the low three bits of byte 13 gives
        // the PES header's offset; its fourth byte is the stream id.
        int pes = 14 + (s[13] & 7);
        // Packs with these three stream ids are left as they are; in all others bit 0x10 of the
        // PES header's seventh byte sets the scrambling-control field.
        if (s[pes + 3] != 0xBB && s[pes + 3] != 0xBF && s[pes + 3] != 0xBE) s[pes + 6] |= 0x10;
    });
}

TEST(DvdVideoFile, ScrambledVobOpenedAsAFileIsAnEncryptedDisc)
{
    ts::TempDir dir;
    fs::path root = copyDvd(dir.path());
    fs::path vob = root / "VIDEO_TS" / "VTS_01_1.VOB";
    auto clean = newVideoFile();
    // The untouched VOB opens as a plain file first, so the later failure comes from the
    // scrambling alone.
    EXPECT_EQ(clean->OpenFile(com::Bstr::fromUtf8(vob.string())), S_OK);
    scramble(vob);
    auto scrambled = newVideoFile();
    // The scrambled copy must fail with this HRESULT, the same one the whole-disc test below
    // expects.
    EXPECT_EQ(scrambled->OpenFile(com::Bstr::fromUtf8(vob.string())), HRESULT(0x80040601u));
}

TEST(DvdVideoFile, ScrambledSectorsFailAsAnEncryptedDiscThatStillTellsItsRegion)
{
    ts::TempDir dir;
    fs::path root = copyDvd(dir.path());
    scramble(root / "VIDEO_TS" / "VTS_01_1.VOB");
    std::string ifo = ts::readFile(root / "VIDEO_TS" / "VIDEO_TS.IFO");
    ifo[0x23] = char(0xFD);
    ts::writeFile(root / "VIDEO_TS" / "VIDEO_TS.IFO", ifo);

    auto file = newVideoFile();
    // The open fails on scrambled sectors, yet the region mask set in the video manager IFO is
    // still expected afterwards.
    EXPECT_EQ(file->OpenFile(com::Bstr::fromUtf8((root / "VIDEO_TS" / "VIDEO_TS.IFO").string())), HRESULT(0x80040601u));
    // CloseFile after a failed open still succeeds.
    EXPECT_EQ(file->CloseFile(), S_OK);
    int32_t type = -1;
    file->get_VideoFileType(&type);
    // A failed open leaves the file typed as something other than a DVD.
    EXPECT_NE(type, VideoFileType::Dvd);
    auto dvd = dvdOf(file.get());
    ASSERT_TRUE(dvd) << "the region is read after the failed open";
    EXPECT_EQ(valueOf([&](int32_t* v) { return dvd->get_DVDRegionMask(v); }), 0xFD);
    int32_t count = 0;
    // The DVD interface stays reachable after the failed open, but queries about the disc's tracks
    // report that nothing is open.
    EXPECT_EQ(dvd->get_dataTracksCount(&count), MEDIA_E_NOT_OPEN);
}

TEST(DvdVideoFile, TruncatedVobFailsCleanly)
{
    struct Case {
        double fraction;
        bool opens;
    };
    // With 60 % of the VOB kept, title 1 survives whole and title 2 is cut; at 10 % or nothing, no
    // title is readable and the open fails.
    for (const Case& c : {Case{0.6, true}, Case{0.1, false}, Case{0.0, false}}) {
        SCOPED_TRACE(c.fraction);
        ts::TempDir dir;
        fs::path root = copyDvd(dir.path());
        fs::path vob = root / "VIDEO_TS" / "VTS_01_1.VOB";
        fs::path cut = ts::truncatedCopy(vob, dir.path(), c.fraction);
        fs::rename(cut, vob);

        auto file = newVideoFile();
        HRESULT hr = file->OpenFile(com::Bstr::fromUtf8(root.string()));
        if (!c.opens) {
            EXPECT_EQ(hr, MEDIA_E_INVALID_DATA);
            continue;
        }
        ASSERT_EQ(hr, S_OK);
        EXPECT_EQ(valueOf([&](int32_t* v) { return file->get_videoTrackNumber(v); }), 1) << "the title still whole";
        com::Variant durations;
        ASSERT_EQ(file->GetAdditionalParam(u"TitlesDuration", &durations), S_OK);
        // The cut title stays listed with a duration of 0.
        EXPECT_EQ((*durations.doubles())[2], 0.0) << "the cut title shows as empty";
        ASSERT_EQ(file->set_videoTrackNumber(2), S_OK);
        EXPECT_EQ(durationOf(file.get()), 0.0);
        ComPtr<IUnknown> frame;
        // The empty title refuses reads and seeks with an error instead of reporting an end.
        EXPECT_EQ(file->ReadVideo(frame.put()), MEDIA_E_INVALID_DATA);
        EXPECT_EQ(file->Seek(1000), MEDIA_E_INVALID_DATA);
        ASSERT_EQ(file->set_videoTrackNumber(1), S_OK);
        int frames = 0;
        while (readPicture(file.get()).time >= 0) ++frames;
        // 75 frames at 40 ms make up title 1's 3000 ms.
        EXPECT_EQ(frames, 75);
    }
}

TEST(DvdVideoFile, DataVanishingWhileReadingIsAnErrorNotAnEnd)
{
    ts::TempDir dir;
    fs::path root = copyDvd(dir.path());
    auto file = openDvd(root);
    ASSERT_EQ(file->set_videoTrackNumber(2), S_OK);
    ASSERT_GE(readPicture(file.get()).time, 0);
    // The VOB is shrunk to 1300 sectors after the open and after one frame has been read.
    fs::resize_file(root / "VIDEO_TS" / "VTS_01_1.VOB", 2048 * 1300);  // into the title's first cell

    HRESULT hr = S_OK;
    // At most 200 reads, more than the title's 150 frames; the loop stops at the first failure.
    for (int frames = 0; frames < 200 && hr == S_OK; ++frames) {
        ComPtr<IUnknown> frame;
        hr = file->ReadVideo(frame.put());
        if (hr == S_OK) {
            // A success with no frame would be an end of the title; the test wants an error
            // instead.
            ASSERT_TRUE(frame) << "the title ended early at frame " << frames;
        }
    }
    EXPECT_TRUE(FAILED(hr));
    // A seek back recovers, and the frames still on disk read again.
    ASSERT_EQ(file->Seek(0), S_OK);
    EXPECT_EQ(readPicture(file.get()).time, 0.0) << "what is still there reads again";
}

TEST(DvdVideoFile, DvdInterfaceOutlivesTheClosedFile)
{
    auto file = openDvd(ts::makeDvdFolder());
    auto dvd = dvdOf(file.get());
    ASSERT_TRUE(dvd);
    // The DVD interface fetched before CloseFile still answers the region mask, while track calls
    // report MEDIA_E_NOT_OPEN.
    EXPECT_EQ(file->CloseFile(), S_OK);
    int32_t value = -1;
    EXPECT_EQ(dvd->get_DVDRegionMask(&value), S_OK);
    EXPECT_EQ(dvd->set_dataTrackNumber(0), MEDIA_E_NOT_OPEN);
    EXPECT_EQ(dvd->get_audioLanguageCode(&value), MEDIA_E_NOT_OPEN);
    ComPtr<IUnknown> inner;
    EXPECT_EQ(file->GetInternalInterface(inner.put()), MEDIA_E_NOT_OPEN) << "only a failed open leaves it";
}

TEST(DvdVideoFile, PiecesWithTheirOwnClocksPlayAsOneTitle)
{
    ts::DvdSpec spec;
    // joinedTitle adds a third title made of pieces with clocks of their own, expected to last
    // 9000 ms with 225 pictures.
    spec.joinedTitle = true;
    auto file = openDvd(ts::makeDvdFolder(spec));
    ASSERT_EQ(file->set_videoTrackNumber(3), S_OK);
    EXPECT_NEAR(durationOf(file.get()), 9000, kFrameMs);

    std::vector<Picture> all;
    for (Picture p = readPicture(file.get()); p.time >= 0; p = readPicture(file.get())) {
        ASSERT_NEAR(p.time, double(all.size()) * kFrameMs, 0.01) << "frame " << all.size();
        all.push_back(std::move(p));
    }
    EXPECT_EQ(all.size(), 225u);
    // Each seek, on both sides of 3000 ms and further on, must land exactly on the stamp and the
    // picture that reading straight through gave.
    for (double t : {2960.0, 3000.0, 3040.0, 7000.0}) {
        ASSERT_EQ(file->Seek(t), S_OK);
        Picture p = readPicture(file.get());
        ASSERT_EQ(p.time, t);
        EXPECT_TRUE(p.planes[0] == all[size_t(t / kFrameMs)].planes[0]) << "seek " << t;
    }

    // Four 500 ms blocks read from 2000 ms must follow one another without a gap.
    ASSERT_EQ(file->Seek(2000), S_OK);
    double end = 2000;
    for (int i = 0; i < 4; ++i) {
        ComPtr<IUnknown> object;
        ASSERT_EQ(file->ReadAudio(500, object.put()), S_OK);
        double start = 0, length = 0;
        object.as<IQorvelAudioData>()->get_TimeStamp(&start);
        object.as<IQorvelAudioData>()->get_Duration(&length);
        EXPECT_NEAR(start, end, 0.01);
        end = start + length;
    }
    // The next 1000 ms still carries track 0's 440 Hz tone: about 880 crossings a second.
    EXPECT_NEAR(crossingsPerSecond(file.get(), 1000), 880, 10) << "the English tone goes on past the join";
}

// NTSC titles, whose IFO counts the cells' playback times at 30 frames a second, 0.1 % short of
// their pictures: one with a chapter 20 s in, its first cell's shortfall more than half a
// picture, and one that plays it on with a piece on a clock of its own. Read through, every
// picture follows the one before by a frame across the cells to the title's last, and the title
// lasts as long as its pictures; a seek on either side of a cell change gives the picture and
// time reading through gives; the sound runs on to the end.
TEST(DvdVideoFile, NtscCellsFollowTheClockOfTheirPictures)
{
    // About 33.367 ms per picture.
    constexpr double kNtscFrameMs = 1001.0 / 30.0;
    struct Row {
        const char* name;
        int32_t title;
        size_t pictures;
        std::vector<size_t> cellStarts;  // the first picture of each cell after the first
    };
    // Title 1 has 629 pictures, its second cell starting at picture 598; title 3 adds 60 more
    // pictures, on a clock of their own, from picture 629.
    const Row rows[] = {{"a chapter 20 s in", 1, 629, {598}},
                        {"a chapter, then a piece with its own clock", 3, 629 + 60, {598, 629}}};
    auto file = openDvd(ts::makeDvdFolder(ts::ntscChapterThenPiece()));
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        ASSERT_EQ(file->set_videoTrackNumber(row.title), S_OK);
        std::vector<Picture> all;
        int offTime = 0;
        for (Picture p = readPicture(file.get()); p.time >= 0; p = readPicture(file.get())) {
            const double want = double(all.size()) * kNtscFrameMs;
            // offTime++ == 0 reports only the first mistimed picture; the later ones are just
            // counted.
            if (std::abs(p.time - want) > 0.01 && offTime++ == 0)
                ADD_FAILURE() << "picture " << all.size() << " at " << p.time << " ms, not " << want;
            all.push_back(std::move(p));
        }
        EXPECT_EQ(offTime, 0) << "pictures off their time";
        EXPECT_EQ(all.size(), row.pictures);
        EXPECT_NEAR(durationOf(file.get()), double(row.pictures) * kNtscFrameMs, 1.0) << "as long as its pictures";

        // One seek early in the title and one 50 ms before its end.
        std::vector<double> seeks = {300, double(row.pictures) * kNtscFrameMs - 50};
        // A cell's first pictures in display order may be decoded from the cell before.
        for (size_t first : row.cellStarts) {
            const double change = double(first) * kNtscFrameMs;
            // Seeks 20 ms before a cell change, at it, and 20 and 60 ms after it; picture 598
            // starts at 19953.33 ms.
            seeks.insert(seeks.end(), {change - 20, change, change + 20, change + 60});
        }
        for (double t : seeks) {
            SCOPED_TRACE(testing::Message() << "seek " << t);
            ASSERT_EQ(file->Seek(t), S_OK);
            const Picture p = readPicture(file.get());
            // The expected picture is the first stamped at or after t; subtracting 1e-6 keeps a t
            // that falls on a stamp from rounding up to the next picture, so 19953.33 gives
            // picture 598.
            const size_t shown = size_t(std::ceil(t / kNtscFrameMs - 1e-6));
            ASSERT_LT(shown, all.size());
            EXPECT_NEAR(p.time, all[shown].time, 0.01);
            EXPECT_TRUE(p.planes[0] == all[shown].planes[0]) << "the picture read straight through";
        }

        // With fromZero, the first block must also start at 0.
        EXPECT_NEAR(soundReadThrough(file.get(), true), durationOf(file.get()), 500)
            << "sound as long as the title, within a block";
    }
}

// An event sink that records each progress percentage and sets cancel once a percentage reaches
// cancelAt_.
class ProgressSink final : public com::ComObject<IVideoFileEvents> {
public:
    explicit ProgressSink(int cancelAt) : cancelAt_(cancelAt) {}
    HRESULT OnProcessVideoFile(int32_t, int32_t percent, int16_t* cancel) override
    {
        seen.push_back(percent);
        // With cancelAt_ 0, the first report of any percentage from 0 up cancels.
        if (percent >= cancelAt_) *cancel = 1;
        return S_OK;
    }
    std::vector<int32_t> seen;

private:
    int cancelAt_;
};

TEST(DvdVideoFile, OpeningReportsProgressAndCanBeCancelled)
{
    for (int cancelAt : {1000, 0}) {
        ComPtr<ProgressSink> sink(new ProgressSink(cancelAt));
        auto file = newVideoFile();
        file->set_EventSink(sink.get(), 7);
        HRESULT hr = file->OpenFile(com::Bstr::fromUtf8(ts::makeDvdFolder().string()));
        ASSERT_FALSE(sink->seen.empty());
        if (cancelAt == 0) {
            EXPECT_EQ(hr, E_ABORT);
            // Cancelled at the first report, the open reports no more progress and fails with
            // E_ABORT.
            EXPECT_EQ(sink->seen.size(), 1u);
        } else {
            EXPECT_EQ(hr, S_OK);
            EXPECT_TRUE(std::is_sorted(sink->seen.begin(), sink->seen.end()));
            // Left to finish, the percentages never go down and end at 100.
            EXPECT_EQ(sink->seen.back(), 100);
        }
    }
}

TEST(DvdVideoFile, SingleFilesOfTheDiscOpenAsTheirKind)
{
    fs::path videoTs = ts::makeDvdFolder() / "VIDEO_TS";
    struct Case {
        const char* name;
        int32_t type;
    };
    // A VOB on its own opens as MPEG, while a title set IFO opens the whole disc.
    for (const Case& c : {Case{"VTS_01_1.VOB", VideoFileType::Mpeg}, Case{"VTS_01_0.IFO", VideoFileType::Dvd}}) {
        auto file = openDvd(videoTs / c.name);
        EXPECT_EQ(valueOf([&](int32_t* v) { return file->get_VideoFileType(v); }), c.type) << c.name;
        EXPECT_EQ(readPicture(file.get()).time, 0.0) << c.name;
    }
}

TEST(DvdVideoFile, TheTitlesVideoDecoderSharesTheProcessorsWithOtherReaders)
{
    // A conversion's readers split the processors among their video decoders: a title's
    // decoder counts among them and decodes on its share, not on one thread.
    const int before = DecoderThreadShare::open();
    {
        // The file lives only inside this block, so its release at the closing brace is what gives
        // the share back.
        auto file = openDvd(ts::makeDvdFolder());
        ASSERT_EQ(file->set_videoTrackNumber(1), S_OK);
        ASSERT_EQ(readPicture(file.get()).time, 0.0);
        // Checked after a picture has been read, so the title's video decoder is in use.
        EXPECT_EQ(DecoderThreadShare::open(), before + 1) << "the title's video decoder takes a share";
    }
    EXPECT_EQ(DecoderThreadShare::open(), before) << "and gives it back when the file closes";
}

}  // namespace dvd_video_file_media_test
