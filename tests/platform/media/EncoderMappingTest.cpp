/*
 * Checks how video and audio format objects become FFmpeg encoder setups. OutputContainer::from
 * picks a muxer, and sometimes a brand, from a file type and a QuickTime subtype.
 * VideoEncoderSetup::fromFormat and AudioEncoderSetup::fromFormat then read a format object, with
 * or without that container, into an encoder name, a stored FOURCC, rates, sizes and codec or x264
 * options. Small helpers create the format objects through the class registry and fill them with
 * setters. The container can change the result, so several cases run one format against different
 * containers, and some tests open the encoder to prove FFmpeg accepts the settings.
 */
#include "platform/com/ClassTable.h"
#include "platform/media/components/MediaClasses.h"
#include "platform/media/interfaces/FormatInterfaces.h"
#include "platform/media/interfaces/MediaErrors.h"
#include "platform/media/interfaces/VideoFileInterfaces.h"
#include "platform/media/write/AudioEncoderSetup.h"
#include "platform/media/write/OutputContainer.h"
#include "platform/media/write/VideoEncoderSetup.h"

#include <gtest/gtest.h>

#include <string>

using namespace qorvel::media;
using com::ComPtr;

namespace {

// Registers the media classes before every creation, so whichever test runs first finds them, and
// returns the object through the requested interface.
template <typename I>
ComPtr<I> make(REFCLSID clsid)
{
    registerMediaClasses();
    return com::createInstance<I>(clsid);
}

// Builds a format with the shared fields a setup reads. The aspect ratio defaults to the frame
// size, which gives square pixels. Frame rate and bitrate are fixed at 25 fps and 600000, so a
// case varies only what it passes.
ComPtr<IQorvelVideoFormat> videoFormat(REFCLSID clsid, const char (&fcc)[5], int32_t codecType, int width = 320,
                                       int height = 240)
{
    auto f = make<IQorvelVideoFormat>(clsid);
    f->set_fccHandler(fourcc(fcc));
    f->set_InternalCodecType(codecType);
    f->set_Width(width);
    f->set_Height(height);
    f->set_FrameRate(25.0);
    f->set_Bitrate(600000);
    f->set_AspectRatioX(width);
    f->set_AspectRatioY(height);
    return f;
}

// The H.264 dialog's values for a new profile, as ApplyToVideoFormat sends them.
void applyH264Defaults(IQorvelH264VideoFormat* f, int32_t level)
{
    f->set_NumPass(1);
    f->set_DesiredQuant(26);
    f->set_NumThreads(1);
    f->set_RefMax(1);
    f->set_MaxKeyInterval(250);
    f->set_MinKeyInterval(25);
    f->set_SceneCutThreshold(40);
    f->set_QPMax(51);
    f->set_QPMin(10);
    f->set_QPStep(4);
    // Here -1 switches a flag on and 0 switches it off; the dialog test expects each -1 to reach
    // x264 as 1.
    f->set_DeblockingFilter(-1);
    f->set_Cabac(-1);
    f->set_Trellis(-1);
    f->set_ChromaME(-1);
    f->set_KeyframeBoost(40);
    f->set_BFrameReduction(30);
    f->set_CurveComp(60);
    f->set_BVOPAdaptive(-1);
    f->set_BVOPWeightedBipredictional(-1);
    f->set_DirectMode(1);
    f->set_PartitionDecision(4);
    f->set_MEMethod(1);
    f->set_MERange(16);
    f->set_BSub16x16(-1);
    f->set_PSub16x16(-1);
    f->set_I4x4(-1);
    f->set_I8x8(-1);
    // The level is passed as an integer such as 31, which the dialog test expects back unchanged
    // as x264's level string.
    f->set_LevelIDC(level);
}

// Uses EXPECT rather than ASSERT, so a refused format records a failure and still returns the
// default-constructed setup for the caller's checks.
VideoEncoderSetup setupFor(IUnknown* format, std::optional<OutputContainer> container = std::nullopt)
{
    VideoEncoderSetup s;
    EXPECT_EQ(VideoEncoderSetup::fromFormat(format, container, s), S_OK);
    return s;
}

// Reads the low byte first, so a code whose first character sits in the low byte reads back in
// order; used to compare stored FOURCCs and to label failures.
std::string fourccText(uint32_t fcc)
{
    return std::string{char(fcc), char(fcc >> 8), char(fcc >> 16), char(fcc >> 24)};
}

TEST(OutputContainers, TypesMapToTheirMuxers)
{
    // type and qt are the two arguments to OutputContainer::from. audio is passed because the
    // muxer and brand may depend on the audio codec, and a null brand means none is expected.
    struct Case {
        int32_t type, qt;
        AVCodecID audio;
        const char* muxer;
        const char* brand;
    };
    const Case cases[] = {
        {VideoFileType::Avi, 0, AV_CODEC_ID_MP3, "avi", nullptr},
        {VideoFileType::WindowsMedia, 0, AV_CODEC_ID_WMAV2, "asf", nullptr},
        {VideoFileType::QuickTime, 11, AV_CODEC_ID_AAC, "mov", nullptr},
        {VideoFileType::QuickTime, 21, AV_CODEC_ID_AMR_NB, "3gp", nullptr},
        {VideoFileType::QuickTime, 24, AV_CODEC_ID_AAC, "3g2", nullptr},
        {VideoFileType::QuickTime, 32, AV_CODEC_ID_AAC, "mp4", nullptr},
        // FFmpeg's MP4 muxer cannot store AMR; the 3GP muxer writes it under an MP4 brand.
        {VideoFileType::QuickTime, 32, AV_CODEC_ID_AMR_NB, "3gp", "mp42"},
        {VideoFileType::QuickTime, 41, AV_CODEC_ID_AAC, "psp", nullptr},
        {VideoFileType::QuickTime, 51, AV_CODEC_ID_AAC, "ipod", nullptr},
        {VideoFileType::QuickTime, 0, AV_CODEC_ID_AAC, "mp4", nullptr},
    };
    for (const auto& c : cases) {
        auto container = OutputContainer::from(c.type, c.qt);
        ASSERT_TRUE(container) << c.type << "/" << c.qt;
        // The audio codec takes part in the choice: subtype 32 gives the mp4 muxer with AAC but
        // the 3gp muxer with AMR-NB.
        EXPECT_STREQ(container->muxerName(c.audio), c.muxer) << c.type << "/" << c.qt;
        // A brand is expected only where the muxer's own brand would be wrong; otherwise
        // majorBrand must return null.
        if (c.brand) {
            EXPECT_STREQ(container->majorBrand(c.audio), c.brand);
        } else {
            EXPECT_EQ(container->majorBrand(c.audio), nullptr);
        }
    }
    // Unknown file types and QuickTime subtypes give an empty optional rather than a fallback,
    // whereas subtype 0 falls back to mp4 in the table above.
    EXPECT_FALSE(OutputContainer::from(2, 0));
    EXPECT_FALSE(OutputContainer::from(11, 0));
    EXPECT_FALSE(OutputContainer::from(VideoFileType::QuickTime, 12));
}

TEST(VideoEncoderMapping, FourccAndCodecTypeChooseTheEncoder)
{
    // A fileType of 0 passes no container, so the FOURCC alone decides. stored is the FOURCC
    // written to the stream, which can differ from the one asked for. globalHeader says whether
    // parameter sets go out of band in extradata.
    struct Case {
        CLSID clsid;
        uint32_t fcc;
        int32_t codecType;
        int32_t fileType, qtType;  // 0: the FOURCC decides
        const char* encoder;
        const char* stored;
        bool globalHeader;
    };
    // The rows show the codec type choosing between libxvid and FFmpeg's mpeg4 for MPEG-4 FOURCCs,
    // and globalHeader set for mp4v and avc1 whether or not a container is given.
    const Case cases[] = {
        {CLSID_CQorvelMPEG4VideoFormat, fourcc("XVID"), 1, 1, 0, "libxvid", "XVID", false},
        {CLSID_CQorvelMPEG4VideoFormat, fourcc("FMP4"), 262, 1, 0, "mpeg4", "FMP4", false},
        {CLSID_CQorvelMPEG4VideoFormat, fourcc("DX50"), 262, 0, 0, "mpeg4", "DX50", false},
        {CLSID_CQorvelMPEG4VideoFormat, fourcc("mp4v"), 1, 5, 21, "libxvid", "mp4v", true},
        {CLSID_CQorvelMPEG4VideoFormat, fourcc("mp4v"), 262, 0, 0, "mpeg4", "mp4v", true},
        {CLSID_CQorvelH264VideoFormat, fourcc("H264"), 8, 1, 0, "libx264", "H264", false},
        {CLSID_CQorvelH264VideoFormat, fourcc("avc1"), 8, 5, 51, "libx264", "avc1", true},
        {CLSID_CQorvelH264VideoFormat, fourcc("avc1"), 8, 0, 0, "libx264", "avc1", true},
        // The job set-up asks for WMV3, which has no encoder: the stream is WMV2.
        {CLSID_CQorvelWMVVideoFormat, fourcc("WMV3"), 0, 3, 0, "wmv2", "WMV2", false},
        {CLSID_CQorvelWMVVideoFormat, fourcc("\0\0\0\0"), 0, 0, 0, "wmv2", "WMV2", false},
    };
    for (const auto& c : cases) {
        auto f = make<IQorvelVideoFormat>(c.clsid);
        f->set_fccHandler(c.fcc);
        f->set_InternalCodecType(c.codecType);
        f->set_Width(320);
        f->set_Height(240);
        f->set_Bitrate(600000);
        // A zero file type leaves the container empty, which fromFormat receives as std::nullopt.
        auto container = c.fileType ? OutputContainer::from(c.fileType, c.qtType) : std::nullopt;
        VideoEncoderSetup s = setupFor(f.get(), container);
        EXPECT_EQ(s.encoder, c.encoder) << fourccText(c.fcc);
        EXPECT_EQ(fourccText(s.streamFourcc), c.stored) << fourccText(c.fcc);
        EXPECT_EQ(s.globalHeader, c.globalHeader) << fourccText(c.fcc);
    }
}

TEST(VideoEncoderMapping, RefusesWhatNoEncoderOrContainerTakes)
{
    VideoEncoderSetup s;
    // An unknown FOURCC is refused with MEDIA_E_UNSUPPORTED, and so are WMV in container (5, 32)
    // and avc1 in container (3, 0).
    auto unknown = videoFormat(CLSID_CQorvelVideoFormat, "ABCD", 1);
    EXPECT_EQ(VideoEncoderSetup::fromFormat(unknown.get(), std::nullopt, s), MEDIA_E_UNSUPPORTED);
    auto wmv = videoFormat(CLSID_CQorvelWMVVideoFormat, "WMV3", 0);
    EXPECT_EQ(VideoEncoderSetup::fromFormat(wmv.get(), OutputContainer::from(5, 32), s), MEDIA_E_UNSUPPORTED);
    auto h264 = videoFormat(CLSID_CQorvelH264VideoFormat, "avc1", 8);
    EXPECT_EQ(VideoEncoderSetup::fromFormat(h264.get(), OutputContainer::from(3, 0), s), MEDIA_E_UNSUPPORTED);
    // A zero width and height is a bad argument rather than an unsupported format, and so is an
    // audio format, which lacks the video interface.
    auto noSize = videoFormat(CLSID_CQorvelH264VideoFormat, "avc1", 8, 0, 0);
    EXPECT_EQ(VideoEncoderSetup::fromFormat(noSize.get(), std::nullopt, s), E_INVALIDARG);
    auto audio = make<IQorvelAudioFormat>(CLSID_CQorvelAudioFormat);
    EXPECT_EQ(VideoEncoderSetup::fromFormat(audio.get(), std::nullopt, s), E_INVALIDARG);
}

TEST(VideoEncoderMapping, FrameRateAndSize)
{
    struct Case {
        double rate;
        int num, den;
    };
    // 29.970029830932617 and 23.976024627685547 are single-precision roundings of 30000/1001 and
    // 24000/1001 and must be recognized as those ratios; zero and negative rates fall back to
    // 25/1.
    const Case cases[] = {{29.970029830932617, 30000, 1001},
                          {23.976024627685547, 24000, 1001},
                          {25.0, 25, 1},
                          {15.0, 15, 1},
                          {0.0, 25, 1},
                          {-3.0, 25, 1}};
    for (const auto& c : cases) {
        // 321 by 241 is passed so that every case also checks that odd sizes are cut to the even
        // 320 by 240.
        auto f = videoFormat(CLSID_CQorvelH264VideoFormat, "avc1", 8, 321, 241);
        f->set_FrameRate(c.rate);
        VideoEncoderSetup s = setupFor(f.get());
        EXPECT_EQ(s.frameRate.num, c.num) << c.rate;
        EXPECT_EQ(s.frameRate.den, c.den) << c.rate;
        EXPECT_EQ(s.width, 320);
        EXPECT_EQ(s.height, 240);
    }
    // Display aspect 16:9 on a 720 by 480 frame gives a sample aspect of (16 × 480) / (9 × 720) =
    // 7680 / 6480, which reduces to 32/27.
    auto wide = videoFormat(CLSID_CQorvelMPEG4VideoFormat, "XVID", 1, 720, 480);
    wide->set_AspectRatioX(16);
    wide->set_AspectRatioY(9);
    VideoEncoderSetup s = setupFor(wide.get());
    EXPECT_EQ(s.sampleAspect.num, 32);
    EXPECT_EQ(s.sampleAspect.den, 27);
}

TEST(VideoEncoderMapping, H264DialogPropertiesReachX264)
{
    // Starts from the dialog defaults at level 31 and overrides B-frame, reference, motion and
    // noise settings, then checks that each reaches x264 as a parameter string.
    auto f = make<IQorvelH264VideoFormat>(CLSID_CQorvelH264VideoFormat);
    applyH264Defaults(f.get(), 31);
    f->set_fccHandler(fourcc("avc1"));
    f->set_Width(640);
    f->set_Height(480);
    f->set_FrameRate(25.0);
    f->set_Bitrate(1200000);
    f->set_BVOPMaxFrames(3);
    f->set_BVOPReference(-1);
    f->set_BVOPBias(10);
    f->set_DCT8x8(-1);
    f->set_RefMax(4);
    f->set_MixedRef(-1);
    f->set_MEMethod(2);
    f->set_MERange(24);
    f->set_NoiseReduction(100);
    f->set_Strength(-1);
    f->set_Threshold(2);
    f->set_PSub8x8(-1);
    // Container (5, 11) is expected to ask for global headers, checked below.
    VideoEncoderSetup s = setupFor(f.get(), OutputContainer::from(5, 11));
    // Flags set to -1 come back as 1. MEMethod 2 is expected as umh, DirectMode 1 as temporal, and
    // deblocking on with Strength -1 and Threshold 2 as the pair -1,2.
    const std::pair<const char*, const char*> expected[] = {
        {"keyint", "250"},
        {"min-keyint", "25"},
        {"scenecut", "40"},
        {"qpmin", "10"},
        {"qpmax", "51"},
        {"qpstep", "4"},
        {"bframes", "3"},
        {"b-adapt", "1"},
        {"b-bias", "10"},
        {"b-pyramid", "normal"},
        {"weightb", "1"},
        {"direct", "temporal"},
        {"ref", "4"},
        {"mixed-refs", "1"},
        {"subme", "5"},
        {"me", "umh"},
        {"merange", "24"},
        {"chroma-me", "1"},
        {"8x8dct", "1"},
        {"cabac", "1"},
        {"trellis", "1"},
        {"nr", "100"},
        {"deblock", "-1,2"},
        {"level", "31"},
        {"partitions", "p8x8,p4x4,b8x8,i8x8,i4x4"},
    };
    for (const auto& [key, value] : expected) EXPECT_EQ(s.x264Param(key), value) << key;
    // The factors match the dialog's percentages: KeyframeBoost 40 gives 1 / (1 + 0.40),
    // BFrameReduction 30 gives 1 + 0.30, and CurveComp 60 gives 0.60.
    EXPECT_FLOAT_EQ(s.iQuantFactor, 1.0f / 1.4f);
    EXPECT_FLOAT_EQ(s.bQuantFactor, 1.3f);
    EXPECT_FLOAT_EQ(s.qcompress, 0.6f);
    // This container forces no device profile, so the profile option stays empty.
    EXPECT_EQ(s.option("profile"), "");
    EXPECT_TRUE(s.globalHeader);

    // AVI frames carry no time stamps to reorder a pyramid by.
    f->set_fccHandler(fourcc("H264"));
    // Turning CABAC off also makes trellis come out 0, although Trellis stays -1, since x264's
    // trellis needs CABAC.
    f->set_DeblockingFilter(0);
    f->set_Cabac(0);
    s = setupFor(f.get(), OutputContainer::from(1, 0));
    EXPECT_FALSE(s.globalHeader);
    EXPECT_EQ(s.x264Param("b-pyramid"), "none");
    EXPECT_EQ(s.x264Param("deblock"), "0");
    EXPECT_EQ(s.x264Param("trellis"), "0");
    // The AVI target still encodes at a bitrate: no constant-quantizer option is set.
    EXPECT_EQ(s.option("qp"), "");

    // A maximum key-frame distance below the minimum holds; the minimum follows it down.
    struct KeyCase {
        int32_t maxKey, minKey;
        const char* expectedMin;
    };
    // The expected minima follow keyint / 2 + 1 in integer division: 10 gives 6 and 1 gives 1,
    // while 25 already sits below 60 / 2 + 1 = 31 and stays.
    for (const auto& [maxKey, minKey, expectedMin] :
         {KeyCase{10, 25, "6"}, KeyCase{1, 25, "1"}, KeyCase{60, 25, "25"}}) {
        f->set_MaxKeyInterval(maxKey);
        f->set_MinKeyInterval(minKey);
        s = setupFor(f.get(), OutputContainer::from(5, 11));
        EXPECT_EQ(s.x264Param("keyint"), std::to_string(maxKey));
        EXPECT_EQ(s.x264Param("min-keyint"), expectedMin) << maxKey;
    }
}

// A rate the encoders cannot aim at is refused, not turned into a constant quantizer; a WMV
// format that asks for quality-based encoding needs none.
TEST(VideoEncoderMapping, ABitrateOfZeroOrBelowIsRefused)
{
    // Each format is paired with a container it is otherwise valid in, so the bitrate alone causes
    // the refusal.
    for (int32_t bitrate : {0, -1000}) {
        SCOPED_TRACE(bitrate);
        const std::pair<ComPtr<IQorvelVideoFormat>, std::optional<OutputContainer>> formats[] = {
            {videoFormat(CLSID_CQorvelH264VideoFormat, "avc1", 8), OutputContainer::from(5, 51)},
            {videoFormat(CLSID_CQorvelMPEG4VideoFormat, "XVID", 1), OutputContainer::from(1, 0)},
            {videoFormat(CLSID_CQorvelWMVVideoFormat, "WMV3", 0), OutputContainer::from(3, 0)},
        };
        for (const auto& [format, container] : formats) {
            format->set_Bitrate(bitrate);
            VideoEncoderSetup s;
            EXPECT_EQ(VideoEncoderSetup::fromFormat(format.get(), container, s), E_INVALIDARG);
        }
    }
    // IsVBR 1 with Mode 0 asks for quality-based WMV, so a zero bitrate passes and a non-negative
    // global quality is set instead.
    auto quality = videoFormat(CLSID_CQorvelWMVVideoFormat, "WMV3", 0);
    quality->set_Bitrate(0);
    auto wmv = quality.as<IQorvelWMVVideoFormat>();
    wmv->set_IsVBR(1);
    wmv->set_Mode(0);
    EXPECT_GE(setupFor(quality.get(), OutputContainer::from(3, 0)).globalQuality, 0);
}

TEST(VideoEncoderMapping, DeviceRulesForH264)
{
    struct Case {
        int32_t qtType;
        bool apple;
        int32_t level;
        const char* profile;
        const char* expectedLevel;
    };
    // Subtype 41 lowers any level above 30, and level 0, to 30 under main. The Apple flag turns 41
    // and 32 to baseline at the asked level. Subtypes 32 and 11 without the flag force no profile
    // and keep the level.
    const Case cases[] = {
        {51, true, 30, "baseline", "30"},   // iPod
        {51, false, 30, "baseline", "30"},  // the iPod plays baseline whatever the flag says
        {21, false, 11, "baseline", "11"},  // 3GP phones
        {41, false, 0, "main", "30"},       // PSP: main at 3.0 or lower
        {41, false, 41, "main", "30"},     {41, true, 21, "baseline", "21"}, {32, true, 13, "baseline", "13"},
        {32, false, 51, "", "51"},         {11, false, 40, "", "40"},
    };
    for (const auto& c : cases) {
        auto f = make<IQorvelH264VideoFormat>(CLSID_CQorvelH264VideoFormat);
        applyH264Defaults(f.get(), c.level);
        f->set_fccHandler(fourcc("avc1"));
        f->set_Width(320);
        f->set_Height(240);
        f->set_Bitrate(600000);
        // B-frames and 8x8 DCT are switched on so that the checks below can see the profiles turn
        // them off.
        f->set_BVOPMaxFrames(2);
        f->set_DCT8x8(-1);
        f->set_AppleCompatible(c.apple ? VARIANT_TRUE : VARIANT_FALSE);
        VideoEncoderSetup s = setupFor(f.get(), OutputContainer::from(5, c.qtType));
        const std::string tag = std::to_string(c.qtType) + (c.apple ? " apple" : "");
        EXPECT_EQ(s.option("profile"), c.profile) << tag;
        EXPECT_EQ(s.x264Param("level"), c.expectedLevel) << tag;
        EXPECT_TRUE(s.globalHeader) << tag;
        // Baseline has no B-frames, CABAC or weighted P prediction, so all three must be forced to
        // 0.
        if (std::string(c.profile) == "baseline") {
            EXPECT_EQ(s.x264Param("bframes"), "0") << tag;
            EXPECT_EQ(s.x264Param("cabac"), "0") << tag;
            EXPECT_EQ(s.x264Param("weightp"), "0") << tag;
        }
        // Any forced profile, main included, disables 8x8 DCT, which neither baseline nor main
        // allows.
        if (*c.profile) {
            EXPECT_EQ(s.x264Param("8x8dct"), "0") << tag;
        }
    }
}

TEST(VideoEncoderMapping, Mpeg4SimpleProfileInTheQuickTimeFamily)
{
    // Both passes start from the same FMP4 format and differ only in FOURCC. mp4v loses B-frames
    // and quarter-pixel and drops to simple profile, while FMP4 keeps them under advanced simple.
    for (const char* fcc : {"FMP4", "mp4v"}) {
        auto f = videoFormat(CLSID_CQorvelMPEG4VideoFormat, "FMP4", 262);
        f->set_fccHandler(std::string(fcc) == "mp4v" ? fourcc("mp4v") : fourcc("FMP4"));
        auto mpeg4 = f.as<IQorvelMPEG4VideoFormat>();
        mpeg4->set_MaxKeyInterval(300);
        mpeg4->set_ProfileLevel(13);
        mpeg4->set_UseBVOP(1);
        mpeg4->set_BVOPMaxFrames(2);
        mpeg4->set_QuarterPixel(1);
        mpeg4->set_MotionSearchType(6);
        mpeg4->set_VHQMode(2);
        // VHQMode 2 is expected as macroblock decision 2, the GOP size follows MaxKeyInterval 300,
        // and bQuantFactor stays 0.
        mpeg4->set_TrellisQuantization(1);
        const bool quickTime = std::string(fcc) == "mp4v";
        VideoEncoderSetup s = setupFor(f.get());
        EXPECT_EQ(s.encoder, "mpeg4");
        EXPECT_EQ(s.maxBFrames, quickTime ? 0 : 2) << fcc;
        EXPECT_EQ((s.flags & AV_CODEC_FLAG_QPEL) != 0, !quickTime) << fcc;
        EXPECT_EQ(s.profile, quickTime ? FF_PROFILE_MPEG4_SIMPLE : FF_PROFILE_MPEG4_ADVANCED_SIMPLE) << fcc;
        EXPECT_EQ(s.gopSize, 300);
        EXPECT_EQ(s.trellis, 1);
        EXPECT_EQ(s.mbDecision, 2);
        EXPECT_FLOAT_EQ(s.bQuantFactor, 0.0f);
    }
    // libxvid cannot be drained, so it never makes B-VOPs.
    auto xvid = videoFormat(CLSID_CQorvelMPEG4VideoFormat, "XVID", 1);
    // GlobalMotionCompensation and MotionSearchType reach libxvid as its gmc and me_quality
    // options.
    auto settings = xvid.as<IQorvelMPEG4VideoFormat>();
    settings->set_ProfileLevel(13);
    settings->set_UseBVOP(1);
    settings->set_BVOPMaxFrames(1);
    settings->set_GlobalMotionCompensation(1);
    settings->set_MotionSearchType(4);
    VideoEncoderSetup s = setupFor(xvid.get());
    EXPECT_EQ(s.maxBFrames, 0);
    EXPECT_EQ(s.option("gmc"), "1");
    EXPECT_EQ(s.option("me_quality"), "4");
}

TEST(VideoEncoderMapping, EverySetupOpensItsEncoder)
{
    struct Case {
        CLSID clsid;
        uint32_t fcc;
        int32_t codecType;
        int32_t fileType, qtType;
    };
    // Covers each encoder family in the containers it is used with; the last row gives avc1 to the
    // plain video format class, which has no H.264 settings.
    const Case cases[] = {
        {CLSID_CQorvelMPEG4VideoFormat, fourcc("XVID"), 1, 1, 0},
        {CLSID_CQorvelMPEG4VideoFormat, fourcc("FMP4"), 262, 1, 0},
        {CLSID_CQorvelMPEG4VideoFormat, fourcc("mp4v"), 1, 5, 41},
        {CLSID_CQorvelMPEG4VideoFormat, fourcc("mp4v"), 262, 5, 21},
        {CLSID_CQorvelH264VideoFormat, fourcc("H264"), 8, 1, 0},
        {CLSID_CQorvelH264VideoFormat, fourcc("avc1"), 8, 5, 51},
        {CLSID_CQorvelH264VideoFormat, fourcc("avc1"), 8, 5, 41},
        {CLSID_CQorvelWMVVideoFormat, fourcc("WMV3"), 0, 3, 0},
        {CLSID_CQorvelVideoFormat, fourcc("avc1"), 8, 5, 11},
    };
    for (const auto& c : cases) {
        // A fresh format carries only the shared fields, and the other pass adds the settings each
        // interface takes, so both defaults and filled settings must open.
        for (bool fresh : {true, false}) {
            // The XVID code here is replaced at once by the case's own FOURCC.
            auto f = videoFormat(c.clsid, "XVID", c.codecType);
            f->set_fccHandler(c.fcc);
            if (!fresh) {
                if (auto h264 = f.as<IQorvelH264VideoFormat>()) applyH264Defaults(h264.get(), 30);
                if (auto mpeg4 = f.as<IQorvelMPEG4VideoFormat>()) {
                    mpeg4->set_MaxKeyInterval(300);
                    mpeg4->set_ProfileLevel(13);
                    mpeg4->set_UseBVOP(1);
                    mpeg4->set_BVOPMaxFrames(1);
                    mpeg4->set_LumimaskingEnabled(1);
                    mpeg4->set_QuantizationType(1);
                    mpeg4->set_ChromaMotion(1);
                    mpeg4->set_MotionSearchType(3);
                }
                if (auto wmv = f.as<IQorvelWMVVideoFormat>()) {
                    wmv->set_IsVBR(1);
                    wmv->set_Mode(1);
                    wmv->set_MaxBitrate(2000000);
                    wmv->set_MaxBuffer(2000);
                    wmv->set_KeyInterval(5);
                }
            }
            VideoEncoderSetup s = setupFor(f.get(), OutputContainer::from(c.fileType, c.qtType));
            s.threads = 1;
            CodecContextPtr ctx;
            const std::string tag = fourccText(c.fcc) + " " + s.encoder + (fresh ? " fresh" : " set");
            EXPECT_EQ(s.open(ctx), S_OK) << tag;
            // Parameter sets travel in the file for the QuickTime family, and WMV2 always
            // keeps its own.
            if (ctx && (s.globalHeader || s.family == VideoEncoderSetup::Family::Wmv)) {
                EXPECT_GT(ctx->extradata_size, 0) << tag;
            }
        }
    }
}

TEST(VideoEncoderMapping, EncodingSettingsSurviveDuplication)
{
    // Checks that state set through IQorvelVideoEncoding travels with CreateDuplicate,
    // codec-private bytes included, and that the container stored in it steers a later setup.
    auto f = videoFormat(CLSID_CQorvelH264VideoFormat, "avc1", 8);
    auto encoding = f.as<IQorvelVideoEncoding>();
    ASSERT_TRUE(encoding);
    int32_t delay = 0;
    // ReorderDelay starts at -1 before any encoder has filled it.
    encoding->get_ReorderDelay(&delay);
    EXPECT_EQ(delay, -1);
    const uint8_t headers[] = {1, 2, 3, 4, 5};
    encoding->SetCodecPrivate(headers, sizeof headers);
    encoding->set_ReorderDelay(2);
    encoding->set_ContainerType(5);
    encoding->set_QTFileType(41);
    encoding->set_EncoderThreads(3);
    ComPtr<IUnknown> copy;
    ASSERT_EQ(f->CreateDuplicate(copy.put()), S_OK);
    // Clearing the original after duplication shows that the copy holds its own bytes.
    encoding->SetCodecPrivate(nullptr, 0);
    auto copied = copy.as<IQorvelVideoEncoding>();
    ASSERT_TRUE(copied);
    uint32_t size = 0;
    uint8_t bytes[8] = {};
    // A null buffer asks for the size only; a two-byte buffer under the five stored is refused,
    // and an eight-byte buffer receives all five.
    EXPECT_EQ(copied->GetCodecPrivate(nullptr, 0, &size), S_OK);
    EXPECT_EQ(size, 5u);
    EXPECT_EQ(copied->GetCodecPrivate(bytes, 2, &size), E_INVALIDARG);
    EXPECT_EQ(copied->GetCodecPrivate(bytes, sizeof bytes, &size), S_OK);
    EXPECT_EQ(bytes[4], 5);
    int32_t v = 0;
    copied->get_ReorderDelay(&v);
    EXPECT_EQ(v, 2);
    copied->get_QTFileType(&v);
    EXPECT_EQ(v, 41);
    copied->get_EncoderThreads(&v);
    EXPECT_EQ(v, 3);
    // The container written into the format drives the device rules of every encoder that
    // gets a duplicate of it.
    VideoEncoderSetup s = setupFor(copy.get());
    // No container is passed to setupFor, so the PSP rules come from ContainerType 5 and
    // QTFileType 41 carried by the copy, and threads from EncoderThreads.
    EXPECT_TRUE(s.container.isPsp());
    EXPECT_EQ(s.threads, 3);
}

TEST(AudioEncoderMapping, RatesChannelsAndBitratesFitTheEncoder)
{
    struct Case {
        CLSID clsid;
        int32_t tag, rate, channels, bitrate;
        int32_t qtType;  // 0: AVI
        const char* encoder;
        int expectedRate, expectedChannels;
        int64_t expectedBitrate;
    };
    // Asked values are fitted to each encoder. MP3 at 44000 goes to 44100. AAC under subtype 41
    // lifts 44100 to 48000 and 22050 to 24000, while 32 keeps 22050. AMR-NB becomes 8000 Hz mono
    // with its bitrate on a mode rate: 9000 falls to 7950 and 1000 rises to 4750. WMA at 96000 Hz
    // with six channels becomes 48000 Hz stereo at 24000.
    const Case cases[] = {
        {CLSID_CQorvelMPEG3AudioFormat, 0, 44100, 2, 128000, 0, "libmp3lame", 44100, 2, 128000},
        {CLSID_CQorvelMPEG3AudioFormat, 0, 44000, 1, 64000, 0, "libmp3lame", 44100, 1, 64000},
        {CLSID_CQorvelMPEG4AudioFormat, 0, 44100, 2, 128000, 41, "aac", 48000, 2, 128000},
        {CLSID_CQorvelMPEG4AudioFormat, 0, 22050, 2, 96000, 41, "aac", 24000, 2, 96000},
        {CLSID_CQorvelMPEG4AudioFormat, 0, 22050, 2, 96000, 32, "aac", 22050, 2, 96000},
        {CLSID_CQorvelAudioFormat, 310, 44100, 2, 12200, 21, "libopencore_amrnb", 8000, 1, 12200},
        {CLSID_CQorvelAudioFormat, 310, 8000, 1, 9000, 21, "libopencore_amrnb", 8000, 1, 7950},
        {CLSID_CQorvelAudioFormat, 310, 8000, 1, 1000, 21, "libopencore_amrnb", 8000, 1, 4750},
        {CLSID_CQorvelWMAAudioFormat, 353, 44100, 2, 128000, 0, "wmav2", 44100, 2, 128000},
        {CLSID_CQorvelWMAAudioFormat, 353, 96000, 6, 8000, 0, "wmav2", 48000, 2, 24000},
    };
    for (const auto& c : cases) {
        auto f = make<IQorvelAudioFormat>(c.clsid);
        // A zero tag keeps the class's own tag; 310 selects AMR on the generic audio class.
        if (c.tag) f->set_FormatTag(c.tag);
        f->set_SampleRate(c.rate);
        f->set_Channels(c.channels);
        f->set_Bitrate(c.bitrate);
        // A qtType of 0 means AVI (1, 0); the result is dereferenced without a check, so every
        // pair used must be known to from.
        auto container = c.qtType ? OutputContainer::from(5, c.qtType) : OutputContainer::from(1, 0);
        AudioEncoderSetup s;
        ASSERT_EQ(AudioEncoderSetup::fromFormat(f.get(), *container, s), S_OK) << c.encoder;
        EXPECT_EQ(s.encoder, c.encoder);
        EXPECT_EQ(s.sampleRate, c.expectedRate) << c.encoder << " " << c.rate;
        EXPECT_EQ(s.channels, c.expectedChannels) << c.encoder;
        EXPECT_EQ(s.bitrate, c.expectedBitrate) << c.encoder << " " << c.bitrate;
        CodecContextPtr ctx;
        // Each fitted setup must also open, which proves the encoder accepts the adjusted rate,
        // channels and bitrate.
        EXPECT_EQ(s.open(true, ctx), S_OK) << c.encoder;
    }
    auto pro = make<IQorvelAudioFormat>(CLSID_CQorvelWMAAudioFormat);
    // Tag 354 has no encoder here and is refused.
    pro->set_FormatTag(354);
    AudioEncoderSetup s;
    EXPECT_EQ(AudioEncoderSetup::fromFormat(pro.get(), *OutputContainer::from(3, 0), s), MEDIA_E_UNSUPPORTED);
}

TEST(AudioEncoderMapping, WmaProfileCount)
{
    // With nothing set, the count covers more than zero profiles. Once tag, bitrate, rate and
    // channels match an offered profile it is 1, and a bitrate not offered or tag 354 gives 0.
    auto wma = make<IQorvelWMAAudioFormat>(CLSID_CQorvelWMAAudioFormat);
    int32_t count = 0;
    ASSERT_EQ(wma->get_ProfileCount(&count), S_OK);
    EXPECT_GT(count, 0);
    wma->set_FormatTag(353);
    wma->set_Bitrate(128000);
    wma->set_SampleRate(44100);
    wma->set_Channels(2);
    wma->get_ProfileCount(&count);
    EXPECT_EQ(count, 1);
    wma->set_Bitrate(100000);
    wma->get_ProfileCount(&count);
    EXPECT_EQ(count, 0);
    wma->set_Bitrate(64000);
    wma->set_FormatTag(354);
    wma->get_ProfileCount(&count);
    EXPECT_EQ(count, 0);
    // Every bitrate the program offers for WMA fits at each of its rates, mono and stereo.
    for (int rate : {32000, 44100, 48000})
        for (int channels : {1, 2})
            for (int kbps : {320, 256, 224, 192, 160, 128, 112, 96, 80, 64})
                EXPECT_EQ(wmaProfileCount(353, kbps * 1000, rate, channels), 1) << rate << " " << kbps;
}

}  // namespace
