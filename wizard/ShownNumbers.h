#pragma once

#include <cstdint>
#include <string>

// The main window's texts of the units.
inline constexpr int kFrameRateUnitText = 400;
inline constexpr int kBitrateUnitText = 436;
inline constexpr int kFrequencyUnitText = 437;

// How the window writes a number, alone or with its unit, wherever it shows one: the source
// panel, the custom lists and the summary. The decimal separator is the one of the language
// shown and the units are worded by the language file, so a value reads alike on every step;
// how many decimals a place shows is that place's own.
struct ShownNumbers {
    enum class Decimals {
        UpToTwo,    // "29.97", "23.98", ".5"; nothing for 0
        UpToThree,  // "23.976", ".5"; "0" for 0
        Shortest,   // up to 15 significant digits: "128", "192.5", "23.976"
        Two,        // always two: "12.30", "0.05"
    };

    char separator = '.';
    std::string frameRateUnit = "frames/second";
    std::string bitrateUnit = "kbps";
    std::string frequencyUnit = "Hz";

    // Without leading zero and trailing zeros, without grouping.
    std::string Number(double value, Decimals decimals) const;
    // "29,97 Bilder/s"
    std::string FrameRate(double fps, Decimals decimals) const;
    // "192,5 kbit/s": the shortest form.
    std::string Bitrate(double kbps) const;
    // "44100 Гц"
    std::string Frequency(int32_t hertz) const;
};
