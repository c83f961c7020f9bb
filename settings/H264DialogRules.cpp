/*
 * Translates between a tH264Settings record and the H.264 dialog without touching any widget.
 * EncodingType 0 and 1 map straight to list items. Any other value counts as multipass and is
 * split into three items by Fast1Pass and NumPass, and StoreEncodingTypeItem writes those fields
 * back so that each item reads back as itself. The kRules table pairs control names with
 * predicates over the record, and ApplyToFormat copies the job's settings into the encoder's
 * format object.
 */
#include "settings/H264DialogRules.h"

#include "platform/media/interfaces/FormatInterfaces.h"
#include "settings/CVideoSettings.h"

namespace h264rules {

namespace {

// List positions of the three multipass items. Items 0 and 1 equal their EncodingType values, so
// only these three need a mapping.
constexpr int kFirstPassItem = 2;
constexpr int kFastFirstPassItem = 3;
constexpr int kNthPassItem = 4;
// The EncodingType every multipass item stores, and the exact value Fast1Pass must hold to count
// as fast; any other nonzero Fast1Pass reads as not fast.
constexpr int32_t kMultipass = 2;
constexpr int16_t kOn = -1;

bool notQuantizerMode(const tH264Settings& r) { return EncodingTypeItem(r) != kQuantizerItem; }
bool multipassMode(const tH264Settings& r) { return EncodingTypeItem(r) >= kFirstPassItem; }
bool transform8x8(const tH264Settings& r) { return r.DCT8x8 != 0; }
bool pSub16x16(const tH264Settings& r) { return r.PSub16x16 != 0; }
bool anyBFrames(const tH264Settings& r) { return r.BVOPMaxFrames > 0; }
bool severalBFrames(const tH264Settings& r) { return r.BVOPMaxFrames > 1; }
bool adaptiveBFrames(const tH264Settings& r) { return r.BVOPAdaptive != 0; }
bool fineDecision(const tH264Settings& r) { return r.PartitionDecision > 3; }
bool wideSearch(const tH264Settings& r) { return r.MEMethod > 1; }
bool severalRefs(const tH264Settings& r) { return r.RefMax > 1; }
bool cabac(const tH264Settings& r) { return r.Cabac != 0; }
bool deblocking(const tH264Settings& r) { return r.DeblockingFilter != 0; }

// The dialog enables each named control while its predicate holds for the record. Flags count as
// on when nonzero, not only at -1. Example: BVOPMaxFrames 1 enables chkBSub16x16 but leaves
// chkBVOPReference and chkBVOPWeightedBipredictional disabled, since those need more than one
// B-frame. The default MEMethod 1 leaves spMERange disabled.
constexpr EnableRule kRules[] = {
    {"spCurveComp", notQuantizerMode},
    {"spQPMin", notQuantizerMode},
    {"spQPMax", notQuantizerMode},
    {"spQPStep", notQuantizerMode},
    {"edStatFile", multipassMode},
    {"lblStatFile", multipassMode},
    {"chkI8x8", transform8x8},
    {"chkPSub8x8", pSub16x16},
    {"chkBSub16x16", anyBFrames},
    {"chkBVOPReference", severalBFrames},
    {"chkBVOPWeightedBipredictional", severalBFrames},
    {"spBias", adaptiveBFrames},
    {"chkChromaME", fineDecision},
    {"spMERange", wideSearch},
    {"chkMixedRef", severalRefs},
    {"chkTrellis", cabac},
    {"spStrength", deblocking},
    {"spThreshold", deblocking},
};

}  // namespace

int EncodingTypeItem(const tH264Settings& record)
{
    // Example: EncodingType 2, Fast1Pass 0 and NumPass 3 give item 4; with Fast1Pass -1 the result
    // is item 3 whatever NumPass holds.
    if (record.EncodingType == 0 || record.EncodingType == 1) return record.EncodingType;
    if (record.Fast1Pass == kOn) return kFastFirstPassItem;
    return record.NumPass > 1 ? kNthPassItem : kFirstPassItem;
}

void StoreEncodingTypeItem(tH264Settings& record, int item)
{
    switch (item) {
        case 0:
        case kQuantizerItem: record.EncodingType = item; break;
        case kFirstPassItem:
        case kFastFirstPassItem:
        case kNthPassItem:
            record.EncodingType = kMultipass;
            // Item 4 stores NumPass 2, which EncodingTypeItem reads back as item 4 because it is
            // above 1. Item 3 stores Fast1Pass -1 and NumPass 1.
            record.NumPass = item == kNthPassItem ? 2 : 1;
            record.Fast1Pass = item == kFastFirstPassItem ? kOn : 0;
            break;
        default: break;
    }
}

// Example: a value of 7 or -1 with count 5 gives item 0.
int ListItemOrFirst(int32_t value, int count) { return value >= 0 && value < count ? value : 0; }

std::span<const EnableRule> EnableRules() { return kRules; }

void ApplyToFormat(const CVideoSettings& settings, IQorvelH264VideoFormat& format)
{
    const tH264Settings& h = settings.H264;
    // The record's own EncodingType and NumPass are not sent. The encoder receives EncodingType 1
    // only when CodecNum is 1, else 0, and always NumPass 1.
    format.set_EncodingType(settings.CodecNum == 1 ? 1 : 0);
    format.set_NumPass(1);
    format.set_Fast1Pass(h.Fast1Pass);
    format.set_DesiredQuant(h.DesiredQuant);
    format.set_NumThreads(h.NumThreads);
    format.set_NoiseReduction(h.NoiseReduction);
    format.set_RefMax(h.RefMax);
    format.set_MaxKeyInterval(h.MaxKeyInterval);
    format.set_MinKeyInterval(h.MinKeyInterval);
    format.set_SceneCutThreshold(h.SceneCutThreshold);
    format.set_QPMax(h.QPMax);
    format.set_QPMin(h.QPMin);
    format.set_QPStep(h.QPStep);
    format.set_DeblockingFilter(h.DeblockingFilter);
    format.set_Strength(h.Strength);
    format.set_Threshold(h.Threshold);
    format.set_Cabac(h.Cabac);
    format.set_Trellis(h.Trellis);
    format.set_ChromaME(h.ChromaME);
    format.set_KeyframeBoost(h.KeyframeBoost);
    format.set_BFrameReduction(h.BFrameReduction);
    format.set_CurveComp(h.CurveComp);
    format.set_BVOPMaxFrames(h.BVOPMaxFrames);
    format.set_BVOPReference(h.BVOPReference);
    format.set_BVOPAdaptive(h.BVOPAdaptive);
    format.set_BVOPBias(h.BVOPBias);
    format.set_DirectMode(h.DirectMode);
    format.set_PartitionDecision(h.PartitionDecision);
    format.set_MEMethod(h.MEMethod);
    format.set_MERange(h.MERange);
    format.set_BSub16x16(h.BSub16x16);
    format.set_PSub16x16(h.PSub16x16);
    format.set_PSub8x8(h.PSub8x8);
    format.set_I4x4(h.I4x4);
    format.set_I8x8(h.I8x8);
    format.set_DCT8x8(h.DCT8x8);
    format.set_MixedRef(h.MixedRef);
    // The level comes from the quality level's tPreset, not from H264.LevelIDC.
    format.set_LevelIDC(settings.Preset.LevelIDC);
    format.set_BVOPWeightedBipredictional(h.BVOPWeightedBipredictional);
    format.set_BVOPBidirectionalME(h.BVOPBidirectionalME);
}

}  // namespace h264rules
