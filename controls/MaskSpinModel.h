#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace qorvel::controls {

// The forms of the time text; the milliseconds show as 3, 2 or 1 digits or not at all.
enum class timeFormat : uint8_t { hhmmsszzz = 0, hhmmsszz = 1, hhmmssz = 2, hhmmss = 3 };

// The field of the time that the spin buttons, Up/Down and the wheel change.
enum class TNCTMaskSpinSelection { Hours = 0, Minutes = 1, Seconds = 2, Milliseconds = 3 };

// The time-code arithmetic of the time-code spin edit, without the edit: a duration in
// milliseconds kept as four fields, the increments with their carries, rest limits and bounds,
// the time text, and the reading of typed text.
class MaskSpinModel {
public:
    static constexpr int32_t kMaxTime = 359'999'999;  // 99:59:59.999

    // The value composed from the fields (stored as the last value).
    int32_t value();
    // Clamped into the bounds and split into the fields.
    void setValue(int32_t v);
    int32_t minValue() const { return min_; }
    int32_t maxValue() const { return max_; }
    void setMinValue(int32_t m);
    void setMaxValue(int32_t m);

    int32_t hour() const { return hours_; }
    int32_t minute() const { return minutes_; }
    int32_t second() const { return seconds_; }
    int32_t msec() const { return msec_; }
    // Each limits its argument to the field's range, then brings the value into the bounds.
    void setHour(int32_t v);
    void setMin(int32_t v);
    void setSec(int32_t v);
    void setMSec(int32_t v);

    timeFormat format() const { return format_; }
    // Zeroes the fields (no bounds test) and selects the default field of the format.
    void setFormat(timeFormat f);
    int32_t msecStep() const;

    // The selected field and the characters of the text that hold it.
    TNCTMaskSpinSelection selected() const { return selected_; }
    int selectionStart() const { return selStart_; }
    int selectionLength() const { return selLength_; }
    // False (and nothing changes) for the milliseconds of the format without them.
    bool setSelection(TNCTMaskSpinSelection field);
    void selectDefaultField();
    // Chooses the field from the edit's selection; shift 1 takes the field after the caret's.
    // Answers true when the edit should show the choice (a selection of 3 or more characters).
    bool setPosInEdit(int selectedLength, int selectionStart, int shift);
    // The field a click in the edit picks, whatever the format; none past the text.
    static std::optional<TNCTMaskSpinSelection> fieldAtClick(int selectedLength, int selectionStart);
    void storeSelection(TNCTMaskSpinSelection field);

    // Increments by a signed number of units of the field, with carries into the larger fields;
    // false when a bound or the hours' range stopped them.
    bool incrementHour(int32_t delta);
    bool incrementMin(int32_t delta);
    bool incrementSec(int32_t delta);
    bool incrementMSec(int32_t delta);
    bool incrementSelected(int32_t delta);

    // Rest limits cap a field during increments only.
    int32_t restHour() const { return restHour_; }
    int32_t restMin() const { return restMin_; }
    int32_t restSec() const { return restSec_; }
    int32_t restMSec() const { return restMSec_; }
    int32_t restMSecPar() const { return restTotal_; }
    void setRestHour(int32_t v);
    void setRestMin(int32_t v);
    void setRestSec(int32_t v);
    void setRestMSec(int32_t v);
    void setRestMSecPars(int32_t ms);

    // The time text of the fields; cuts the stored milliseconds to the format's resolution.
    std::string render();
    std::string msecToString();
    static std::string myIntToString(int32_t number, int width);
    std::string valueToTime(int32_t ms);
    std::string getNextTime(int32_t delta);
    std::string getDuration(int32_t end);

    // A spin step of one unit of the selected field; refused (false) when value + step would
    // leave the bounds, as the spin buttons refuse such a position.
    bool spinStep(int32_t step);
    // What every other update of the spin position does: a zero increment of the selected
    // field, which re-applies its rest limit and the bounds.
    void reapplyLimits() { incrementSelected(0); }

    // Reads typed text "h:m:s.ms"; false when not a single number could be read. Minutes and
    // seconds outside 0..59 are dropped; the result is brought into the bounds.
    bool applyTyping(const std::string& text);
    static bool isValidChar(unsigned char c, char decimalSeparator);
    // Wheel steps: delta / 120, three times that with exactly one of Shift or Ctrl.
    static int32_t wheelUnits(int32_t delta, bool oneModifier);

private:
    int64_t composed() const;
    // Brings a composed value outside the bounds back to the bound; true when it did.
    bool boundsHit();
    bool normalise(int32_t& field, int32_t base, bool (MaskSpinModel::*next)(int32_t));
    void applyRestHour();
    void applyRestMin();
    void applyRestSec();
    void applyRestMSec();
    std::string timeText();

    int32_t value_ = 0;
    int32_t min_ = 0;
    int32_t max_ = kMaxTime;
    int32_t hours_ = 0;
    int32_t minutes_ = 0;
    int32_t seconds_ = 0;
    int32_t msec_ = 0;
    int selStart_ = 9;
    int selLength_ = 3;
    TNCTMaskSpinSelection selected_ = TNCTMaskSpinSelection::Milliseconds;
    int32_t restHour_ = 0;
    int32_t restMin_ = 0;
    int32_t restSec_ = 0;
    int32_t restMSec_ = 0;
    int32_t restTotal_ = 0;
    timeFormat format_ = timeFormat::hhmmsszzz;
};

}  // namespace qorvel::controls
