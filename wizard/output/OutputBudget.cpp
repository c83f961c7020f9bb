/*
 * Turns a job request into a file count and a byte budget per file. It holds back a reserve that
 * grows linearly with the source duration, and turns a budget back into the converter's KB limit.
 */
#include "wizard/output/OutputBudget.h"

#include <algorithm>
#include <limits>

namespace outputbudget {

namespace {
constexpr double kReservePeriodMs = 5400000.0;
constexpr double kTwoFileReserveBytes = 15728640.0;
constexpr double kEditionReserveMB = 30.0;

// Clamps to ±9e18, which lies inside the int64 range, then truncates toward zero; NaN is the only
// value that is unequal to itself.
int64_t truncated(double value)
{
    // Garbage durations (NaN, huge) must not turn into undefined conversions.
    if (!(value == value)) return 0;
    constexpr double kMax = 9.0e18;
    return static_cast<int64_t>(std::clamp(value, -kMax, kMax));
}
}  // namespace

int64_t TwoFileReserve(double durationMs)
{
    // 90 minutes (5,400,000 ms) gives 15,728,640 bytes; 45 minutes gives 7,864,320.
    return truncated(durationMs * (1.0 / kReservePeriodMs) * kTwoFileReserveBytes);
}

int64_t EditionReserveMB(double durationMs)
{
    return truncated(durationMs * (1.0 / kReservePeriodMs) * kEditionReserveMB);
}

Budget ComputeBudget(const Request& r)
{
    Budget b;
    switch (r.mode) {
        case Mode::SimpleAllDevices:
        case Mode::Custom:
            b.filesCount = r.filesCount > 1 ? 2 : 1;
            b.bytesPerFile = r.capacityBytes;
            if (b.filesCount > 1) b.bytesPerFile -= TwoFileReserve(r.durationMs);
            break;
        case Mode::SimpleEdition: {
            b.filesCount = 1;
            // For 700.5 MB and 90 minutes: 700 − 30 = 670, so each file gets 670 MB. When the
            // reserve would use up the whole size, as with 20 MB for 90 minutes, the full size box
            // is budgeted instead.
            const int64_t left = truncated(r.sizeMB) - EditionReserveMB(r.durationMs);
            b.bytesPerFile = left > 0 ? left * kMegabyte : truncated(r.sizeMB * double(kMegabyte));
            break;
        }
    }
    return b;
}

int32_t SizeLimitKB(int64_t bytesPerFile, double durationMs)
{
    // A 734,003,200-byte capacity with a 90-minute source has a budget of 718,274,560 bytes, which
    // gives back 716,800 KB; a negative sum clamps to 0.
    const int64_t kb = (bytesPerFile + TwoFileReserve(durationMs)) / 1024;
    return static_cast<int32_t>(std::clamp<int64_t>(kb, 0, std::numeric_limits<int32_t>::max()));
}

}  // namespace outputbudget
