/*
 * Builds the custom panel's combo-box contents as plain ChoiceList values. Fixed tables per
 * container give the codec types, audio formats and frame sizes. The MP3 bitrate and sample-rate
 * tables limit each other through the two range functions, so the frequency list depends on the
 * current audio bitrate and the bitrate list depends on the chosen rate. Each builder receives the
 * current choices as arguments and returns a fresh list whose `chosen` it picks itself.
 * AudioBitrateChoices also writes the snapped MP3 bitrate back through its reference argument.
 */
#include "wizard/custom/CustomChoiceLists.h"

#include "wizard/custom/BitrateMath.h"

#include "settings/CVideoSettings.h"

#include <algorithm>
#include <iterator>
#include <string_view>

namespace {

// Sizes are kept as "width*height" texts that ParseResolution reads. Texts gives each one the
// value 0, so a size is found by its text and never by its value.
constexpr std::string_view kAviMp4Sizes[] = {
    "128*72",  "128*96",  "176*96",  "176*144", "192*144", "208*128", "208*160", "224*128", "224*160",
    "240*144", "240*176", "256*144", "256*192", "288*160", "288*208", "304*176", "304*224", "320*180",
    "320*192", "320*200", "320*240", "352*200", "352*208", "352*240", "352*256", "352*288", "352*480",
    "352*576", "360*272", "448*336", "480*272", "480*360", "512*384", "512*288", "640*352", "640*360",
    "640*400", "640*480", "720*400", "720*480", "720*540", "720*576", "800*448", "848*480"};
// Shared by the 3GP and 3G2 containers.
constexpr std::string_view kMobileSizes[] = {"128*72", "128*96", "176*100", "176*144", "320*192", "320*240"};
constexpr std::string_view kPspSizes[] = {
    "128*96",  "160*128", "176*128", "176*144", "192*112", "192*128", "192*144", "224*128", "224*160", "224*176",
    "240*128", "240*144", "240*176", "256*144", "256*192", "288*160", "288*208", "288*224", "304*176", "304*224",
    "320*176", "320*180", "320*192", "320*240", "352*192", "352*208", "352*256", "352*272", "352*288", "368*208",
    "384*160", "384*208", "384*224", "384*288", "400*192", "400*224", "400*288", "400*304", "416*176", "416*240",
    "416*304", "416*320", "448*256", "448*336", "480*272", "480*352", "480*368", "512*288", "512*384", "576*320",
    "576*432", "624*352", "624*464", "624*480", "640*352", "640*368", "640*480", "672*368", "672*384", "672*480",
    "720*400", "720*480", "720*540", "768*432", "768*576", "800*448", "800*608", "848*480", "848*640"};
constexpr std::string_view kIpodSizes[] = {"128*96",  "176*144", "192*144", "224*128", "224*160", "240*180", "256*144",
                                           "256*192", "288*160", "288*208", "304*176", "304*224", "320*180", "320*192",
                                           "320*200", "320*240", "352*200", "352*240", "352*256", "352*288", "352*480",
                                           "352*576", "360*272", "480*272", "480*360", "640*420", "640*480"};
constexpr std::string_view kMovSizes[] = {
    "128*96",  "160*128", "176*128", "176*144", "192*128", "192*144", "224*128", "224*160", "224*176",
    "240*128", "240*144", "240*176", "256*144", "256*192", "288*160", "288*208", "288*224", "304*176",
    "304*224", "320*176", "320*180", "320*192", "320*240", "352*192", "352*208", "352*256", "352*272",
    "352*288", "384*208", "384*224", "384*288", "400*224", "400*288", "400*304", "416*240", "416*304",
    "416*320", "448*256", "448*336", "480*272", "480*352", "480*368", "512*288", "512*384", "576*320",
    "576*432", "624*352", "624*464", "624*480", "640*352", "640*368", "640*480", "672*368", "672*384",
    "672*480", "720*400", "720*540", "768*432", "768*576", "800*448", "800*608", "848*480", "848*640"};
// For WMV, unless the chosen built-in profile allows only one size (see FrameSizeChoices).
constexpr std::string_view kWmvSizes[] = {
    "128*96",  "160*128", "176*128", "176*144", "192*128", "192*144", "224*128", "224*160", "224*176",
    "240*128", "240*144", "240*176", "256*144", "256*192", "288*160", "288*208", "288*224", "304*176",
    "304*224", "320*176", "320*192", "320*240", "352*192", "352*200", "352*256", "352*272", "352*288",
    "384*208", "384*224", "384*288", "400*224", "400*288", "400*304", "416*240", "416*304", "416*320",
    "448*256", "448*336", "480*272", "480*352", "480*368", "512*288", "512*384", "576*320", "576*432",
    "624*352", "624*464", "624*480", "640*352", "640*360", "640*368", "640*480"};

// Ascending. FrameRateChoices takes only the first five (5 to 20) for profile kinds 17 and 18, and
// all ten otherwise.
constexpr double kFrameRates[] = {5, 10, 12, 15, 20, 23.976, 24, 25, 29.97, 30};
// In kbit/s, highest first, so the lists show the highest bitrate at the top. Used for AAC, WMA
// and WMA Pro.
constexpr double kCommonAudioBitrates[] = {320, 256, 224, 192, 160, 128, 112, 96, 80, 64};
// Used by AudioBitrateChoices for every format that is not MP3, AAC, WMA or WMA Pro.
constexpr double kAmrBitrates[] = {12.2, 10.2, 7.4, 5.9, 5.15, 4.75};

// The table entry at or below `value`, or the smallest entry when `value` lies below them all.
template <size_t N>
int32_t OntoTable(const int32_t (&ascending)[N], double value)
{
    // Starting at the first entry covers values below the whole table. Each later entry at or
    // below `value` overwrites the result, so an ascending table leaves the largest such entry.
    // With kMp3Bitrates, 100 gives 96 and 5 gives 8.
    int32_t result = ascending[0];
    for (int32_t entry : ascending)
        if (static_cast<double>(entry) <= value) result = entry;
    return result;
}

// Each text becomes an entry with value 0, in the table's order.
ChoiceList Texts(std::span<const std::string_view> texts)
{
    ChoiceList list;
    for (std::string_view text : texts) list.entries.push_back({std::string(text), 0});
    return list;
}

// Entries keep the given order; the text is the rate as `numbers` writes it, and the value is the
// rate in Hz.
ChoiceList Rates(std::initializer_list<int32_t> rates, const ShownNumbers& numbers)
{
    ChoiceList list;
    for (int32_t rate : rates) list.entries.push_back({numbers.Frequency(rate), static_cast<double>(rate)});
    return list;
}

// A position outside the list, or any position on an empty list, gives -1.
int WithinOrNone(int position, const ChoiceList& list)
{
    return position >= 0 && position < static_cast<int>(list.entries.size()) ? position : -1;
}

}  // namespace

// The bitrate is first moved onto kMp3Bitrates. For example, 100 becomes 96, which gives {12000,
// 48000}; 200 becomes 192, which gives {32000, 48000}; 5 becomes 8, which gives only 8000.
IntRange Mp3SampleRateRange(double bitrate)
{
    const int32_t b = OntoTable(kMp3Bitrates, bitrate);
    if (b <= 8) return {8000, 8000};
    if (b <= 16) return {8000, 22050};
    if (b <= 24) return {8000, 24000};
    if (b <= 64) return {8000, 48000};
    if (b <= 160) return {12000, 48000};
    return {32000, 48000};
}

// The rate is first moved onto kMp3SampleRates. For example, 44100 gives {32, 320}; 16000 gives
// {16, 160}; 7000 becomes 8000, which gives {8, 64}.
IntRange Mp3BitrateRange(int32_t sampleRate)
{
    const int32_t r = OntoTable(kMp3SampleRates, sampleRate);
    if (r <= 8000) return {8, 64};
    if (r <= 11025) return {16, 64};
    if (r <= 22050) return {16, 160};
    if (r <= 24000) return {24, 160};
    return {32, 320};
}

// Entry values are the codec-type codes that Preset.CodecType stores and that
// btnPresetAdvancedClick uses to choose a dialog. An unknown container gives an empty list with
// nothing chosen.
ChoiceList VideoCodecTypeChoices(int containerCode)
{
    ChoiceList list;
    switch (containerCode) {
        case container::Avi:
            list.entries = {{"MPEG-4 XviD", 1}, {"MPEG-4 DivX", 262}, {"H.264", 8}};
            list.chosen = 0;
            break;
        case container::Gp3:
        case container::G3g2:
        case container::Mp4:
            list.entries = {{"MPEG-4", 1}};
            list.chosen = 0;
            break;
        case container::Psp:
        case container::Ipod:
        case container::Mov:
            list.entries = {{"MPEG-4", 1}, {"H.264", 8}};
            // For these three containers the second entry, H.264, is the default.
            list.chosen = 1;
            break;
        case container::Wmv:
            list.entries = {{"WMV", 255}};
            list.chosen = 0;
            break;
        default: break;
    }
    return list;
}

// Values are the audioformat codes. Nothing is chosen here, so the caller sets the position.
ChoiceList AudioFormatChoices(int containerCode)
{
    ChoiceList list;
    switch (containerCode) {
        case container::Avi: list.entries = {{"MPEG-1 Layer 3", 1}}; break;
        case container::Gp3:
        case container::G3g2:
        case container::Mp4: list.entries = {{"MPEG-4 AAC (LC)", 2}, {"AMR ACELP Narrowband", 3}}; break;
        case container::Psp:
        case container::Ipod:
        case container::Mov: list.entries = {{"MPEG-4 AAC (LC)", 2}}; break;
        case container::Wmv:
            list.entries = {{"Windows Media Audio", 4}, {"Windows Media Audio Professional", 5}};
            break;
        default: break;
    }
    return list;
}

// Nothing is chosen here. An unknown container gives an empty list.
ChoiceList FrameSizeChoices(int containerCode, bool wmvSingleSize)
{
    switch (containerCode) {
        case container::Avi:
        case container::Mp4: return Texts(kAviMp4Sizes);
        case container::Gp3:
        case container::G3g2: return Texts(kMobileSizes);
        case container::Psp: return Texts(kPspSizes);
        case container::Ipod: return Texts(kIpodSizes);
        case container::Mov: return Texts(kMovSizes);
        case container::Wmv: {
            if (!wmvSingleSize) return Texts(kWmvSizes);
            // The single-size WMV profile offers only this entry.
            constexpr std::string_view single[] = {"320*240"};
            return Texts(single);
        }
        default: return {};
    }
}

ChoiceList WithFrameSize(ChoiceList list, std::string_view size)
{
    // Cleared first, so every early return leaves nothing chosen.
    list.chosen = -1;
    int32_t width = 0;
    int32_t height = 0;
    if (!CVideoSettings::ParseResolution(size, width, height)) return list;
    // An exact text match reuses the listed entry, so a size that is already listed is never added
    // twice.
    const auto listed = std::find_if(list.entries.begin(), list.entries.end(),
                                     [&](const ChoiceEntry& entry) { return entry.text == size; });
    // An entry sorts after `size` by width first, then by height. An entry that does not parse
    // never counts as later.
    const auto later = [&](const ChoiceEntry& entry) {
        int32_t w = 0;
        int32_t h = 0;
        return CVideoSettings::ParseResolution(entry.text, w, h) && (w > width || (w == width && h > height));
    };
    // With no later entry the size is appended. For example, "336*240" in the AVI table goes in
    // just before "352*200".
    const auto at = listed != list.entries.end()
                        ? listed
                        : list.entries.insert(std::find_if(list.entries.begin(), list.entries.end(), later),
                                              {std::string(size), 0});
    list.chosen = static_cast<int>(at - list.entries.begin());
    return list;
}

ChoiceList AudioFrequencyChoices(int audioFormat, double audioBitrate, int32_t previousRate, int previousPosition,
                                 const ShownNumbers& numbers)
{
    ChoiceList list;
    switch (audioFormat) {
        case audioformat::Mp3: {
            // Rates are listed highest first, and only those the bitrate allows. At 128 kbit/s the
            // list runs from 48000 down to 12000.
            const IntRange range = Mp3SampleRateRange(audioBitrate);
            for (auto it = std::rbegin(kMp3SampleRates); it != std::rend(kMp3SampleRates); ++it)
                if (*it >= range.lowest && *it <= range.highest)
                    list.entries.push_back({numbers.Frequency(*it), static_cast<double>(*it)});
            // With no earlier choice MP3 chooses nothing, whereas the other formats choose their
            // first entry.
            if (previousPosition < 0) return list;
            // The earlier rate is matched by value, so it stays chosen even when the rebuilt list
            // moves it to another position.
            for (size_t i = 0; i < list.entries.size(); ++i)
                if (list.entries[i].value == static_cast<double>(previousRate)) {
                    list.chosen = static_cast<int>(i);
                    return list;
                }
            // When the earlier rate is no longer offered, the second entry is chosen. If the list
            // has fewer than two entries (8 kbit/s allows only 8000), nothing is chosen.
            list.chosen = WithinOrNone(1, list);
            return list;
        }
        case audioformat::Aac: list = Rates({48000, 44100, 32000, 24000, 22050, 12000, 8000}, numbers); break;
        // AMR always offers and chooses only 8000 Hz, whatever the earlier choice was.
        case audioformat::Amr:
            list = Rates({8000}, numbers);
            list.chosen = 0;
            return list;
        case audioformat::Wma:
        case audioformat::WmaPro: list = Rates({48000, 44100, 32000}, numbers); break;
        // An unknown format gives an empty list with nothing chosen.
        default: return list;
    }
    // Formats other than MP3 keep the earlier position, not the earlier rate. Position 3 carried
    // into the three-entry WMA list falls outside it and gives -1.
    list.chosen = WithinOrNone(previousPosition < 0 ? 0 : previousPosition, list);
    return list;
}

// Nothing is chosen, so the caller finds the rate by its text.
ChoiceList FrameRateChoices(int profileKind, const ShownNumbers& numbers)
{
    const size_t count = profileKind == 17 || profileKind == 18 ? 5 : std::size(kFrameRates);
    ChoiceList list;
    for (size_t i = 0; i < count; ++i)
        list.entries.push_back({numbers.FrameRate(kFrameRates[i], ShownNumbers::Decimals::Shortest), kFrameRates[i]});
    return list;
}

ChoiceList AudioBitrateChoices(int audioFormat, int32_t chosenRate, double& audioBitrate, int rememberedPosition,
                               const ShownNumbers& numbers)
{
    ChoiceList list;
    auto add = [&](double value) {
        list.entries.push_back({numbers.Number(value, ShownNumbers::Decimals::Shortest), value});
    };
    if (audioFormat == audioformat::Mp3) {
        // At 22050 Hz this lists 160 down to 16 kbit/s.
        const IntRange range = Mp3BitrateRange(chosenRate);
        for (auto it = std::rbegin(kMp3Bitrates); it != std::rend(kMp3Bitrates); ++it)
            if (*it >= range.lowest && *it <= range.highest) add(*it);
        const std::vector<double> values = ChoiceValues(list);
        // The position comes from snapping `audioBitrate` onto the listed values, and the header
        // says that call moves the caller's bitrate too.
        list.chosen = SnapAudioBitrate(audioBitrate, values);
        return list;
    }
    // For these formats neither the rate nor the bitrate is used. The remembered position is
    // passed through unchecked, and LoadChoices discards it if it lies outside the list.
    if (audioFormat == audioformat::Aac || audioFormat == audioformat::Wma || audioFormat == audioformat::WmaPro)
        for (double b : kCommonAudioBitrates) add(b);
    else
        for (double b : kAmrBitrates) add(b);
    list.chosen = rememberedPosition;
    return list;
}

// Entry values are channel counts. Codes outside 1 to 5 give an empty list.
ChoiceList AudioChannelChoices(int audioFormat)
{
    ChoiceList list;
    if (audioFormat == audioformat::Amr) list.entries = {{"Mono", 1}};
    else if (audioFormat >= audioformat::Mp3 && audioFormat <= audioformat::WmaPro)
        list.entries = {{"Mono", 1}, {"Stereo", 2}};
    return list;
}

// The values keep the entries' order, so a position in the vector is the same position in the
// list.
std::vector<double> ChoiceValues(const ChoiceList& list)
{
    std::vector<double> values;
    values.reserve(list.entries.size());
    for (const auto& entry : list.entries) values.push_back(entry.value);
    return values;
}
