// The job the window builds, without converting: every device profile at every quality level
// against the device's limits (through the encoders' own reading of the job's formats), the
// refusals, and the picture's shape in a frame of another shape.
#include "platform/com/OwnerThreadDispatcher.h"
#include "platform/media/components/MediaClasses.h"
#include "platform/media/interfaces/TransformInterfaces.h"
#include "platform/media/write/AudioEncoderSetup.h"
#include "platform/media/write/VideoEncoderSetup.h"
#include "settings/CVideoSettings.h"
#include "tests/support/CatalogueLimits.h"
#include "wizard/custom/BitrateMath.h"
#include "wizard/run/ConversionJobBuilder.h"
#include "wizard/run/ConverterJobSetup.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <cmath>
#include <map>
#include <memory>

namespace conversion_job_test {

namespace media = qorvel::media;
using conversionjob::ProfileKind;
using conversionjob::Refusal;

// The catalogue is read from the presets folder beside the built binaries, so every test checks
// the profiles as built.
const std::filesystem::path kCatalogue = std::filesystem::path(CLIPRUNNER_BUILD_BIN_DIR) / "presets" / "preset.xml";

// A 640x360 phone or camera clip of 10 s with 48 kHz stereo sound.
conversionjob::SourceFacts landscapeSource(int width = 640, int height = 360)
{
    conversionjob::SourceFacts s;
    deviceformat::SourceVideo video;
    // 2000000 bit/s of video is a good source, so a much lower output rate counts as a loss in the
    // refusal test.
    video.bitrate = 2000000;
    video.width = width;
    video.height = height;
    // The aspect class is derived from the size passed in, so the portrait call below gets one
    // that matches.
    video.aspectX = deviceformat::AspectClass(width, height);
    s.info.video = video;
    s.info.audioKbps = 160;
    // This is ten seconds, matching the selection's 10 s and its 10000 ms end.
    s.info.durationMs = 10000;
    // The display size equals the coded size, so the picture's shape is the frame's shape.
    s.width = s.displayWidth = width;
    s.height = s.displayHeight = height;
    s.audioRate = 48000;
    s.audioChannels = 2;
    return s;
}

conversionjob::Selection deviceSelection(CVideoSettings& profile)
{
    conversionjob::Selection s;
    s.profile = &profile;
    s.kind = ProfileKind::Device;
    s.selectionSeconds = 10;
    s.endMs = 10000;
    // The audio bitrates offered to the builder are the ten-value table's.
    s.listedAudioBitrates.assign(std::begin(kTenAudioBitrates), std::end(kTenAudioBitrates));
    s.workFolder = "/nonexistent/work/";
    return s;
}

class ConversionJobs : public ::testing::Test {
protected:
    // The media classes are registered, and a manually dispatched apartment is held for the test's
    // life, before any encoder setup is built.
    ConversionJobs() : apartment_(std::make_shared<com::ManualDispatcher>()) { media::registerMediaClasses(); }

    std::vector<std::unique_ptr<CVideoSettings>> catalogue()
    {
        std::vector<std::unique_ptr<CVideoSettings>> profiles;
        const int count = CVideoSettings::CountCatalogueProfiles(kCatalogue);
        for (int i = 0; i < count; ++i) {
            auto p = std::make_unique<CVideoSettings>();
            std::string error;
            // EXPECT rather than ASSERT: a profile that fails to load is reported but still kept,
            // so the counts below stay meaningful.
            EXPECT_TRUE(p->LoadPresetFromFile(kCatalogue, i, &error)) << error;
            profiles.push_back(std::move(p));
        }
        return profiles;
    }

private:
    com::ScopedApartment apartment_;
};

// "limit id=1 codec=h264 frame=480x272 ..." lines: the device's under "", each codec's under its name.
std::map<int, std::map<std::string, testsupport::CatalogueLimit>> deviceLimits()
{
    std::map<int, std::map<std::string, testsupport::CatalogueLimit>> limits;
    for (auto& limit : testsupport::catalogueLimitLines(kCatalogue.string()))
        limits[std::stoi(limit["id"])][limit.count("codec") ? limit["codec"] : ""] = limit;
    return limits;
}

std::pair<int, int> frameOf(const std::string& text)
{
    // For example, "480x272" gives {480, 272}.
    const auto x = text.find('x');
    return {std::stoi(text.substr(0, x)), std::stoi(text.substr(x + 1))};
}

void expectWithinLimits(const ConversionJob& job, const std::map<std::string, testsupport::CatalogueLimit>& limits)
{
    const auto& device = limits.at("");
    EXPECT_EQ(job.outputFormat, std::stoi(device.at("container")));

    media::VideoEncoderSetup video;
    // The container is built from the job's destination type and its qtFileType, or 0 when the job
    // has none. The audio check below needs it to be set.
    const auto container = media::OutputContainer::from(job.destinationType, job.qtFileType.value_or(0));
    // The encoder setup is read back from the job's own format, so the checks see what the encoder
    // would be given.
    ASSERT_EQ(media::VideoEncoderSetup::fromFormat(MakeVideoFormat(job.video).get(), container, video), S_OK);
    // Any family other than H.264 and WMV is checked as MPEG-4.
    const char* family = video.family == media::VideoEncoderSetup::Family::H264  ? "h264"
                         : video.family == media::VideoEncoderSetup::Family::Wmv ? "wmv"
                                                                                 : "mpeg4";
    ASSERT_EQ(limits.count(family), 1u) << "the device takes no " << family;
    const auto& codec = limits.at(family);
    const auto [maxWidth, maxHeight] = frameOf(codec.at("frame"));
    EXPECT_GT(video.width, 0);
    EXPECT_LE(video.width, maxWidth);
    EXPECT_LE(video.height, maxHeight);
    // The encoder keeps the job's own size, so the frame limits above hold for the job too.
    EXPECT_EQ(video.width, job.video.width);
    EXPECT_EQ(video.height, job.video.height);
    EXPECT_GT(av_q2d(video.frameRate), 0);
    // A rate up to a hundredth of a frame per second above the listed fps is allowed.
    EXPECT_LE(av_q2d(video.frameRate), std::stod(device.at("fps")) + 0.01);
    EXPECT_GT(job.video.kbps, 0);
    EXPECT_LE(job.video.kbps, std::stoi(codec.at("kbps")));
    // The job's kbps reaches the encoder as bits per second, times 1000.
    EXPECT_EQ(video.bitrate, int64_t(job.video.kbps) * 1000);
    if (video.family == media::VideoEncoderSetup::Family::H264) {
        EXPECT_LE(std::stoi(video.x264Param("level")), std::stoi(codec.at("level")));
        const std::string profile = video.option("profile");
        // A baseline device takes only baseline, and a main device takes baseline or main. Other
        // listed profiles are not compared.
        if (codec.at("profile") == "baseline") {
            EXPECT_EQ(profile, "baseline");
        } else if (codec.at("profile") == "main") {
            EXPECT_TRUE(profile == "baseline" || profile == "main") << profile;
        }
    } else if (video.family == media::VideoEncoderSetup::Family::Mpeg4 && codec.at("profile") == "simple") {
        // Simple profile: none of B-frames, quarter pixels and global motion compensation.
        const auto& mpeg4 = std::get<media::MPEG4VideoValues>(job.video.values);
        // An unknown encoder profile is accepted beside simple. The job's own MPEG-4 values are
        // then checked for each feature.
        EXPECT_TRUE(video.profile == FF_PROFILE_MPEG4_SIMPLE || video.profile == FF_PROFILE_UNKNOWN) << video.profile;
        EXPECT_LE(video.maxBFrames, 0);
        EXPECT_EQ(mpeg4.UseBVOP, 0);
        EXPECT_EQ(mpeg4.QuarterPixel, 0);
        EXPECT_EQ(mpeg4.GlobalMotionCompensation, 0);
    }

    ASSERT_TRUE(job.audio);
    // The device's audio name maps to the job's audio format number. A name missing from this map
    // throws and fails the test.
    const std::map<std::string, int> audioFormats = {{"mp3", 1}, {"aac", 2}, {"amr", 3}, {"wma", 4}};
    EXPECT_EQ(job.audio->format, audioFormats.at(device.at("audio")));
    media::AudioEncoderSetup audio;
    // The audio setup takes the container itself, so a missing one stops the check here.
    ASSERT_TRUE(container);
    ASSERT_EQ(media::AudioEncoderSetup::fromFormat(MakeAudioFormat(*job.audio).get(), *container, audio), S_OK);
    EXPECT_EQ(audio.sampleRate, job.audio->sampleRate);
    EXPECT_LE(audio.sampleRate, std::stoi(device.at("hz")));
    EXPECT_GE(audio.channels, 1);
    EXPECT_LE(audio.channels, std::stoi(device.at("channels")));
    // The catalogue gives whole kbit/s: AMR's 12.2 is written 12.
    EXPECT_LE(std::lround(audio.bitrate / 1000.0), std::stoi(device.at("kbps")));
}

// A source that does not tell its rate (a pipe, a file written live) gets the job a source of a
// high rate gets: its unknown rate limits nothing.
TEST_F(ConversionJobs, EveryDeviceAtEveryQualityMeetsItsLimitsForRoomyAndTightBudgets)
{
    auto profiles = catalogue();
    ASSERT_EQ(profiles.size(), 33u);
    const auto limits = deviceLimits();
    auto high = landscapeSource();
    // At 100 Mbit/s the source's rate can never be the limit.
    high.info.video->bitrate = 100000000;
    auto unknown = landscapeSource();
    unknown.info.video->bitrate.reset();
    // A gigabyte leaves every level its own cap; 3 MB for 10 s makes the budget decide.
    for (const int64_t bytes : {int64_t(1) << 30, int64_t(3) << 20}) {
        for (auto& profile : profiles) {
            for (int quality = 0; quality < 3; ++quality) {
                SCOPED_TRACE(profile->Name + " quality " + std::to_string(quality) + ", " + std::to_string(bytes) +
                             " bytes");
                // Quality is set on the shared profile before each build. The same profiles serve
                // both budgets.
                profile->Quality = quality;
                const auto built =
                    conversionjob::BuildConversionJob(landscapeSource(), deviceSelection(*profile), {1, bytes});
                ASSERT_TRUE(std::holds_alternative<ConversionJob>(built))
                    << "refused with " << std::get<Refusal>(built).messageId;
                ASSERT_EQ(limits.count(profile->Device), 1u);
                expectWithinLimits(std::get<ConversionJob>(built), limits.at(profile->Device));

                const auto ofHigh = conversionjob::BuildConversionJob(high, deviceSelection(*profile), {1, bytes});
                const auto ofUnknown =
                    conversionjob::BuildConversionJob(unknown, deviceSelection(*profile), {1, bytes});
                ASSERT_TRUE(std::holds_alternative<ConversionJob>(ofUnknown))
                    << "unknown rate refused with " << std::get<Refusal>(ofUnknown).messageId;
                ASSERT_TRUE(std::holds_alternative<ConversionJob>(ofHigh));
                const ConversionJob& job = std::get<ConversionJob>(ofUnknown);
                EXPECT_EQ(job.video.kbps, std::get<ConversionJob>(ofHigh).video.kbps);
                EXPECT_EQ(job.video.width, std::get<ConversionJob>(ofHigh).video.width);
                EXPECT_EQ(job.video.height, std::get<ConversionJob>(ofHigh).video.height);
                expectWithinLimits(job, limits.at(profile->Device));
            }
        }
    }
}

TEST_F(ConversionJobs, RefusalsSayWhichTextAndAShortTwoPassJobAsksFirst)
{
    auto profiles = catalogue();
    ASSERT_FALSE(profiles.empty());
    CVideoSettings custom;
    // This is a custom copy of the first profile with 320*240, 600 kbps and plugin 20. The
    // two-pass and frame-size cases below use it.
    custom.Assign(*profiles[0], false);
    custom.FrameSize = "320*240";
    custom.VideoBitrate = 600;
    custom.Preset.Plugin = 20;

    struct Case {
        const char* name;
        std::function<void(conversionjob::Selection&, conversionjob::SourceFacts&, outputbudget::Budget&)> change;
        int messageId;  // 0: a job
        bool question;
    };
    // Each case starts from a fresh selection, a fresh source and a 1 GB budget. The lambdas that
    // capture custom all share it, so the unreadable frame size is set only in the last case,
    // after the others have run.
    const Case cases[] = {
        {"no profile", [](auto& s, auto&, auto&) { s.profile = nullptr; }, 184, false},
        {"no bytes for the files", [](auto&, auto&, auto& b) { b.bytesPerFile = 0; }, 184, false},
        {"a long source in a small file",
         [](auto& s, auto&, auto& b) { s.selectionSeconds = 36000, b.bytesPerFile = 1 << 20; }, 184, false},
        {"a low bitrate loses much of a good source",
         [](auto& s, auto&, auto& b) { s.selectionSeconds = 600, b.bytesPerFile = int64_t(15) << 20; }, 184, false},
        {"a low bitrate from a poor source is no loss",
         [](auto& s, auto& src, auto& b) {
             s.selectionSeconds = 600, b.bytesPerFile = int64_t(15) << 20;
             // At 50000 bit/s the source is below what the budget allows, so nothing is lost and a
             // job is built.
             src.info.video->bitrate = 50000;
         },
         0, false},
        {"a low bitrate from a source that does not tell its rate, as from a good one",
         [](auto& s, auto& src, auto& b) {
             s.selectionSeconds = 600, b.bytesPerFile = int64_t(15) << 20;
             src.info.video->bitrate.reset();
         },
         184, false},
        {"two passes over a short custom selection",
         [&](auto& s, auto&, auto&) { s.profile = &custom, s.kind = ProfileKind::CustomEntry; }, 78, true},
        {"agreed to one pass",
         [&](auto& s, auto&, auto&) { s.profile = &custom, s.kind = ProfileKind::CustomEntry, s.onePassAgreed = true; },
         0, false},
        {"a built-in PSP preset below 100 kbps",
         [&](auto& s, auto&, auto&) {
             // The panel gives container 5 and 90 kbps for a built-in preset entry.
             s.profile = &custom, s.kind = ProfileKind::PresetEntry, s.builtInPresetEntry = true,
             s.panelOutputFormat = 5, s.panelVideoKbps = 90;
         },
         184, false},
        {"an unreadable frame size",
         [&](auto& s, auto&, auto&) {
             custom.FrameSize = "big", s.profile = &custom, s.kind = ProfileKind::CustomEntry, s.onePassAgreed = true;
         },
         184, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto selection = deviceSelection(*profiles[0]);
        auto source = landscapeSource();
        outputbudget::Budget budget{1, int64_t(1) << 30};
        c.change(selection, source, budget);
        const auto built = conversionjob::BuildConversionJob(source, selection, budget);
        if (c.messageId == 0) {
            ASSERT_TRUE(std::holds_alternative<ConversionJob>(built));
            // Every built job uses plugin 1, including the custom profile whose plugin is 20 once
            // one pass is agreed.
            EXPECT_EQ(std::get<ConversionJob>(built).video.plugin, 1);
            continue;
        }
        ASSERT_TRUE(std::holds_alternative<Refusal>(built));
        EXPECT_EQ(std::get<Refusal>(built).messageId, c.messageId);
        EXPECT_EQ(std::get<Refusal>(built).question, c.question);
    }
}

TEST_F(ConversionJobs, APictureOfAnotherShapeThanTheFrameGetsBordersInEveryDevice)
{
    struct Shape {
        int32_t displayWidth, displayHeight, width, height;
        int32_t cropScale;
    };
    // Close shapes stretch: 640x360 (1.78) into 480x272 (1.76), and 853x480 (1.78) into 320x176
    // (1.82). Distant ones letterbox, such as 16:9 into 176x144 (1.22). An unknown 0x0 display
    // size stretches.
    const Shape shapes[] = {
        {720, 1280, 640, 480, media::CropScale::Letterbox},  // a portrait phone clip, shown upright
        {640, 360, 480, 272, media::CropScale::Stretch},     // 16:9 in the PSP's frame
        {640, 480, 320, 240, media::CropScale::Stretch},
        {853, 480, 320, 176, media::CropScale::Stretch},    // a wide DVD in a phone's wide frame
        {640, 360, 176, 144, media::CropScale::Letterbox},  // 16:9 in an 11:9 frame
        {1280, 720, 320, 240, media::CropScale::Letterbox},
        {0, 0, 320, 240, media::CropScale::Stretch},  // proportions unknown
    };
    for (const Shape& s : shapes)
        EXPECT_EQ(conversionjob::CropScaleFor(s.displayWidth, s.displayHeight, s.width, s.height), s.cropScale)
            << s.displayWidth << "x" << s.displayHeight << " in " << s.width << "x" << s.height;

    // A 1280x720 clip with a quarter-turn display matrix reads as 720x1280.
    auto portrait = landscapeSource(720, 1280);
    auto profiles = catalogue();
    const auto limits = deviceLimits();
    for (auto& profile : profiles) {
        SCOPED_TRACE(profile->Name);
        profile->Quality = 1;
        const auto built =
            conversionjob::BuildConversionJob(portrait, deviceSelection(*profile), {1, int64_t(1) << 30});
        ASSERT_TRUE(std::holds_alternative<ConversionJob>(built));
        const auto& job = std::get<ConversionJob>(built);
        expectWithinLimits(job, limits.at(profile->Device));
        // No device frame is portrait: the picture keeps its shape between borders.
        EXPECT_EQ(job.cropScale, media::CropScale::Letterbox) << job.video.width << "x" << job.video.height;
    }
    // The first profile, given the landscape source, fills its frame without borders. So the
    // letterbox above comes from the portrait shape alone.
    profiles[0]->Quality = 1;
    const auto psp =
        conversionjob::BuildConversionJob(landscapeSource(), deviceSelection(*profiles[0]), {1, int64_t(1) << 30});
    EXPECT_EQ(std::get<ConversionJob>(psp).cropScale, media::CropScale::Stretch);
}

TEST(ConversionJobFormats, TheContainerPicksTheEncoderAndSettingsMadeForAnotherAreLeftOut)
{
    struct Case {
        int container, codecType;
        size_t values;  // the variant's alternative: 0 H.264, 1 MPEG-4, 2 WMV
        int32_t internalType;
        const char* fourcc;
    };
    // Container 6 keeps the H.264 values. Containers 1 and 2 turn to MPEG-4 whichever codec was
    // asked, and container 8 turns to WMV with internal type 0.
    const Case cases[] = {
        {6, 8, 0, 8, "avc1"},   {1, 262, 1, 262, "FMP4"}, {1, 1, 1, 1, "XVID"},
        {8, 255, 2, 0, "WMV2"}, {2, 1, 1, 1, "mp4v"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.container);
        conversionjob::Formats f;
        f.outputFormat = c.container;
        f.codecType = c.codecType;
        f.codecInternalType = c.codecType;
        // H.264 settings always made: only the H.264 containers take them.
        f.codec = media::H264VideoValues{.LevelIDC = 30};
        f.audioFormat = 2;
        f.audioKbps = 300;
        ConversionJob job;
        conversionjob::SetFormats(job, f);
        EXPECT_EQ(job.video.values.index(), c.values);
        // MPEG-4 jobs carry internal type 1 whichever codec type was asked.
        EXPECT_EQ(job.video.internalCodecType, c.values == 1 ? 1 : c.internalType);
        char fourcc[5] = {};
        // The fourcc is read lowest byte first: byte i is bits 8i to 8i+7, so 'a', 'v', 'c', '1'
        // spell avc1.
        for (int i = 0; i < 4; ++i) fourcc[i] = char((job.video.fourcc >> (8 * i)) & 0xff);
        EXPECT_STREQ(fourcc, c.fourcc);
        if (c.values == 0) {
            EXPECT_EQ(std::get<media::H264VideoValues>(job.video.values).LevelIDC, 30);
        }
        ASSERT_TRUE(job.audio);
        EXPECT_EQ(job.audio->kbps, 256);  // AAC takes the five-value table
    }
}

}  // namespace conversion_job_test
