#include "wizard/ShownNumbers.h"

#include <charconv>
#include <cmath>

namespace {

// `value`'s text with a full stop, whatever the C library's locale: a Qt program takes that
// locale from the environment, and a German desktop's would put its comma here.
std::string Written(double value, std::chars_format format, int precision)
{
    char buffer[64];
    const auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value, format, precision);
    return error == std::errc() ? std::string(buffer, end) : std::string();
}

// `value` with `decimals` decimals cut to its significant ones, the integer part left out
// before a fraction (".5"). Zero reads `zero`.
std::string Trimmed(double value, int decimals, const char* zero)
{
    if (!std::isfinite(value)) return {};
    std::string text = Written(value, std::chars_format::fixed, decimals);
    if (text.find('.') != std::string::npos) {
        while (!text.empty() && text.back() == '0') text.pop_back();
        if (!text.empty() && text.back() == '.') text.pop_back();
    }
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
        case Decimals::UpToTwo: text = Trimmed(value, 2, ""); break;
        case Decimals::UpToThree: text = Trimmed(value, 3, "0"); break;
        case Decimals::Shortest:
            if (std::isfinite(value)) text = Written(value, std::chars_format::general, 15);
            break;
        case Decimals::Two:
            if (std::isfinite(value)) text = Written(value, std::chars_format::fixed, 2);
            break;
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
