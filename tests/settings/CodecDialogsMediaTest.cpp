// A profile edited in each codec dialog and applied to the dialog's own format object, encoded
// by the media writer: the file carries the settings the user chose.

#include "settings/TWMVAdvancedForm.h"
#include "settings/TfrmSettingsH264.h"
#include "settings/TfrmXVIDConfigure.h"
#include "tests/platform/media/WriterFixtures.h"
#include "tests/support/OffscreenApplication.h"
#include "tests/support/TempDir.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QSpinBox>

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>

using namespace writertest;

namespace {

// Frame size, rate and count shared by every encode; 75 frames at 25 fps give three seconds of
// video, which the WMV key-frame bounds rely on.
constexpr int kWidth = 320;
constexpr int kHeight = 240;
constexpr double kFps = 25.0;
constexpr int kFrames = 75;

// The dialogs create their format objects from the class table.
class MediaClasses : public ::testing::Environment {
public:
    // Runs once before any test, so each dialog can create its format object.
    void SetUp() override { registerMediaClasses(); }
};
[[maybe_unused]] const auto* const kMediaClasses = ::testing::AddGlobalTestEnvironment(new MediaClasses);

// Gives the format what the job set-up adds to a codec dialog's settings, then writes three
// seconds of moving frames into an AVI or WMV file.
std::string encode(IUnknown* format, const char* fourccText, int32_t fileType, const testsupport::TempDir& dir,
                   const std::string& name)
{
    // The dialog's format object is queried for the video-format interface; the settings below are
    // added on top of what the dialog applied.
    auto video = ComPtr<IUnknown>(format).as<IQorvelVideoFormat>();
    uint32_t code = 0;
    // Packs the four-character code into a 32-bit value in memory order, with the first character
    // at the lowest address.
    std::copy_n(fourccText, 4, reinterpret_cast<char*>(&code));
    video->set_fccHandler(code);
    video->set_Width(kWidth);
    video->set_Height(kHeight);
    // The aspect ratio is given as the frame size itself, 320 by 240.
    video->set_AspectRatioX(kWidth);
    video->set_AspectRatioY(kHeight);
    video->set_FrameRate(kFps);
    video->set_Bitrate(600000);

    const std::string path = (dir / name).string();
    // One uncompressed video track and no audio: the writer receives raw frames and compresses
    // them with the given format.
    auto writer = make<IVideoFile3>(CLSID_CVideoFile3);
    writer->set_VideoFileType(fileType);
    writer->set_videoTracksCount(1);
    writer->set_videoTrackNumber(0);
    writer->set_CompressedVideo(VARIANT_FALSE);
    writer->set_videoFormat(video.get());
    writer->set_audioTracksCount(0);
    EXPECT_EQ(writer->CreateFile(AnsiToBstr(path)), S_OK);
    for (int i = 0; i < kFrames; ++i)
        EXPECT_EQ(writer->WriteVideo(rawFrame(i, kFps, 0.0, kWidth, kHeight).get()), S_OK);
    EXPECT_EQ(writer->CloseFile(), S_OK);
    return path;
}

struct FrameTypes {
    int keyFrames = 0;
    int bFrames = 0;
    int total = 0;
};

FrameTypes frameTypes(const std::string& file)
{
    auto r = testsupport::runProcess("ffprobe", {"-v", "error", "-select_streams", "v:0", "-show_entries",
                                                 "frame=key_frame,pict_type", "-of", "csv=p=0", file});
    FrameTypes types;
    std::istringstream lines(r.output);
    for (std::string line; std::getline(lines, line);) {
        if (line.empty()) continue;
        ++types.total;
        // A line starting with "1," is a key frame and one containing ",B" is a B-frame; empty
        // lines are not counted as frames.
        if (line.rfind("1,", 0) == 0) ++types.keyFrames;
        if (line.find(",B") != std::string::npos) ++types.bFrames;
    }
    return types;
}

// A syntax element of the H.264 parameter sets, as ffmpeg's header trace prints it; -1 when
// the stream has none.
int h264Header(const std::string& file, const std::string& element)
{
    auto r = testsupport::runProcess(
        "ffmpeg", {"-hide_banner", "-i", file, "-c", "copy", "-bsf:v", "trace_headers", "-f", "null", "-"});
    // "[trace_headers @ 0x...] 48          max_num_ref_frames          00101 = 4"
    std::istringstream lines(r.errors);
    for (std::string line; std::getline(lines, line);) {
        // The element must stand between spaces so one name cannot match inside a longer one, and
        // the value follows the last " = " on the line, which must come after the name.
        const size_t at = line.find(" " + element + " ");
        const size_t equals = line.rfind(" = ");
        // The first matching line wins, so a stream with several parameter sets reports the first.
        if (at != std::string::npos && equals != std::string::npos && equals > at)
            return std::stoi(line.substr(equals + 3));
    }
    return -1;
}

TEST(CodecDialogsMedia, H264SettingsReachTheStream)
{
    // Each case sets the B-frame count, reference count, entropy coder and 8x8 transform in the
    // dialog and expects each to show up in the stream.
    struct Case {
        const char* name;
        int bFrames, refs;
        bool cabac, transform8x8;
    };
    const Case cases[] = {
        {"b-frames, three references, CABAC, 8x8 transform", 2, 3, true, true},
        {"no b-frames, one reference, CAVLC", 0, 1, false, false},
    };
    testsupport::TempDir dir;
    // One dialog serves both cases; LoadFromSettings from a fresh profile resets it before each
    // case.
    TfrmSettingsH264 dialog;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CVideoSettings profile;
        profile.Preset.CodecType = 8;
        profile.CodecNum = 1;
        dialog.LoadFromSettings(profile, false);
        dialog.spBVOPMaxFrames->setValue(c.bFrames);
        dialog.chkBVOPReference->setChecked(false);
        dialog.spRefMax->setValue(c.refs);
        dialog.chkCabac->setChecked(c.cabac);
        dialog.chkDCT8x8->setChecked(c.transform8x8);
        // Saving copies the widgets into the profile, and applying builds the format object from
        // it; both must succeed before encoding.
        ASSERT_TRUE(dialog.SaveToSettings(profile));
        ASSERT_TRUE(dialog.ApplyToVideoFormat(profile, ""));

        const std::string file = encode(dialog.VideoFormat(), "H264", VideoFileType::Avi, dir, "h264.avi");
        EXPECT_EQ(testsupport::probeValue(file, "v:0", "codec_name"), "h264");
        const FrameTypes types = frameTypes(file);
        EXPECT_EQ(types.total, kFrames);
        // Only presence is compared, not the count of B-frames against the maximum set.
        EXPECT_EQ(types.bFrames > 0, c.bFrames > 0) << types.bFrames << " B-frames";
        EXPECT_EQ(h264Header(file, "max_num_ref_frames"), c.refs);
        EXPECT_EQ(h264Header(file, "entropy_coding_mode_flag"), c.cabac ? 1 : 0);
        // Only a High-profile picture parameter set carries the flag at all.
        EXPECT_EQ(std::max(0, h264Header(file, "transform_8x8_mode_flag")), c.transform8x8 ? 1 : 0);
    }
}

TEST(CodecDialogsMedia, Mpeg4SettingsReachTheStream)
{
    struct Case {
        const char* name;
        bool bVops;
        int keyInterval;
    };
    const Case cases[] = {
        {"B-VOPs, a key frame every 10 frames", true, 10},
        {"no B-VOPs, a key frame every 30 frames", false, 30},
    };
    testsupport::TempDir dir;
    TfrmXVIDConfigure dialog;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CVideoSettings profile;
        profile.Preset.CodecType = 262;
        profile.CodecNum = 1;
        dialog.LoadFromSettings(profile, false);
        // Item 14 is the one ProfileLevelItem gives for levels outside the list.
        dialog.cmbProfileLevel->setCurrentIndex(14);
        dialog.chUseBVOP->setChecked(c.bVops);
        dialog.udMaxKeyInterval->setValue(c.keyInterval);
        ASSERT_TRUE(dialog.SaveToSettings(profile));
        // Applying receives a stat-file path inside the temporary directory, so nothing is written
        // outside it.
        ASSERT_TRUE(dialog.ApplyToVideoFormat(profile, (dir / "xvid.pass2").string()));

        const std::string file = encode(dialog.VideoFormat(), "FMP4", VideoFileType::Avi, dir, "mpeg4.avi");
        EXPECT_EQ(testsupport::probeValue(file, "v:0", "codec_name"), "mpeg4");
        const FrameTypes types = frameTypes(file);
        EXPECT_EQ(types.total, kFrames);
        EXPECT_EQ(types.bFrames > 0, c.bVops) << types.bFrames << " B-VOPs";
        // 75 frames at one key frame per 10 or 30 frames need at least 7 or 2 key frames, by
        // integer division.
        EXPECT_GE(types.keyFrames, kFrames / c.keyInterval) << "at least one key frame per interval";
    }
}

TEST(CodecDialogsMedia, WmvSettingsReachTheStream)
{
    struct Case {
        const char* name;
        int keySeconds;
        int minKeyFrames, maxKeyFrames;
    };
    // Three seconds of video: one key frame a second allows 3 or 4 key frames, and an eight-second
    // interval exceeds the clip, so exactly one is expected.
    const Case cases[] = {
        {"a key frame every second", 1, 3, 4},
        {"a key frame every eight seconds", 8, 1, 1},
    };
    testsupport::TempDir dir;
    TWMVAdvancedForm dialog;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CVideoSettings profile;
        profile.Preset.CodecType = 255;
        profile.CodecNum = 8;
        dialog.LoadFromSettings(profile, false);
        dialog.spKeyInterval->setValue(c.keySeconds);
        ASSERT_TRUE(dialog.SaveToSettings(profile));
        ASSERT_TRUE(dialog.ApplyToVideoFormat(profile, ""));

        const std::string file = encode(dialog.VideoFormat(), "WMV3", VideoFileType::WindowsMedia, dir, "wmv.wmv");
        EXPECT_EQ(testsupport::probeValue(file, "v:0", "codec_name"), "wmv2");
        const FrameTypes types = frameTypes(file);
        EXPECT_EQ(types.total, kFrames);
        EXPECT_GE(types.keyFrames, c.minKeyFrames);
        EXPECT_LE(types.keyFrames, c.maxKeyFrames);
    }
}

TEST(CodecDialogsMedia, WmvQualityModeFollowsTheQualitySpin)
{
    testsupport::TempDir dir;
    TWMVAdvancedForm dialog;
    std::vector<uintmax_t> sizes;
    // The same clip is encoded at quality 100 and then quality 10, and the two file sizes are
    // compared.
    for (int quality : {100, 10}) {
        CVideoSettings profile;
        profile.Preset.CodecType = 255;
        dialog.LoadFromSettings(profile, false);
        // VBR is switched on and the first type selected before the quality spin is set.
        dialog.gbVBR->setChecked(true);
        dialog.cmbVBRType->setCurrentIndex(0);
        dialog.spVBRQuality->setValue(quality);
        ASSERT_TRUE(dialog.SaveToSettings(profile));
        ASSERT_TRUE(dialog.ApplyToVideoFormat(profile, ""));
        const std::string name = "quality" + std::to_string(quality) + ".wmv";
        sizes.push_back(
            std::filesystem::file_size(encode(dialog.VideoFormat(), "WMV3", VideoFileType::WindowsMedia, dir, name)));
    }
    // The first size belongs to quality 100 and must exceed twice the size at quality 10.
    EXPECT_GT(sizes[0], sizes[1] * 2) << "quality 100 keeps far more detail than quality 10";
}

}  // namespace
