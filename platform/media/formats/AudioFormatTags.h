#pragma once

#include <array>
#include <cstdint>

namespace qorvel::media {

// WAVE format tags of the audio formats the program asks for.
namespace AudioFormatTag {
constexpr int32_t Mp3 = 85;
constexpr int32_t Aac = 255;
constexpr int32_t AmrNarrowband = 310;
constexpr int32_t Wma = 353;
constexpr int32_t WmaProfessional = 354;
}  // namespace AudioFormatTag

// The sample rates and bitrates (bit/s) of the Windows Media audio profiles, mono and stereo
// alike: what a WMA format object offers and what its encoder is brought to.
constexpr std::array<int, 7> kWmaRates = {8000, 11025, 16000, 22050, 32000, 44100, 48000};
constexpr std::array<int, 14> kWmaBitrates = {24000,  32000,  40000,  48000,  64000,  80000,  96000,
                                              112000, 128000, 160000, 192000, 224000, 256000, 320000};

// The Windows Media audio profiles that fit a format tag, bitrate (bit/s), sample rate and
// channel count; a value of 0 matches any. No profile fits a tag other than WMA (353).
int32_t wmaProfileCount(int32_t formatTag, int32_t bitrate, int32_t sampleRate, int32_t channels);

}  // namespace qorvel::media
