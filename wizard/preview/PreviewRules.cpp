/*
 * Pure conversions between trim-bar units and milliseconds, guarded so that a zero maximum or a
 * zero or non-finite duration gives 0, plus the panel's centering layout.
 */
#include "wizard/preview/PreviewRules.h"

#include "wizard/run/ConversionClock.h"

#include <algorithm>
#include <cmath>

namespace preview {

double UnitsToTime(double units, int maxValue, double duration)
{
    if (maxValue == 0) return 0.0;
    return static_cast<double>(static_cast<long double>(duration) * units / maxValue);
}

double TimeToUnits(double ms, int maxValue, double duration)
{
    if (duration == 0.0 || !std::isfinite(duration)) return 0.0;
    return double(maxValue) * ms / duration;
}

int UnitAtOrAfter(double ms, int maxValue, double duration)
{
    if (maxValue <= 0 || !std::isfinite(ms)) return 0;
    // With a maximum of 10 and 1000 ms, 250 ms is 2.5 units, rounded up to 3. If 300 ms came out
    // as 3.0000001 units, the ceiling 4 is pulled back to 3, because unit 3's time is 300.
    double units = std::clamp(std::ceil(TimeToUnits(ms, maxValue, duration)), 0.0, double(maxValue));
    // A unit's own time, divided and multiplied back, may come out a hair past the unit.
    if (units > 0.0 && UnitsToTime(units - 1.0, maxValue, duration) >= ms) units -= 1.0;
    return int(units);
}

double SeekTimeFor(double ms, double duration, double frameRate)
{
    // At 25 frames per second, the end of a 10000 ms source seeks to 9960 ms.
    if (ms == duration && frameRate > 0.0) return ms - 1000.0 / frameRate;
    return ms;
}

std::string SelectionHint(const std::string& lengthCaption, const std::string& beginCaption,
                          const std::string& endCaption, int begin, int end, int maxValue, double duration)
{
    auto text = [&](int units) { return PositionText(UnitsToTime(units, maxValue, duration)); };
    return lengthCaption + " " + text(end - begin) + "\n" + beginCaption + " " + text(begin) + "\n" + endCaption + " " +
           text(end);
}

PanelLayout LayOutPanel(int sizeMode, int panelWidth, int panelHeight, int videoWidth, int videoHeight)
{
    Rect whole{0, 0, panelWidth, panelHeight};
    if (sizeMode == 1 && videoWidth > 0 && videoHeight > 0 && videoWidth < panelWidth && videoHeight < panelHeight) {
        // A 160 x 120 video in a 258 x 194 panel lands at (49, 37); the image rect around it is
        // one pixel higher, one wider and two taller.
        int x = int(std::trunc(panelWidth * 0.5 - videoWidth * 0.5));
        int y = int(std::trunc(panelHeight * 0.5 - videoHeight * 0.5));
        return {{x, y, videoWidth, videoHeight}, {x, y - 1, videoWidth + 1, videoHeight + 2}};
    }
    return {whole, whole};
}

}  // namespace preview
