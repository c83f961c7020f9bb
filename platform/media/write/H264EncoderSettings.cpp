#include "platform/media/write/H264EncoderSettings.h"

#include "platform/media/write/VideoEncoderSetup.h"

#include <algorithm>
#include <array>
#include <string>

// The H.264 dialog's properties as libx264 takes them:
//
//   MaxKeyInterval, MinKeyInterval     keyint, min-keyint
//   SceneCutThreshold                  scenecut
//   QPMin, QPMax, QPStep               qpmin, qpmax, qpstep
//   KeyframeBoost, BFrameReduction     ipratio = 1 + boost / 100, pbratio = 1 + reduction / 100
//   CurveComp                          qcomp = CurveComp / 100
//   BVOPMaxFrames, BVOPAdaptive        bframes, b-adapt
//   BVOPBias, BVOPReference            b-bias, b-pyramid (normal with two or more B-frames, none
//                                      in AVI, whose frames have no time stamps to reorder by)
//   BVOPWeightedBipredictional         weightb
//   DirectMode                         direct: 0 spatial, 1 temporal (the dialog's two items)
//   RefMax, MixedRef                   ref, mixed-refs
//   PartitionDecision                  subme = item + 1 ("6b (RDO on B-frames)" is subme 7)
//   MEMethod, MERange, ChromaME        me (dia, hex, umh, esa), merange, chroma-me
//   PSub16x16, PSub8x8, BSub16x16,
//   I8x8, I4x4, DCT8x8                 partitions p8x8, p4x4, b8x8, i8x8, i4x4; 8x8dct
//   Cabac, Trellis                     cabac, trellis (1, which needs CABAC)
//   NoiseReduction                     nr
//   DeblockingFilter, Strength,
//   Threshold                          deblock = strength,threshold, or off
//   LevelIDC                           level
//   DesiredQuant                       not used: a format without a Bitrate is refused
//   NumThreads                         threads, when above 1 and EncoderThreads is not set
//   SARX, SARY                         sample aspect ratio, when both are set
//   VBVMaxBitrate                      vbv-maxrate and vbv-bufsize (kbit/s, one second)
//   AppleCompatible                    profile baseline (below)
//
// Without an equivalent:
//   EncodingType      the job set-up derives it from the container (1 for AVI); the container
//                     already decides whether parameter sets travel in the stream or the file
//   NumPass, Fast1Pass, StatFileName
//                     every encode is one pass at the format's Bitrate: the parallel pipeline
//                     encodes slices independently, so there is no first pass to learn from
//   BVOPBidirectionalME
//                     x264 always refines both directions of a B-block; there is no switch
//
// Device rules: AppleCompatible, and the iPod, 3GP and 3G2 containers, give constrained
// baseline (no B-frames, CAVLC, no 8x8 transform, no weighted P) at LevelIDC; the PSP takes
// at most main profile (no 8x8 transform) at level 3.0 or lower.
namespace qorvel::media {

namespace {

constexpr std::array<int32_t, 17> kLevels = {9, 10, 11, 12, 13, 20, 21, 22, 30, 31, 32, 40, 41, 42, 50, 51, 52};
constexpr int32_t kPspMaxLevel = 30;
constexpr std::array<const char*, 4> kMotionSearch = {"dia", "hex", "umh", "esa"};

bool isAllZero(const H264EncoderSettings& s)
{
    bool zero = !s.appleCompatible;
#define QORVEL_CHECK_ZERO(name) zero = zero && s.name == 0;
    QORVEL_H264_INT_PROPERTIES(QORVEL_CHECK_ZERO)
#undef QORVEL_CHECK_ZERO
    return zero;
}

int32_t within(int32_t value, int32_t low, int32_t high, int32_t fallback)
{
    return value >= low && value <= high ? value : fallback;
}

std::string levelText(int32_t idc) { return idc == 9 ? "1b" : std::to_string(idc); }

}  // namespace

H264EncoderSettings H264EncoderSettings::defaults()
{
    H264EncoderSettings s;
    s.NumPass = 1;
    s.DesiredQuant = 26;
    s.NumThreads = 1;
    s.RefMax = 1;
    s.MaxKeyInterval = 250;
    s.MinKeyInterval = 25;
    s.SceneCutThreshold = 40;
    s.QPMin = 10;
    s.QPMax = 51;
    s.QPStep = 4;
    s.DeblockingFilter = -1;
    s.Cabac = -1;
    s.Trellis = -1;
    s.ChromaME = -1;
    s.KeyframeBoost = 40;
    s.BFrameReduction = 30;
    s.CurveComp = 60;
    s.BVOPWeightedBipredictional = -1;
    s.BVOPAdaptive = -1;
    s.DirectMode = 1;
    s.PartitionDecision = 4;
    s.MEMethod = 1;
    s.MERange = 16;
    s.BSub16x16 = -1;
    s.PSub16x16 = -1;
    s.I4x4 = -1;
    s.I8x8 = -1;
    return s;
}

H264EncoderSettings H264EncoderSettings::read(IQorvelH264VideoFormat* format)
{
    if (!format) return defaults();
    H264EncoderSettings s;
#define QORVEL_READ(name) format->get_##name(&s.name);
    QORVEL_H264_INT_PROPERTIES(QORVEL_READ)
#undef QORVEL_READ
    VARIANT_BOOL apple = VARIANT_FALSE;
    format->get_AppleCompatible(&apple);
    s.appleCompatible = apple != VARIANT_FALSE;
    if (isAllZero(s)) return defaults();

    const H264EncoderSettings d = defaults();
    s.DesiredQuant = within(s.DesiredQuant, 0, 51, d.DesiredQuant);
    s.RefMax = within(s.RefMax, 1, 16, d.RefMax);
    s.MaxKeyInterval = within(s.MaxKeyInterval, 1, 10000, d.MaxKeyInterval);
    // x264 reads a minimum above the maximum as a reason to raise the maximum, which would drop
    // the key-frame distance the user asked for; the minimum gives way instead, to x264's own bound.
    s.MinKeyInterval = std::min(within(s.MinKeyInterval, 1, 10000, d.MinKeyInterval), s.MaxKeyInterval / 2 + 1);
    s.SceneCutThreshold = within(s.SceneCutThreshold, 0, 100, d.SceneCutThreshold);
    s.QPMax = within(s.QPMax, 1, 51, d.QPMax);
    s.QPMin = within(s.QPMin, 0, s.QPMax, std::min(d.QPMin, s.QPMax));
    s.QPStep = within(s.QPStep, 1, 51, d.QPStep);
    s.Strength = within(s.Strength, -6, 6, 0);
    s.Threshold = within(s.Threshold, -6, 6, 0);
    s.KeyframeBoost = within(s.KeyframeBoost, 0, 1000, d.KeyframeBoost);
    s.BFrameReduction = within(s.BFrameReduction, 0, 1000, d.BFrameReduction);
    s.CurveComp = within(s.CurveComp, 0, 100, d.CurveComp);
    s.BVOPMaxFrames = within(s.BVOPMaxFrames, 0, 16, 0);
    s.BVOPBias = within(s.BVOPBias, -100, 100, 0);
    s.PartitionDecision = within(s.PartitionDecision, 0, 6, d.PartitionDecision);
    s.MEMethod = within(s.MEMethod, 0, 3, d.MEMethod);
    s.MERange = within(s.MERange, 4, 64, d.MERange);
    s.NoiseReduction = within(s.NoiseReduction, 0, 100000, 0);
    return s;
}

void H264EncoderSettings::applyTo(VideoEncoderSetup& setup) const
{
    const bool baseline = appleCompatible || setup.container.needsBaselineH264();
    const bool atMostMain = baseline || setup.container.isPsp();
    auto& p = setup.x264Params;
    auto put = [&p](const char* key, std::string value) { p.emplace_back(key, std::move(value)); };
    auto putInt = [&put](const char* key, int32_t value) { put(key, std::to_string(value)); };
    auto putFlag = [&put](const char* key, bool on) { put(key, on ? "1" : "0"); };

    putInt("keyint", MaxKeyInterval);
    putInt("min-keyint", MinKeyInterval);
    putInt("scenecut", SceneCutThreshold);
    putInt("qpmin", QPMin);
    putInt("qpmax", QPMax);
    putInt("qpstep", QPStep);
    setup.iQuantFactor = 1.0f / (1.0f + float(KeyframeBoost) / 100.0f);
    setup.bQuantFactor = 1.0f + float(BFrameReduction) / 100.0f;
    setup.qcompress = float(CurveComp) / 100.0f;

    const int32_t bframes = baseline ? 0 : BVOPMaxFrames;
    putInt("bframes", bframes);
    if (bframes > 0) {
        putFlag("b-adapt", BVOPAdaptive != 0);
        putInt("b-bias", BVOPBias);
        put("b-pyramid", BVOPReference != 0 && bframes > 1 && !setup.container.isAvi() ? "normal" : "none");
        putFlag("weightb", BVOPWeightedBipredictional != 0);
        put("direct", DirectMode == 1 ? "temporal" : "spatial");
    }
    putInt("ref", RefMax);
    putFlag("mixed-refs", MixedRef != 0 && RefMax > 1);
    putInt("subme", PartitionDecision + 1);
    put("me", kMotionSearch[size_t(MEMethod)]);
    putInt("merange", MERange);
    putFlag("chroma-me", ChromaME != 0);

    const bool dct8x8 = DCT8x8 != 0 && !atMostMain;
    std::string partitions;
    auto addPartition = [&partitions](bool on, const char* name) {
        if (on) partitions += (partitions.empty() ? "" : ",") + std::string(name);
    };
    addPartition(PSub16x16 != 0, "p8x8");
    addPartition(PSub16x16 != 0 && PSub8x8 != 0, "p4x4");
    addPartition(BSub16x16 != 0 && bframes > 0, "b8x8");
    addPartition(I8x8 != 0 && dct8x8, "i8x8");
    addPartition(I4x4 != 0, "i4x4");
    put("partitions", partitions.empty() ? "none" : partitions);
    putFlag("8x8dct", dct8x8);

    const bool cabac = Cabac != 0 && !baseline;
    putFlag("cabac", cabac);
    putFlag("trellis", cabac && Trellis != 0);
    putInt("nr", NoiseReduction);
    put("deblock", DeblockingFilter != 0 ? std::to_string(Strength) + "," + std::to_string(Threshold) : "0");
    if (VBVMaxBitrate > 0) {
        putInt("vbv-maxrate", VBVMaxBitrate);
        putInt("vbv-bufsize", VBVMaxBitrate);
    }

    int32_t level = std::find(kLevels.begin(), kLevels.end(), LevelIDC) != kLevels.end() ? LevelIDC : 0;
    if (setup.container.isPsp()) level = level > 0 ? std::min(level, kPspMaxLevel) : kPspMaxLevel;
    if (level > 0) put("level", levelText(level));
    if (baseline) {
        putInt("weightp", 0);
        setup.options.emplace_back("profile", "baseline");
    } else if (atMostMain) {
        setup.options.emplace_back("profile", "main");
    }

    if (SARX > 0 && SARY > 0) {
        AVRational sar{1, 1};
        av_reduce(&sar.num, &sar.den, SARX, SARY, 65535);
        setup.sampleAspect = sar;
    }
}

}  // namespace qorvel::media
