#include "wizard/ShownNumbers.h"

#include <cmath>
#include <cstdio>

namespace {

// `printf`'s text of `value` cut to its significant decimals, the integer part left out
// before a fraction (".5"). Zero reads `zero`.
std::string Trimmed(const char* format, double value, const char* zero)
{
    if (!std::isfinite(value)) return {};
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, format, value);
    std::string text = buffer;
    while (!text.empty() && text.back() == '0') text.pop_back();
    if (!text.empty() && text.back() == '.') text.pop_back();
    if (text.empty() || text == "0" || text == "-0" || text == "-") return zero;
    if (text.rfind("0.", 0) == 0) text.erase(0, 1);
    if (text.rfind("-0.", 0) == 0) text.erase(1, 1);
    return text;
}

std::string WithUnit(std::string number, const std::string& unit) { return number + " " + unit; }

}  // namespace

std::string ShownNumbers::Number(double value, Decimals decimals) const
{
    std::string text;
    switch (decimals) {
        case Decimals::UpToTwo: text = Trimmed("%.2f", value, ""); break;
        case Decimals::UpToThree: text = Trimmed("%.3f", value, "0"); break;
        case Decimals::Shortest: {
            char buffer[40];
            std::snprintf(buffer, sizeof buffer, "%.15g", value);
            text = buffer;
            break;
        }
    }
    for (char& c : text)
        if (c == '.') c = separator;
    return text;
}

std::string ShownNumbers::FrameRate(double fps, Decimals decimals) const
{
    return WithUnit(Number(fps, decimals), frameRateUnit);
}

std::string ShownNumbers::Bitrate(double kbps) const { return WithUnit(Number(kbps, Decimals::Shortest), bitrateUnit); }

std::string ShownNumbers::Frequency(int32_t hertz) const { return WithUnit(std::to_string(hertz), frequencyUnit); }
