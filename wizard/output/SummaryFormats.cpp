/*
 * Pure conversions for the destination step and its summary: a duration to clock text, container
 * and codec codes to the shown extension and format names, and an audio code to its name. The last
 * two functions steer the summary selection off heading rows 0 and 6. They share no state of their
 * own: the two flags live with the caller and are passed by reference to both calls, Left first,
 * then Entered.
 */
#include "wizard/output/SummaryFormats.h"

#include <cmath>
#include <cstdio>

std::string FormatClock(double seconds)
{
    constexpr int64_t kDayMs = 86400000;
    // Worked example: 90061.4 s gives 90061400 ms, and modulo one day that is 3661400 ms, so total
    // is 3661 and the text is "1:01:01".
    int64_t ms = std::llround(seconds * 1000.0) % kDayMs;
    // The % result keeps the dividend's sign, so -1 s gives -1000 ms, which becomes 86399000 ms,
    // shown as "23:59:59".
    if (ms < 0) ms += kDayMs;
    const int64_t total = ms / 1000;
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%lld:%02lld:%02lld", static_cast<long long>(total / 3600),
                  static_cast<long long>(total / 60 % 60), static_cast<long long>(total % 60));
    return buffer;
}

std::optional<std::string> SummaryExtension(int container)
{
    switch (container) {
        case 1: return ".avi";
        case 2: return ".3gp";
        case 3: return ".3g2";
        case 4:
        case 5: return ".mp4";
        case 6: return ".m4v";
        case 7: return ".mov";
        case 8: return ".wmv";
        default: return std::nullopt;
    }
}

std::optional<std::string> OutputCodecName(int container, int codecType)
{
    switch (container) {
        // Container 1 names only three codec codes; any other code gives none, and the caller then
        // keeps its earlier name.
        case 1:
            if (codecType == 1) return "MPEG-4 Xvid";
            if (codecType == 262) return "MPEG-4 DivX";
            if (codecType == 8) return "H.264";
            return std::nullopt;
        case 2:
        case 3:
        case 4:
        case 7:
            // The row names the codec; the container is already in the extension beside the name.
            // These containers take H.264 or else MPEG-4, whatever other code the profile holds.
            return codecType == 8 ? "H.264" : "MPEG-4";
        // Containers 5 and 6 name only codes 1 and 8.
        case 5:
        case 6:
            if (codecType == 1) return "MPEG-4";
            if (codecType == 8) return "H.264";
            return std::nullopt;
        case 8: return "WMV";
        default: return std::nullopt;
    }
}

std::string GetAudioFormatName(int32_t code)
{
    switch (code) {
        case 1: return "MPEG-1 Layer 3";
        case 2: return "MPEG-4 AAC (LC)";
        case 3: return "AMR ACELP Narrowband";
        case 4: return "Windows Media Audio";
        case 5: return "Windows Media Audio Professional";
        default: return "Undefined";
    }
}

// Leaving row 5 or 1 sets the first flag, and leaving row 7 sets the second. The flags only go
// from false to true here; SummaryRowEntered clears them.
void SummaryRowLeft(int row, bool& leftRow1Or5, bool& leftRow7)
{
    if (row == 5 && !leftRow1Or5) leftRow1Or5 = true;
    else if (row == 7 && !leftRow7) leftRow7 = true;
    else if (row == 1 && !leftRow1Or5) leftRow1Or5 = true;
}

// Entering heading 6 after leaving 1 or 5 redirects to 7, and after leaving 7 redirects to 5.
// Entering heading 0 after leaving 1 redirects to 1. When both flags are set, the first check
// wins, so row 6 goes to 7.
int SummaryRowEntered(int row, bool& leftRow1Or5, bool& leftRow7)
{
    if (row == 6 && leftRow1Or5) {
        leftRow1Or5 = false;
        return 7;
    }
    if (row == 6 && leftRow7) {
        leftRow7 = false;
        return 5;
    }
    if (row == 0 && leftRow1Or5) {
        leftRow1Or5 = false;
        return 1;
    }
    return -1;
}
