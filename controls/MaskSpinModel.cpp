/*
 * Models a time spin edit whose value is milliseconds held as hour, minute, second and millisecond
 * fields, bounded by [min, max] and optional rest caps. Increments change one field, apply its
 * rest cap, test the bounds, then carry overflow or borrow up the chain from milliseconds to
 * hours. Selection helpers map caret positions in "hh:mm:ss.zzz" to fields. Text helpers render
 * the fields in the chosen format and parse typed text back. value() recomputes and caches the
 * total, so it is not const.
 */
#include "controls/MaskSpinModel.h"

#include <algorithm>
#include <cctype>
#include <climits>

namespace qorvel::controls {

namespace {

constexpr int32_t kHourMs = 3'600'000;
constexpr int32_t kMinuteMs = 60'000;

// When lo exceeds hi, lo is returned.
int32_t limit(int32_t v, int32_t lo, int32_t hi) { return std::max(lo, std::min(v, hi)); }

int32_t toInt32(int64_t v)
{
    // Saturates rather than wraps, so over-large sums end at INT32_MIN or INT32_MAX.
    return static_cast<int32_t>(std::max<int64_t>(INT32_MIN, std::min<int64_t>(v, INT32_MAX)));
}

// One "%d" of scanf: blanks, an optional sign and at least one digit; too large saturates.
bool scanInt(const std::string& text, size_t& pos, int32_t& out)
{
    // pos moves only on success, so a failed scan leaves the caller's position unchanged.
    size_t p = pos;
    while (p < text.size() && std::isspace(static_cast<unsigned char>(text[p]))) ++p;
    bool negative = false;
    if (p < text.size() && (text[p] == '+' || text[p] == '-')) negative = text[p++] == '-';
    const size_t digits = p;
    int64_t v = 0;
    while (p < text.size() && std::isdigit(static_cast<unsigned char>(text[p]))) {
        // The cap at INT32_MAX + 1 lets "-2147483648" give exactly INT32_MIN and keeps long digit
        // runs from overflowing the 64-bit total.
        v = std::min<int64_t>(v * 10 + (text[p] - '0'), int64_t{INT32_MAX} + 1);
        ++p;
    }
    if (p == digits) return false;
    out = toInt32(negative ? -v : v);
    pos = p;
    return true;
}

}  // namespace

int64_t MaskSpinModel::composed() const
{
    // 64-bit, since fields can be far out of range between an increment and its carry.
    return ((int64_t{hours_} * 3600 + int64_t{minutes_} * 60) + seconds_) * 1000 + msec_;
}

int32_t MaskSpinModel::value()
{
    value_ = toInt32(composed());
    return value_;
}

void MaskSpinModel::setValue(int32_t v)
{
    // Example: 3,723,456 splits into 1 h, 2 min, 3 s, 456 ms.
    v = std::max(min_, std::min(v, max_));
    hours_ = v / kHourMs;
    minutes_ = (v - hours_ * kHourMs) / kMinuteMs;
    const int32_t rest = v - hours_ * kHourMs - minutes_ * kMinuteMs;
    seconds_ = rest / 1000;
    msec_ = rest - seconds_ * 1000;
    value_ = v;
}

void MaskSpinModel::setMinValue(int32_t m)
{
    if (m == min_) return;
    // Capping at max_ keeps min <= max; an unchanged value returns before any recalculation.
    min_ = std::min(m, max_);
    if (value() < min_) setValue(min_);
}

void MaskSpinModel::setMaxValue(int32_t m)
{
    if (m == max_) return;
    max_ = std::max(m, min_);
    if (value() > max_) setValue(max_);
}

// Clamps the whole value to the bounds and reports whether it had to.
bool MaskSpinModel::boundsHit()
{
    const int64_t v = composed();
    if (v < min_) {
        setValue(min_);
        return true;
    }
    if (v > max_) {
        setValue(max_);
        return true;
    }
    return false;
}

void MaskSpinModel::setHour(int32_t v)
{
    hours_ = limit(v, 0, 99);
    boundsHit();
}

void MaskSpinModel::setMin(int32_t v)
{
    minutes_ = limit(v, 0, 59);
    boundsHit();
}

void MaskSpinModel::setSec(int32_t v)
{
    seconds_ = limit(v, 0, 59);
    boundsHit();
}

void MaskSpinModel::setMSec(int32_t v)
{
    msec_ = limit(v, 0, 999);
    boundsHit();
}

void MaskSpinModel::setFormat(timeFormat f)
{
    // hhmmss selects Seconds, so the selection always succeeds. The fields are zeroed without a
    // bounds check or a value_ update.
    format_ = f;
    selectDefaultField();
    hours_ = minutes_ = seconds_ = msec_ = 0;
}

int32_t MaskSpinModel::msecStep() const
{
    // The size of one step of the last shown digit; hhmmss and hhmmsszzz step by 1.
    switch (format_) {
        case timeFormat::hhmmsszz: return 10;
        case timeFormat::hhmmssz: return 100;
        default: return 1;
    }
}

void MaskSpinModel::storeSelection(TNCTMaskSpinSelection field)
{
    // Character offsets of each field in "hh:mm:ss.zzz", indexed by the field's value, so the enum
    // values must run 0 to 3. Milliseconds always select 3 characters, even in hhmmsszz.
    static constexpr int starts[] = {0, 3, 6, 9};
    selected_ = field;
    selStart_ = starts[static_cast<int>(field)];
    selLength_ = field == TNCTMaskSpinSelection::Milliseconds ? 3 : 2;
}

bool MaskSpinModel::setSelection(TNCTMaskSpinSelection field)
{
    if (field == TNCTMaskSpinSelection::Milliseconds && format_ == timeFormat::hhmmss) return false;
    storeSelection(field);
    return true;
}

void MaskSpinModel::selectDefaultField()
{
    setSelection(format_ == timeFormat::hhmmss ? TNCTMaskSpinSelection::Seconds : TNCTMaskSpinSelection::Milliseconds);
}

bool MaskSpinModel::setPosInEdit(int selectedLength, int selectionStart, int shift)
{
    // Only this branch returns true. Each step of shift moves the boundaries left by three.
    // Example: with shift 0, starts 0 to 2 pick Hours and 9 to 12 Milliseconds; with shift 1,
    // start 0 picks Minutes. A start past the last boundary keeps the old selection.
    if (selectedLength >= 3) {
        storeSelection(TNCTMaskSpinSelection::Milliseconds);
        return true;
    }
    const int k = shift;
    if (selectionStart < 3 - 3 * k) storeSelection(TNCTMaskSpinSelection::Hours);
    else if (selectionStart < 6 - 3 * k) storeSelection(TNCTMaskSpinSelection::Minutes);
    else if (selectionStart < 9 - 3 * k) storeSelection(TNCTMaskSpinSelection::Seconds);
    else if (selectionStart < 13 - 4 * k) storeSelection(TNCTMaskSpinSelection::Milliseconds);
    return false;
}

std::optional<TNCTMaskSpinSelection> MaskSpinModel::fieldAtClick(int selectedLength, int selectionStart)
{
    // Milliseconds are tested first, so a 3-character selection wins over any start.
    if (selectedLength >= 3 || (selectionStart >= 9 && selectionStart <= 12))
        return TNCTMaskSpinSelection::Milliseconds;
    if (selectionStart < 0) return std::nullopt;
    if (selectionStart <= 2) return TNCTMaskSpinSelection::Hours;
    if (selectionStart <= 5) return TNCTMaskSpinSelection::Minutes;
    if (selectionStart <= 8) return TNCTMaskSpinSelection::Seconds;
    return std::nullopt;
}

// Rest limits.

void MaskSpinModel::applyRestHour()
{
    // A cap of 0 means none. Each lower field is capped only when every higher field sits at its
    // cap.
    if (restHour_ > 0 && hours_ > restHour_) hours_ = restHour_;
}

void MaskSpinModel::applyRestMin()
{
    if (restMin_ > 0 && minutes_ > restMin_ && (restHour_ <= 0 || hours_ == restHour_)) minutes_ = restMin_;
}

void MaskSpinModel::applyRestSec()
{
    if (restSec_ <= 0 || seconds_ <= restSec_) return;
    bool cap = true;
    // With an hour cap, seconds are capped only at the capped hour and when minutes are 59 or the
    // minute cap.
    if (restHour_ > 0) cap = hours_ == restHour_ && (minutes_ == 59 || minutes_ == restMin_);
    else if (restMin_ > 0) cap = minutes_ == restMin_;
    if (cap) seconds_ = restSec_;
}

void MaskSpinModel::applyRestMSec()
{
    // No cap set leaves msec_ alone; a 0 cap is never applied through the last branch.
    if (msec_ <= restMSec_) return;
    bool cap = false;
    if (restHour_ > 0)
        cap =
            hours_ == restHour_ && (minutes_ == 59 || minutes_ == restMin_) && (seconds_ == 59 || seconds_ == restSec_);
    else if (restMin_ > 0) cap = minutes_ == restMin_ && (seconds_ == 59 || seconds_ == restSec_);
    else if (restSec_ > 0) cap = seconds_ == restSec_;
    else cap = restMSec_ > 0;
    if (cap) msec_ = restMSec_;
}

void MaskSpinModel::setRestHour(int32_t v) { restHour_ = limit(v, 0, 99); }

void MaskSpinModel::setRestMin(int32_t v) { restMin_ = limit(v, 0, 59); }

void MaskSpinModel::setRestSec(int32_t v) { restSec_ = limit(v, 0, 59); }

void MaskSpinModel::setRestMSec(int32_t v) { restMSec_ = limit(v, 0, 999); }

void MaskSpinModel::setRestMSecPars(int32_t ms)
{
    if (ms < 0) return;
    // Example: 5,025,500 gives 1 h, 23 min, 45 s, 500 ms.
    ms = std::min(ms, kMaxTime);
    restHour_ = ms / kHourMs;
    restMin_ = (ms % kHourMs) / kMinuteMs;
    restSec_ = (ms % kMinuteMs) / 1000;
    restMSec_ = ms % 1000;
    restTotal_ = ms;
}

// Increments. The bounds are tested on the fields as they stand, before the carries, so a
// carry never takes the value outside [minimum, maximum].

bool MaskSpinModel::normalise(int32_t& field, int32_t base, bool (MaskSpinModel::*next)(int32_t))
{
    // Floor division, so negatives borrow. Example: minutes -5 become 55 with incrementHour(-1);
    // 130 become 10 with incrementHour(2). When the carry fails, the field is set to 0.
    if (field >= 0 && field < base) return true;
    int32_t units = field / base;
    if (field % base < 0) --units;
    field -= units * base;
    if ((this->*next)(units)) return true;
    field = 0;
    return false;
}

bool MaskSpinModel::incrementHour(int32_t delta)
{
    hours_ = toInt32(int64_t{hours_} + delta);
    applyRestHour();
    if (boundsHit()) return false;
    // The 0 to 99 limit is applied after the bounds test.
    if (hours_ > 99) {
        hours_ = 99;
        return false;
    }
    if (hours_ < 0) {
        hours_ = 0;
        return false;
    }
    return true;
}

bool MaskSpinModel::incrementMin(int32_t delta)
{
    minutes_ = toInt32(int64_t{minutes_} + delta);
    applyRestMin();
    if (boundsHit()) return false;
    return normalise(minutes_, 60, &MaskSpinModel::incrementHour);
}

bool MaskSpinModel::incrementSec(int32_t delta)
{
    seconds_ = toInt32(int64_t{seconds_} + delta);
    applyRestSec();
    if (boundsHit()) return false;
    return normalise(seconds_, 60, &MaskSpinModel::incrementMin);
}

bool MaskSpinModel::incrementMSec(int32_t delta)
{
    // Example: in hhmmsszz, delta 1 adds 10 ms.
    msec_ = toInt32(int64_t{msec_} + int64_t{delta} * msecStep());
    applyRestMSec();
    if (boundsHit()) return false;
    return normalise(msec_, 1000, &MaskSpinModel::incrementSec);
}

bool MaskSpinModel::incrementSelected(int32_t delta)
{
    switch (selected_) {
        case TNCTMaskSpinSelection::Hours: return incrementHour(delta);
        case TNCTMaskSpinSelection::Minutes: return incrementMin(delta);
        case TNCTMaskSpinSelection::Seconds: return incrementSec(delta);
        default: return incrementMSec(delta);
    }
}

bool MaskSpinModel::spinStep(int32_t step)
{
    // The test adds step as milliseconds. When it passes, the selected field moves by step and
    // true is returned whatever the increment reports.
    const int64_t position = int64_t{value()} + step;
    if (position < min_ || position > max_) return false;
    incrementSelected(step);
    return true;
}

// Text.

std::string MaskSpinModel::myIntToString(int32_t number, int width)
{
    // Example: (7, 3) gives "007", (42, 3) gives "042"; width 1 never pads.
    if (width == -1 && number == 0) return {};
    const std::string digits = std::to_string(number);
    if (width == 2 && number < 10) return "0" + digits;
    if (width == 3 && number < 10) return "00" + digits;
    if (width == 3 && number < 100) return "0" + digits;
    return digits;
}

std::string MaskSpinModel::msecToString()
{
    switch (format_) {
        case timeFormat::hhmmsszzz: return "." + myIntToString(msec_, 3);
        case timeFormat::hhmmsszz: {
            // Rounds msec_ down to the shown precision as a side effect. Example: 456 gives ".45"
            // and leaves 450.
            const int32_t n = msec_ / 10;
            msec_ = n * 10;
            return "." + myIntToString(n, 2);
        }
        case timeFormat::hhmmssz: {
            const int32_t n = msec_ / 100;
            msec_ = n * 100;
            return "." + myIntToString(n, 1);
        }
        default: msec_ = 0; return {};
    }
}

std::string MaskSpinModel::timeText()
{
    const std::string head =
        myIntToString(hours_, 2) + ":" + myIntToString(minutes_, 2) + ":" + myIntToString(seconds_, 2);
    return head + msecToString();
}

std::string MaskSpinModel::render() { return timeText(); }

std::string MaskSpinModel::valueToTime(int32_t ms)
{
    // msecToString reads msec_, so it is borrowed and restored. Example: 3,723,456 in hhmmsszzz
    // gives "01:02:03.456".
    const int32_t saved = msec_;
    msec_ = ms % 1000;
    const std::string text = myIntToString(ms / kHourMs, 2) + ":" + myIntToString((ms % kHourMs) / kMinuteMs, 2) + ":" +
                             myIntToString((ms % kMinuteMs) / 1000, 2) + msecToString();
    msec_ = saved;
    return text;
}

std::string MaskSpinModel::getDuration(int32_t end) { return valueToTime(toInt32(int64_t{end} - value())); }

std::string MaskSpinModel::getNextTime(int32_t delta)
{
    // setValue restores the total clamped to the bounds.
    const int32_t saved = value();
    incrementMSec(delta);
    const std::string text = timeText();
    setValue(saved);
    return text;
}

// Typing.

bool MaskSpinModel::applyTyping(const std::string& text)
{
    int32_t numbers[4] = {};
    int count = 0;
    size_t pos = 0;
    static constexpr char separators[] = {':', ':', '.'};
    while (count < 4 && scanInt(text, pos, numbers[count])) {
        ++count;
        // The count == 4 test comes first, so separators, holding three entries, is never read
        // past its end. Example: "1:2:3.4" gives four numbers; "12:xx" gives one.
        if (count == 4 || pos >= text.size() || text[pos] != separators[count - 1]) break;
        ++pos;
    }
    if (count == 0) return false;
    hours_ = numbers[0];
    // Out-of-range minutes and seconds keep their old values; hours are taken as typed, limited
    // only by boundsHit.
    if (count >= 2 && numbers[1] >= 0 && numbers[1] <= 59) minutes_ = numbers[1];
    if (count >= 3 && numbers[2] >= 0 && numbers[2] <= 59) seconds_ = numbers[2];
    // Example: "5" in hhmmsszz gives 50 ms.
    if (count >= 4) msec_ = toInt32(int64_t{numbers[3]} * msecStep());
    boundsHit();
    return true;
}

bool MaskSpinModel::isValidChar(unsigned char c, char decimalSeparator)
{
    if (c == static_cast<unsigned char>(decimalSeparator) || c == '+' || c == '-' || (c >= '0' && c <= '9'))
        return true;
    // Enter (13) is refused; other control characters and bytes of 128 and up pass.
    if (c == 13) return false;
    return c < 32 || c >= 128;
}

// 120 per wheel notch, multiplied before dividing. Example: 240 gives 2, or 6 with the modifier;
// 60 gives 0, or 1 with it.
int32_t MaskSpinModel::wheelUnits(int32_t delta, bool oneModifier) { return (oneModifier ? 3 : 1) * delta / 120; }

}  // namespace qorvel::controls
