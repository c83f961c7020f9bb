/*
 * Maps XviD profile levels to list items, converts between the CPU-flag word and the optimisation
 * page, and writes a job's preset and XviD settings onto the MPEG-4 format object. ShowCpuFlags
 * and CpuFlagsOf work as a pair: showing a flag word and reading it back returns the same word,
 * because bits the page cannot show come back through `previous`.
 */
#include "settings/XvidDialogRules.h"

#include "platform/com/Bstr.h"
#include "platform/media/interfaces/FormatInterfaces.h"
#include "settings/CVideoSettings.h"

namespace xvidrules {

namespace {

// Mask of the page's bits: with six optimisations this is 0x3F, bits 0 to 5.
constexpr int32_t kShownBits = (1 << kOptimizationCount) - 1;
constexpr int32_t kWholeClip = 0;

int32_t flag(bool on) { return on ? 1 : 0; }

}  // namespace

// Levels 0 to 14 are their own item; anything else, for example -1 or 15, falls to item 14.
int ProfileLevelItem(int32_t level) { return level >= 0 && level < kProfileLevelCount ? level : kUnrestrictedLevel; }

OptimizationPage ShowCpuFlags(int32_t cpuFlags, const OptimizationPage& shown)
{
    OptimizationPage page = shown;
    // Any non-zero word forces the optimisations, even one whose set bits all lie above bit 5,
    // which then clears all six boxes.
    page.force = cpuFlags != 0;
    if (page.force)
        for (int bit = 0; bit < kOptimizationCount; ++bit) page.boxes[size_t(bit)] = (cpuFlags >> bit) & 1;
    return page;
}

int32_t CpuFlagsOf(const OptimizationPage& page, int32_t previous)
{
    if (!page.force) return 0;
    // Example: previous 0x47 (bits 0, 1, 2 and 6) with boxes 0 and 2 ticked gives 0x40 | 0x05 =
    // 0x45. With nothing ticked and no high bits kept, the result is 0, which reads back as
    // automatic.
    int32_t flags = previous & ~kShownBits;
    for (int bit = 0; bit < kOptimizationCount; ++bit)
        if (page.boxes[size_t(bit)]) flags |= 1 << bit;
    return flags;
}

void ApplyToFormat(const CVideoSettings& settings, const std::string& statFile, IQorvelMPEG4VideoFormat& format)
{
    // Fields come from two sources: `level` holds the preset's codec choices, and `x` holds the
    // XviD-specific settings.
    const tPreset& level = settings.Preset;
    const tXvidSettings& x = settings.Xvid;
    format.set_InternalCodecType(level.CodecType);
    format.set_MaxKeyInterval(x.MaxKeyInterval);
    format.set_ZoneGrayscaleEnabled(kWholeClip, flag(x.GrayscaleEnabled));
    format.set_InterlacingEnabled(flag(x.InterlacingEnabled));
    format.set_LumimaskingEnabled(flag(x.LumimaskingEnabled));
    format.set_BVOPMaxFrames(x.BVOPMaxFrames);
    format.set_BVOPQuantRatio(x.BVOPQuantRatio);
    format.set_BVOPQuantOffset(x.BVOPQuantOffset);
    format.set_BVOPGlobalPacket(flag(x.BVOPGlobalPacket));
    format.set_FrameDropRatio(x.FrameDropRatio);
    format.set_ProfileLevel(x.ProfileLevel);
    format.set_QuantizationType(level.QuantizationType);
    format.set_ZoneCartoonModeEnabled(kWholeClip, flag(x.CartoonMode));
    format.set_TurboMode(flag(x.TurboMode));
    format.set_MotionSearchType(level.MotionSearchType);
    format.set_TrellisQuantization(flag(level.TrellisQuantisation));
    format.set_VHQMode(level.VHQMode);
    format.set_ChromaMotion(flag(level.ChromaMotion));
    format.set_UseBVOP(flag(level.UseBVOP));
    // Quarter-pixel search stays off whatever the profile says: not every player decodes it.
    format.set_QuarterPixel(0);
    format.set_GlobalMotionCompensation(flag(level.GlobalMotionCompensation));
    format.set_ZoneChromaOptimizerEnabled(kWholeClip, flag(level.ChromaOptimizer));
    format.set_Plugin(level.Plugin);
    // The statistics path is converted with AnsiToBstr before it is handed to the setter.
    format.set_Pass1FileName(AnsiToBstr(statFile));
    format.set_CPUFlags(x.CPUFlags);
}

}  // namespace xvidrules
