#pragma once

#include "wizard/ShownNumbers.h"

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// The custom panel's choice lists as plain data: what each list holds for the current choices
// and which entry it chooses itself. The window copies a list into its combo box.

struct ChoiceEntry {
    std::string text;
    double value = 0;  // the code, rate or bitrate the entry carries; 0 where it carries none
};

struct ChoiceList {
    std::vector<ChoiceEntry> entries;
    int chosen = -1;  // -1: no entry chosen
};

// Container and audio format codes of the lists.
namespace container {
constexpr int Avi = 1, Gp3 = 2, G3g2 = 3, Mp4 = 4, Psp = 5, Ipod = 6, Mov = 7, Wmv = 8;
}
namespace audioformat {
constexpr int Mp3 = 1, Aac = 2, Amr = 3, Wma = 4, WmaPro = 5;
}

// MPEG-1 Layer 3: the bitrates (kbit/s) and sample rates (Hz) it allows, ascending.
inline constexpr int32_t kMp3Bitrates[] = {8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320};
inline constexpr int32_t kMp3SampleRates[] = {8000, 11025, 12000, 16000, 22050, 24000, 32000, 44100, 48000};

struct IntRange {
    int32_t lowest = 0;
    int32_t highest = 0;
};
// The sample rates an MP3 bitrate allows, and the bitrates a sample rate allows. A value off
// the table is first moved onto it (down to the nearest entry, or up to the smallest).
IntRange Mp3SampleRateRange(double bitrate);
IntRange Mp3BitrateRange(int32_t sampleRate);

ChoiceList VideoCodecTypeChoices(int containerCode);
ChoiceList AudioFormatChoices(int containerCode);
// `wmvSingleSize`: the chosen preset is a built-in WMV profile that allows only one size.
ChoiceList FrameSizeChoices(int containerCode, bool wmvSingleSize);
// `list` with `size` ("width*height") chosen: a size the list lacks, as a device's table may ask
// for, is put among the entries by width and then height, so a profile's size is always shown.
// A text that is no size chooses nothing.
ChoiceList WithFrameSize(ChoiceList list, std::string_view size);
// `previousRate` / `previousPosition`: the choice before the rebuild (0 / -1 for none).
// The lists write their rates and bitrates as `numbers` does.
ChoiceList AudioFrequencyChoices(int audioFormat, double audioBitrate, int32_t previousRate, int previousPosition,
                                 const ShownNumbers& numbers = {});
ChoiceList FrameRateChoices(int profileKind, const ShownNumbers& numbers = {});
// `audioBitrate` is snapped into an MP3 list (and changed); `chosen` is the position the caller
// shows: the snapped one for MP3, `rememberedPosition` for the others.
ChoiceList AudioBitrateChoices(int audioFormat, int32_t chosenRate, double& audioBitrate, int rememberedPosition,
                               const ShownNumbers& numbers = {});
ChoiceList AudioChannelChoices(int audioFormat);

// Values of a list, for SnapAudioBitrate and code searches.
std::vector<double> ChoiceValues(const ChoiceList& list);
