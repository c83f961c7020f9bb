/*
 * Picks a device profile's output format for one source: the audio and video bitrates and the
 * frame size, either by a quality level or by a size budget. Both entry points work out the audio
 * rate first, then pass a video rate to finish, which runs SearchResolution over the profile's
 * resolution table through choose and writes the chosen row into the profile's ResolutionIndex.
 * The size path derives its video rate from the budget minus the audio rate, capped by the
 * source's rate. The other helpers build the destination and capacity lists, whose codes hold a
 * destination kind in the high byte and a file count in the low byte.
 */
#include "wizard/device/DeviceFormat.h"

#include "settings/CVideoSettings.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace deviceformat {

namespace {

constexpr int kMemoryItemText = 56;  // the memory card, one file
constexpr int kOwnSizeOneText = 57;  // the profile's own size, one file
constexpr int kOwnSizeTwoText = 58;  // the profile's own size, two files
constexpr int kMegabytesText = 440;
constexpr int kGigabytesText = 441;
constexpr int kOneCdText = 442;
constexpr int kTwoCdsText = 443;
constexpr int64_t kMegabyte = 1048576;
// A source whose frame needs fewer bits per pixel than this at a level's bitrate is still
// worth that resolution.
constexpr double kEnoughBitsPerPixel = 0.16;

uint8_t highByte(uint16_t code) { return static_cast<uint8_t>(code >> 8); }
uint8_t lowByte(uint16_t code) { return static_cast<uint8_t>(code & 0xff); }

// What a source of unknown rate counts as: more than any level gives.
constexpr int32_t kUnlimitedKbps = std::numeric_limits<int32_t>::max();

int32_t sourceKbps(const SourceVideo& video)
{
    // The source bitrate is divided by 1000 and capped at the int32 maximum; an absent bitrate
    // counts as unlimited, which finish later replaces with the level's rate.
    return video.bitrate ? static_cast<int32_t>(std::min<int64_t>(*video.bitrate / 1000, kUnlimitedKbps))
                         : kUnlimitedKbps;
}

// Starts from the source rate and lets the caller's snap callback adjust it; without a callback
// the source rate is kept unchanged.
void lowerToSourceAndSnap(double& a, double sourceKbps, bool ten, bool five, const SnapAudio& snap)
{
    a = sourceKbps;
    if (snap) snap(a, ten, five);
}

}  // namespace

uint8_t DestinationKindOf(uint16_t code)
{
    const uint8_t h = highByte(code);
    // Any high byte carrying the memory-card or compact-disc bit is returned whole; every other
    // code falls back to kOwnSize.
    return (h & (kMemoryCard | kCompactDisc)) ? h : kOwnSize;
}

uint8_t DestinationFileCountOf(uint16_t code)
{
    const uint8_t c = lowByte(code);
    // Only 1 or 2 are file counts; 0 or any larger low byte reads as one file.
    return (c == 1 || c == 2) ? c : 1;
}

WriteOntoList WriteOntoItems(int profileId)
{
    const ListItem memory{kMemoryItemText, "", 0x201};
    const ListItem oneCd{kOneCdText, "1 CD", 0x401};
    const ListItem twoCds{kTwoCdsText, "2 CDs", 0x402};
    // Known profile ids get fixed destination lists; any other id gets the two own-size items, and
    // only that list returns true.
    switch (profileId) {
        case 1:
        case 6:
        case 7:
        case 12: return {{memory}, false};
        case 14:
        case 15: return {{memory, oneCd, twoCds}, false};
        case 0:
        case 2: return {{oneCd, twoCds}, false};
        default: return {{{kOwnSizeOneText, "", 0x101}, {kOwnSizeTwoText, "", 0x102}}, true};
    }
}

CapacityList CapacityItems(uint8_t kind)
{
    constexpr int MB = kMegabytesText, GB = kGigabytesText;
    // The third field is the size in megabytes and the fourth the number shown before the unit
    // text, e.g. {GB, "2 GB", 2048, 2} is captioned "2 " followed by text 441.
    if (kind == kMemoryCard)
        // "4 GB" is 4072 megabytes: what such a card really holds once formatted.
        return {{{MB, "512 MB", 512, 512},
                 {GB, "1 GB", 1024, 1},
                 {GB, "2 GB", 2048, 2},
                 {GB, "4 GB", 4072, 4},
                 {GB, "8 GB", 8192, 8}},
                1};
    if (kind == kCompactDisc)
        return {{{MB, "650 MB", 650, 650}, {MB, "700 MB", 700, 700}, {MB, "800 MB", 800, 800}}, 1};
    // Any other kind has no capacity list.
    return {};
}

std::string ItemCaption(const ListItem& item, const std::function<std::string(int)>& text)
{
    // The numbered caption is used only when the text lookup returns something; an id of 0, no
    // lookup or empty text falls back to the literal caption.
    const std::string own = item.textId && text ? text(item.textId) : std::string();
    if (own.empty()) return item.caption;
    return item.number ? std::to_string(item.number) + " " + own : own;
}

int FindWriteOntoItem(const std::vector<int32_t>& codes, uint16_t code)
{
    if (codes.empty()) return -1;
    for (size_t i = 0; i < codes.size(); ++i) {
        const auto item = static_cast<uint16_t>(codes[i]);
        // The kinds match when the high bytes share any bit, and the file counts must be equal.
        if ((highByte(item) & highByte(code)) != 0 && lowByte(item) == lowByte(code)) return static_cast<int>(i);
    }
    // With items present but none matching, the first item is chosen.
    return 0;
}

int64_t SizeReserveMegabytes(int64_t durationMs)
{
    // 30 MB per 5,400,000 ms, rounded so that a whole multiple of 90 minutes gives one less.
    return durationMs > 0 ? (durationMs - 1) / 180000 : 0;
}

// Only levels 0, 1 and 2 exist; anything else falls back to level 0.
int ClampQualityLevel(int quality) { return (quality < 0 || quality > 2) ? 0 : quality; }

double AudioBitrateByQuality(const CVideoSettings& profile, double sourceKbps, const SnapAudio& snap)
{
    double a = 0;
    // A custom bitrate is kept as set, except that audio type 2 is lowered to the source rate when
    // the source's rate is smaller.
    if (profile.CustomBitrate) {
        a = profile.AudioBitrate;
        if (profile.AudioType == 2 && a > sourceKbps) lowerToSourceAndSnap(a, sourceKbps, false, true, snap);
    } else if (sourceKbps > 192) {
        a = 192;
    } else if (sourceKbps == 0) {
        a = 112;
    } else {
        lowerToSourceAndSnap(a, sourceKbps, profile.AudioType == 1, profile.AudioType == 2, snap);
    }
    return a;
}

double AudioBitrateBySize(const CVideoSettings& profile, double sourceKbps, int64_t budgetBytes,
                          int64_t sourceDurationMs, const SnapAudio& snap)
{
    if (profile.CustomBitrate) return AudioBitrateByQuality(profile, sourceKbps, snap);
    const int64_t megabytes = budgetBytes / kMegabyte;
    // Megabytes per 110 minutes' worth of the source: how roomy the budget is for sound.
    const int64_t rate = sourceDurationMs > 0 ? megabytes * 110 * 60 * 1000 / sourceDurationMs : 0;
    double a = rate >= 1276 ? 192 : rate >= 926 ? 160 : 128;
    if (sourceKbps == 0) a = 112;
    else if (a > sourceKbps) lowerToSourceAndSnap(a, sourceKbps, true, false, snap);
    // Codecs 2 and 3 always take the profile's own audio rate, overriding both the budget choice
    // and any lowering to the source rate.
    if (profile.CodecNum == 2 || profile.CodecNum == 3) a = profile.AudioBitrate;
    return a;
}

int32_t AspectClass(int32_t displayWidth, int32_t displayHeight)
{
    if (displayWidth <= 0 || displayHeight <= 0) return displayWidth;
    const double ratio = double(displayWidth) / double(displayHeight);
    const auto near = [ratio](double wanted) { return std::abs(ratio / wanted - 1.0) <= 0.02; };
    if (near(16.0 / 9.0)) return 16;
    if (near(4.0 / 3.0)) return 4;
    return displayWidth;
}

std::optional<ResolutionChoice> SearchResolution(const CVideoSettings& profile, int quality, int32_t videoKbps,
                                                 const SourceVideo& source)
{
    const int32_t count = profile.ResolutionCount();
    if (count <= 0) return std::nullopt;
    const int q = ClampQualityLevel(quality);
    // A source whose aspect class is 4 skips each row's first (NTSC) frame, and a class of 16
    // skips the second (PAL) frame; other classes try both.
    const bool tryFirst = source.aspectX != 4;
    const bool trySecond = source.aspectX != 16;

    std::optional<ResolutionChoice> best;
    double bestError = 100.0;
    // Rows are scanned from the last to the first and only a strictly smaller error replaces the
    // best, so on equal error the higher row and, within a row, the NTSC frame win.
    for (int32_t r = count - 1; r >= 0; --r) {
        const tResolution& row = profile.Resolutions[static_cast<size_t>(r)];
        const tPreset* level = profile.QualityLevel(r, q);
        const double pixelRate = static_cast<double>(row.ImageSize) * profile.FrameRate;
        // A row counts when its level fits the rate or the bits per pixel reach the threshold,
        // e.g. ImageSize 76,800 at 25 fps and 400 kbps gives about 0.21, so it counts.
        const bool affordable = (level && level->VBitrate <= videoKbps) ||
                                (pixelRate > 0 && videoKbps * 1000.0 / pixelRate >= kEnoughBitsPerPixel);
        const std::pair<int32_t, int32_t> frames[2] = {{row.NtscWidth, row.NtscHeight}, {row.PalWidth, row.PalHeight}};
        for (int f = 0; f < 2; ++f) {
            if ((f == 0 && !tryFirst) || (f == 1 && !trySecond)) continue;
            const auto [w, h] = frames[f];
            if (w <= 0 || h <= 0) continue;
            // The error adds the relative mismatch of width and height, e.g. a 640x480 source
            // against 320x240 gives 1 + 1 = 2.
            const double error = std::fabs(static_cast<double>(source.width) / w - 1.0) +
                                 std::fabs(static_cast<double>(source.height) / h - 1.0);
            if (error < bestError && affordable) {
                best = ResolutionChoice{r, w, h, videoKbps};
                bestError = error;
            }
        }
    }
    // When no row fits, the last row is used, with its NTSC frame unless the source's aspect class
    // ruled that frame out.
    if (!best) {
        const tResolution& last = profile.Resolutions[static_cast<size_t>(count - 1)];
        best = tryFirst ? ResolutionChoice{count - 1, last.NtscWidth, last.NtscHeight, videoKbps}
                        : ResolutionChoice{count - 1, last.PalWidth, last.PalHeight, videoKbps};
    }
    // The video rate never exceeds the chosen level's own rate.
    if (const tPreset* level = profile.QualityLevel(best->row, q); level && level->VBitrate < best->videoKbps)
        best->videoKbps = level->VBitrate;
    return best;
}

namespace {

DeviceFormatResult choose(CVideoSettings& profile, int quality, int32_t v, double a, const SourceVideo& video)
{
    DeviceFormatResult result;
    result.audioKbps = a;
    if (auto choice = SearchResolution(profile, quality, v, video)) {
        profile.ResolutionIndex = choice->row;
        result.videoKbps = choice->videoKbps;
        result.width = choice->width;
        result.height = choice->height;
        const tPreset* level = profile.QualityLevel(choice->row, ClampQualityLevel(quality));
        result.record = level ? *level : profile.Preset;
        return result;
    }
    // A profile without a table keeps its own level and frame size.
    profile.ResolutionIndex = 0;
    result.videoKbps = v;
    result.record = profile.Preset;
    // When FrameSize cannot be parsed, the output takes the source's frame size.
    if (!CVideoSettings::ParseResolution(profile.FrameSize, result.width, result.height)) {
        result.width = video.width;
        result.height = video.height;
    }
    return result;
}

DeviceFormatResult finish(CVideoSettings& profile, int quality, int32_t v, double a, const SourceVideo& video)
{
    DeviceFormatResult result = choose(profile, quality, v, a, video);
    // Where neither the source's rate nor the budget limits it, the level's rate is the one.
    if (result.videoKbps == kUnlimitedKbps) result.videoKbps = result.record.VBitrate;
    return result;
}

}  // namespace

std::optional<DeviceFormatResult> CalcDeviceFormatByQuality(CVideoSettings& profile, int quality,
                                                            const SourceInfo& source, const SnapAudio& snap)
{
    // Without a video stream there is nothing to size, so both entry points return nullopt.
    if (!source.video) return std::nullopt;
    const double a = AudioBitrateByQuality(profile, source.audioKbps, snap);
    return finish(profile, quality, sourceKbps(*source.video), a, *source.video);
}

std::optional<DeviceFormatResult> CalcDeviceFormatBySize(CVideoSettings& profile, int quality, int64_t budgetBytes,
                                                         uint32_t durationMs, const SourceInfo& source,
                                                         const SnapAudio& snap)
{
    if (!source.video) return std::nullopt;
    // The audio rate is worked out from the source's own duration, while the video rate below
    // divides by the durationMs argument.
    const double a = AudioBitrateBySize(profile, source.audioKbps, budgetBytes, source.durationMs, snap);
    const int32_t own = sourceKbps(*source.video);
    int32_t v = own;
    // A zero duration leaves the video rate at the source's rate.
    if (durationMs > 0) {
        // Bytes times 8 over milliseconds is kbit/s; 5 % stays free for the container.
        const long double total =
            static_cast<long double>(budgetBytes) * 8 * static_cast<long double>(0.95) / durationMs;
        // Example: a 734,003,200-byte budget over 5,400,000 ms gives about 1033 kbit/s; minus 128
        // for audio leaves 905.
        v = static_cast<int32_t>(std::trunc(static_cast<long double>(static_cast<int64_t>(total)) - a));
        if (own < v) v = own;
    }
    return finish(profile, quality, v, a, *source.video);
}

}  // namespace deviceformat
