/*
 * Turns reader values into source-panel text: durations, a fallback frame rate, channel-layout
 * labels and audio-track entries.
 */
#include "wizard/source/SourceFormats.h"

#include "app/QorvelStrings.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

std::string FormatHms(double ms)
{
    // Written as !(ms > 0.0) so that NaN also reads as zero.
    if (!(ms > 0.0)) return "0:00:00";
    // Clamped before the cast so huge or infinite values fit in long long; 3725999 ms gives 3725
    // s, shown as "1:02:05".
    const auto seconds = static_cast<long long>(std::floor(std::min(ms, 1e15) / 1000.0));
    char text[48];
    std::snprintf(text, sizeof text, "%lld:%02lld:%02lld", seconds / 3600, seconds / 60 % 60, seconds % 60);
    return text;
}

double EffectiveFrameRate(double fps) { return std::isfinite(fps) && fps > 0.0 ? fps : 25.0; }

std::optional<std::string> ChannelsText(int32_t channels, uint32_t channelsMask, std::string_view mono,
                                        std::string_view stereo)
{
    constexpr uint32_t kLowFrequency = 0x8;
    static const char* const withLfe[] = {"1 (Mono)", "1.1", "2.1 (Stereo)", "3.1", "4.1", "5.1", "6.1", "7.1"};
    static const char* const withoutLfe[] = {"1 (Mono)", "2 (Stereo)", "3", "4", "5", "6", "7", nullptr};
    if (channels < 1 || channels > 8) return std::nullopt;
    // Bit 0x8 marks a low-frequency channel; eight channels without it map to nullptr and give
    // nothing.
    const char* text = (channelsMask & kLowFrequency) ? withLfe[channels - 1] : withoutLfe[channels - 1];
    if (!text) return std::nullopt;
    std::string shown = text;
    // Replaces the first "Mono" or "Stereo" with the caller's word; the other labels pass through
    // unchanged.
    for (auto [english, word] : {std::pair<std::string_view, std::string_view>{"Mono", mono}, {"Stereo", stereo}})
        if (const auto at = shown.find(english); at != std::string::npos) shown.replace(at, english.size(), word);
    return shown;
}

std::string AudioTrackEntry(int trackIndex, const std::string& codecName, const std::string& languageName,
                            std::string_view pattern)
{
    // A pattern lacking "%1" gets " %1: %2" appended, so "Track" becomes "Track %1: %2".
    const std::string shape =
        pattern.find("%1") == std::string_view::npos ? std::string(pattern) + " %1: %2" : std::string(pattern);
    // Tracks are numbered from 1, so index 0 is shown as 1.
    std::string entry = QORVELUTILS::FormatString(shape, std::to_string(trackIndex + 1), codecName, "");
    if (!languageName.empty()) entry += " (" + languageName + ")";
    return entry;
}
