#include "platform/media/write/Mpeg4EncoderSettings.h"

#include "platform/media/write/VideoEncoderSetup.h"

#include <algorithm>
#include <string>

// The XviD dialog's properties as the two MPEG-4 encoders take them: libxvid for "XVID" and
// the XviD form of "mp4v", FFmpeg's mpeg4 for "FMP4", "DIVX", "DX50" and codec type 262.
//
//   MaxKeyInterval              keyframe interval (both)
//   ZoneGrayscaleEnabled        grey-only coding (both)
//   InterlacingEnabled          interlaced DCT and motion estimation (mpeg4)
//   LumimaskingEnabled          lumi_aq (libxvid), lumi_masking (mpeg4)
//   UseBVOP, BVOPMaxFrames      B-VOPs, at most 4 in a row (mpeg4)
//   BVOPQuantRatio, -Offset     b_quant_factor = ratio / 100, b_quant_offset = offset / 100
//   ProfileLevel                simple and ARTS levels rule out B-VOPs, quarter pel, GMC and
//                               interlacing; mpeg4 also writes the profile and level
//   QuantizationType            mpeg_quant (both)
//   MotionSearchType            me_quality 0-6 (libxvid), no search at 0 else EPZS (mpeg4);
//                               four vectors per macroblock from 3 up (both)
//   TrellisQuantization         trellis (both)
//   VHQMode                     macroblock decision: 0 simple, 1 fewest bits, 2 and up
//                               rate-distortion (both)
//   ChromaMotion                chroma in the motion comparison (mpeg4)
//   QuarterPixel                quarter-pel motion (both; the job set-up always sends 0)
//   GlobalMotionCompensation    gmc (libxvid)
//
// Without an equivalent:
//   UseBVOP with libxvid        FFmpeg's libxvid wrapper cannot drain the encoder, so the last
//                               B-VOP of every encode (of every slice of a parallel conversion)
//                               would be lost: libxvid encodes without B-VOPs
//   InterlacingEnabled, ChromaMotion with libxvid
//                               the wrapper has no switch (libxvid uses chroma from motion
//                               quality 4 up by itself)
//   GlobalMotionCompensation with mpeg4
//                               the encoder has no GMC
//   BVOPGlobalPacket            packed B-VOPs: libxvid packs only with B-VOPs, mpeg4 never
//   FrameDropRatio              a dropped frame would break the exact frame count of slices
//   TurboMode, VHQBMode, ZoneCartoonModeEnabled, ZoneChromaOptimizerEnabled, CPUFlags
//                               XviD switches FFmpeg's wrapper does not expose (the
//                               processor's features are detected automatically)
//   Plugin, Pass1FileName       every encode is one pass at the format's Bitrate
namespace qorvel::media {

namespace {

constexpr int32_t kMaxBVops = 4;

bool isAllZero(const Mpeg4EncoderSettings& s)
{
    bool zero = s.Grayscale == 0 && s.CartoonMode == 0 && s.ChromaOptimizer == 0;
#define QORVEL_CHECK_ZERO(name) zero = zero && s.name == 0;
    QORVEL_MPEG4_INT_PROPERTIES(QORVEL_CHECK_ZERO)
#undef QORVEL_CHECK_ZERO
    return zero;
}

// The profile-level list of the XviD dialog: Simple L0-L3, ARTS L1-L4, AS L0-L5, Unrestricted.
bool isSimpleLevel(int32_t item) { return item >= 0 && item <= 7; }

void signalProfile(int32_t item, bool quickTime, VideoEncoderSetup& setup)
{
    // Simple profile level 0 is signalled as 8 in profile_and_level_indication.
    auto simpleLevel = [](int32_t i) { return i == 0 ? 8 : i; };
    if (quickTime) {
        setup.profile = FF_PROFILE_MPEG4_SIMPLE;
        setup.level = item >= 0 && item <= 3 ? simpleLevel(item) : 3;
    } else if (item >= 0 && item <= 3) {
        setup.profile = FF_PROFILE_MPEG4_SIMPLE;
        setup.level = simpleLevel(item);
    } else if (item >= 4 && item <= 7) {
        setup.profile = FF_PROFILE_MPEG4_ADVANCED_REAL_TIME;
        setup.level = item - 3;
    } else if (item >= 8 && item <= 13) {
        setup.profile = FF_PROFILE_MPEG4_ADVANCED_SIMPLE;
        setup.level = item - 8;
    }
}

}  // namespace

Mpeg4EncoderSettings Mpeg4EncoderSettings::defaults()
{
    Mpeg4EncoderSettings s;
    s.MaxKeyInterval = 300;
    s.BVOPMaxFrames = 1;
    s.BVOPQuantRatio = 150;
    s.BVOPQuantOffset = 100;
    s.BVOPGlobalPacket = 1;
    s.ProfileLevel = 13;
    s.MotionSearchType = 6;
    s.TrellisQuantization = 1;
    s.VHQMode = 2;
    s.VHQBMode = 2;
    s.ChromaMotion = 1;
    s.Plugin = 1;
    s.ChromaOptimizer = 1;
    return s;
}

Mpeg4EncoderSettings Mpeg4EncoderSettings::read(IQorvelMPEG4VideoFormat* format)
{
    if (!format) return defaults();
    Mpeg4EncoderSettings s;
#define QORVEL_READ(name) format->get_##name(&s.name);
    QORVEL_MPEG4_INT_PROPERTIES(QORVEL_READ)
#undef QORVEL_READ
    format->get_ZoneGrayscaleEnabled(0, &s.Grayscale);
    format->get_ZoneCartoonModeEnabled(0, &s.CartoonMode);
    format->get_ZoneChromaOptimizerEnabled(0, &s.ChromaOptimizer);
    if (isAllZero(s)) return defaults();
    const Mpeg4EncoderSettings d = defaults();
    if (s.MaxKeyInterval <= 0 || s.MaxKeyInterval > 10000) s.MaxKeyInterval = d.MaxKeyInterval;
    s.MotionSearchType = std::clamp(s.MotionSearchType, 0, 6);
    return s;
}

void Mpeg4EncoderSettings::applyTo(VideoEncoderSetup& setup) const
{
    const bool xvid = setup.encoder == "libxvid";
    const bool quickTime = setup.container.isQuickTime();
    const bool simple = quickTime || isSimpleLevel(ProfileLevel);

    setup.gopSize = MaxKeyInterval;
    if (Grayscale != 0) setup.flags |= AV_CODEC_FLAG_GRAY;
    if (MotionSearchType >= 3) setup.flags |= AV_CODEC_FLAG_4MV;
    if (!simple && QuarterPixel != 0) setup.flags |= AV_CODEC_FLAG_QPEL;
    if (!simple && !xvid && InterlacingEnabled != 0)
        setup.flags |= AV_CODEC_FLAG_INTERLACED_DCT | AV_CODEC_FLAG_INTERLACED_ME;
    setup.maxBFrames = simple || xvid || UseBVOP == 0 ? 0 : std::clamp(BVOPMaxFrames, 1, kMaxBVops);
    if (BVOPQuantRatio > 0) setup.bQuantFactor = float(BVOPQuantRatio) / 100.0f;
    if (BVOPQuantOffset > 0) setup.bQuantOffset = float(BVOPQuantOffset) / 100.0f;
    setup.trellis = TrellisQuantization != 0 ? 1 : 0;
    setup.mbDecision = std::clamp(VHQMode, 0, 2);
    setup.options.emplace_back("mpeg_quant", QuantizationType == 1 ? "1" : "0");

    if (xvid) {
        setup.options.emplace_back("me_quality", std::to_string(MotionSearchType));
        setup.options.emplace_back("lumi_aq", LumimaskingEnabled != 0 ? "1" : "0");
        setup.options.emplace_back("gmc", !simple && GlobalMotionCompensation != 0 ? "1" : "0");
    } else {
        setup.options.emplace_back("motion_est", MotionSearchType == 0 ? "zero" : "epzs");
        if (LumimaskingEnabled != 0) setup.lumiMasking = 0.05f;
        if (ChromaMotion != 0) setup.meCmp = FF_CMP_SAD | FF_CMP_CHROMA;
        signalProfile(ProfileLevel, quickTime, setup);
    }
}

}  // namespace qorvel::media
