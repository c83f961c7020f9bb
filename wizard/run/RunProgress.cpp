/*
 * Turns the converter's progress, in hundredths of a percent from 0 to 10000, into the
 * remaining-time estimate, the gauge position and the percent text, and turns converter error
 * codes into message texts. CheckpointEstimate builds on RemainingAt and InCheckpointBand;
 * ConverterErrorMessage chooses between a code's own text and the general text followed by
 * ConverterErrorLine's line, which InternalErrorText fills in.
 */
#include "wizard/run/RunProgress.h"

#include "converter/ConverterErrors.h"

#include <algorithm>
#include <array>
#include <utility>

namespace runprogress {

int64_t RemainingAt(int progress, uint32_t elapsedMs)
{
    if (progress <= 0) return 0;
    // The per-hundredth time is divided first, in whole ms: 60000 ms at 1000 gives 60, then 9000 x
    // 60 = 540000 ms left.
    return int64_t(10000 - progress) * int64_t(elapsedMs / uint32_t(progress));
}

bool InCheckpointBand(int p)
{
    static constexpr std::array<std::pair<int, int>, 7> kBands = {{
        {90, 110},
        {950, 1050},
        {1950, 2050},
        {3950, 4050},
        {6950, 7050},
        {7950, 8050},
        {8950, 9050},
    }};
    for (auto [low, high] : kBands)
        if (p > low && p < high) return true;
    return false;
}

void CheckpointEstimate(int p, uint32_t elapsedMs, int64_t& remainingMs, bool& armed)
{
    // Before the first second has passed, or without progress, the estimate is left as it was.
    if (p <= 0 || elapsedMs <= 1000) return;
    if (p < 30) {
        remainingMs = 0;
    } else if (p >= 9400 || remainingMs == 0) {
        remainingMs = RemainingAt(p, elapsedMs);
    } else if (InCheckpointBand(p)) {
        // A band takes its estimate only once: the flag is cleared here and set again only by an
        // event above 110 that lies outside every band.
        if (armed) {
            remainingMs = RemainingAt(p, elapsedMs);
            armed = false;
        }
    } else if (p > 110) {
        armed = true;
    }
}

// Scales 0..10000 onto 0..kGaugeMax: 5000 gives 247, 10000 gives 495.
int GaugePosition(int progress) { return static_cast<int>(int64_t(progress) * kGaugeMax / 10000); }

std::string PercentText(int progress, const ShownNumbers& numbers)
{
    return numbers.Number(std::clamp(progress, 0, 10000) / 100.0, ShownNumbers::Decimals::Two) + " %";
}

std::string InternalErrorText(std::string_view pattern, std::string_view code)
{
    std::string text(pattern);
    // Only the first "%1" is replaced; a pattern without one comes back unchanged.
    if (const auto at = text.find("%1"); at != std::string::npos) text.replace(at, 2, code);
    return text;
}

std::string ConverterErrorLine(int code, std::string_view pattern)
{
    switch (code) {
        case 1:
        case 2:
        case 3:
        case 4:
        case 10:
        case 11:
        case 20:
        case 30:
        case 31:
        case 40:
        case 41:
        case 42:
        case 100: break;
        default: return {};
    }
    std::string digits = std::to_string(code);
    // Pads to three digits: 1 becomes "001" and 30 becomes "030", giving "0x00011001" and
    // "0x00011030".
    digits.insert(0, 3 - digits.size(), '0');
    return InternalErrorText(pattern, "0x00011" + digits);
}

int ConverterErrorTextId(int code)
{
    namespace E = qorvel::converter::ConverterError;
    switch (code) {
        case E::TrackNotFound: return 423;
        case E::DestinationFailed: return 424;
        case E::DestinationIsSource: return 425;
        case E::PartDamaged: return 426;
        case E::AudioReadFailed: return 427;
        case E::VideoReadFailed: return 428;
        case E::SourceEndedEarly: return 429;
        default: return kGeneralErrorTextId;
    }
}

std::string ConverterErrorMessage(int code, const std::string& text, std::string_view pattern)
{
    if (code == 0) return {};
    // "Internal error" under a text that names the failure would contradict it.
    if (ConverterErrorTextId(code) != kGeneralErrorTextId) return text;
    return text + "\n\n" + ConverterErrorLine(code, pattern);
}

}  // namespace runprogress
