// libFuzzer target for the usage counter file. A load keeps the counts only when the file has
// one line per profile; whatever it had to change it writes back, and a second load of that
// file must then find nothing to change and the same counts.
#include "wizard/device/UsageCounters.h"

#include "tests/fuzz/FuzzSupport.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>

using fuzzsupport::check;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::vector<int32_t> parsed;
    const bool clean = UsageCounters::ParseCounterText(text, parsed);

    // Mostly the number of lines the file holds, so the counts survive; sometimes one off.
    const int32_t lastByte = size ? data[size - 1] : 0;
    int32_t profiles = static_cast<int32_t>(parsed.size());
    if (lastByte % 4 == 1) profiles += 1;
    if (lastByte % 4 == 2) profiles = std::max(0, profiles - 1);

    const auto file = fuzzsupport::scratch() / "devices.ini";
    fuzzsupport::writeFile(file, text);
    UsageCounters counters;
    const auto report = counters.Load(file, profiles);
    check(counters.Count() == profiles);
    check(!report.writeFailed);
    if (static_cast<int32_t>(parsed.size()) == profiles) {
        check(!report.reset && report.repaired == !clean);
        check(counters.Values() == parsed);
    } else {
        check(report.reset);
        check(std::all_of(counters.Values().begin(), counters.Values().end(), [](int32_t v) { return v == 0; }));
    }

    UsageCounters again;
    const auto second = again.Load(file, profiles);
    check(!second.reset && !second.repaired && !second.writeFailed);
    check(again.Values() == counters.Values());
    check(UsageCounters::FromLines(counters.Lines()).Values() == counters.Values());

    const auto flags = counters.FlagMostUsed();
    check(static_cast<int32_t>(flags.size()) == counters.Count());
    check(std::count(flags.begin(), flags.end(), true) <= 5);
    for (int32_t i = 0; i < counters.Count(); ++i) check(!flags[i] || counters.Value(i) > 0);
    counters.MaxUsageCountBelow(lastByte);
    return 0;
}
