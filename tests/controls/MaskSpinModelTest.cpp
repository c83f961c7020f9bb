/*
 * Checks MaskSpinModel, the widget-free state behind the time-code edit. It keeps a value in
 * milliseconds, the selected field, the format and the limits. It renders the value as text, steps
 * the selected field, maps caret positions to fields and reads typed text back into a value.
 * Static helpers check typed characters, wheel units and number-to-text. Each case builds a fresh
 * model, and ms packs hours, minutes, seconds and milliseconds into milliseconds.
 */
#include "controls/MaskSpinModel.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using qorvel::controls::MaskSpinModel;
using qorvel::controls::timeFormat;
using Field = qorvel::controls::TNCTMaskSpinSelection;

constexpr int32_t ms(int h, int m, int s, int z) { return ((h * 3600 + m * 60) + s) * 1000 + z; }

TEST(MaskSpinModel, NewModelAndBounds)
{
    MaskSpinModel model;
    EXPECT_EQ(model.render(), "00:00:00.000");
    EXPECT_EQ(model.selected(), Field::Milliseconds);
    // kMaxTime renders as 99:59:59.999, and a negative value is raised to 0.
    model.setValue(MaskSpinModel::kMaxTime);
    EXPECT_EQ(model.render(), "99:59:59.999");
    model.setValue(-5);
    EXPECT_EQ(model.value(), 0);
}

TEST(MaskSpinModel, SpinStepsCarryAndClamp)
{
    struct Case {
        timeFormat format;
        Field field;
        int32_t start;
        int step;
        std::string expected;
    };
    // Steps carry across fields: 59 seconds plus one gives a minute. Steps stop at the bounds:
    // 99:30 plus an hour gives the maximum, and 0 minus a millisecond stays 0. In the two-digit
    // format a millisecond step is 10 ms, so 990 becomes 1.00. In the one-digit format it is 100
    // ms, so 1.0 becomes 0.9.
    const std::vector<Case> cases = {
        {timeFormat::hhmmsszzz, Field::Seconds, ms(0, 0, 59, 0), +1, "00:01:00.000"},
        {timeFormat::hhmmsszzz, Field::Seconds, ms(0, 1, 0, 0), -1, "00:00:59.000"},
        {timeFormat::hhmmsszzz, Field::Minutes, ms(0, 59, 59, 0), +1, "01:00:59.000"},
        {timeFormat::hhmmsszzz, Field::Milliseconds, ms(0, 59, 59, 999), +1, "01:00:00.000"},
        {timeFormat::hhmmsszzz, Field::Hours, ms(99, 30, 0, 0), +1, "99:59:59.999"},  // clamped to the maximum
        {timeFormat::hhmmsszzz, Field::Milliseconds, ms(0, 0, 0, 0), -1, "00:00:00.000"},
        {timeFormat::hhmmsszz, Field::Milliseconds, ms(0, 0, 0, 990), +1, "00:00:01.00"},
        {timeFormat::hhmmssz, Field::Milliseconds, ms(0, 0, 1, 0), -1, "00:00:00.9"},
    };
    for (const Case& c : cases) {
        MaskSpinModel model;
        model.setFormat(c.format);
        model.setValue(c.start);
        model.setSelection(c.field);
        model.spinStep(c.step);
        EXPECT_EQ(model.render(), c.expected) << c.start << " step " << c.step;
    }
}

TEST(MaskSpinModel, SpinRefusesAPositionOutsideTheBounds)
{
    MaskSpinModel model;
    model.setValue(MaskSpinModel::kMaxTime);
    model.setSelection(Field::Hours);
    // spinStep returns false when it is refused and leaves the value unchanged.
    EXPECT_FALSE(model.spinStep(+1));
    EXPECT_EQ(model.value(), MaskSpinModel::kMaxTime);
    model.setMinValue(ms(0, 0, 10, 0));
    model.setValue(0);
    // A value below the minimum is raised to it.
    EXPECT_EQ(model.value(), ms(0, 0, 10, 0));
    model.setSelection(Field::Minutes);
    EXPECT_TRUE(model.spinStep(+1));
    EXPECT_EQ(model.value(), ms(0, 1, 10, 0));
    // A minute down would go below the minimum: the increment clamps to it.
    model.setValue(ms(0, 0, 50, 0));
    model.spinStep(-1);
    EXPECT_EQ(model.value(), ms(0, 0, 10, 0));
}

TEST(MaskSpinModel, FormatsCutTheMilliseconds)
{
    MaskSpinModel model;
    model.setFormat(timeFormat::hhmmsszz);
    // In the hundredths format, 1234 keeps only 1230.
    model.setValue(1234);
    EXPECT_EQ(model.render(), "00:00:01.23");
    EXPECT_EQ(model.value(), 1230);

    model.setFormat(timeFormat::hhmmss);
    // A format without milliseconds moves the selection to the seconds and refuses the
    // milliseconds field.
    EXPECT_EQ(model.selected(), Field::Seconds);
    EXPECT_FALSE(model.setSelection(Field::Milliseconds));
    EXPECT_EQ(model.selected(), Field::Seconds);
    model.setValue(ms(1, 2, 3, 456));
    EXPECT_EQ(model.render(), "01:02:03");
    EXPECT_EQ(model.msec(), 0);

    // A new format zeroes the fields even below the minimum; the next setter mends it.
    model.setMinValue(5000);
    model.setFormat(timeFormat::hhmmsszzz);
    EXPECT_EQ(model.value(), 0);
    // setSec(1) would give 1000, which is below the minimum of 5000, so the value is raised to
    // 5000.
    model.setSec(1);
    EXPECT_EQ(model.value(), 5000);
}

TEST(MaskSpinModel, RestLimitsCapIncrementsOnly)
{
    MaskSpinModel model;
    // The rest limit 1:30.500 is split into its minutes, seconds and milliseconds parts.
    model.setRestMSecPars(ms(0, 1, 30, 500));
    EXPECT_EQ(model.restMin(), 1);
    EXPECT_EQ(model.restSec(), 30);
    EXPECT_EQ(model.restMSec(), 500);
    model.setValue(ms(0, 1, 29, 0));
    model.setSelection(Field::Seconds);
    // 1:29 plus one second reaches the rest limit of 1:30, and a further step stays there.
    model.spinStep(+1);
    EXPECT_EQ(model.render(), "00:01:30.000");
    model.spinStep(+1);
    EXPECT_EQ(model.render(), "00:01:30.000");
    model.setValue(ms(0, 1, 45, 0));  // setters ignore the rest values
    EXPECT_EQ(model.second(), 45);
    model.reapplyLimits();  // as every spin position update does
    EXPECT_EQ(model.second(), 30);

    // A negative rest value is ignored. A rest hour is kept between 0 and 99 for the values 150
    // and -1.
    model.setRestMSecPars(-5);
    EXPECT_EQ(model.restSec(), 30);
    model.setRestHour(150);
    EXPECT_EQ(model.restHour(), 99);
    model.setRestHour(-1);
    EXPECT_EQ(model.restHour(), 0);
}

TEST(MaskSpinModel, CaretChoosesTheField)
{
    struct Case {
        int selLength, selStart, shift;
        Field expected;
        bool showInEdit;
    };
    // Fields: selLength, selStart, shift. A caret at 0, 4, 8 or 12 picks hours, minutes, seconds
    // or milliseconds. A shift of 1 moves to the next field. A selection 3 long at 0 picks the
    // milliseconds and is the only case that returns true.
    const std::vector<Case> cases = {
        {0, 0, 0, Field::Hours, false},         {0, 4, 0, Field::Minutes, false}, {0, 8, 0, Field::Seconds, false},
        {0, 12, 0, Field::Milliseconds, false}, {0, 0, 1, Field::Minutes, false}, {0, 3, 1, Field::Seconds, false},
        {0, 6, 1, Field::Milliseconds, false},  {2, 0, 1, Field::Minutes, false},  // Up on the hours
        {3, 0, 0, Field::Milliseconds, true},
    };
    for (const Case& c : cases) {
        MaskSpinModel model;
        model.setSelection(Field::Seconds);
        EXPECT_EQ(model.setPosInEdit(c.selLength, c.selStart, c.shift), c.showInEdit);
        EXPECT_EQ(model.selected(), c.expected) << c.selStart << " shift " << c.shift;
    }
    MaskSpinModel model;
    model.setSelection(Field::Seconds);
    // A shift past the last field leaves the selection unchanged. Clicks at 13 hit no field.
    model.setPosInEdit(0, 10, 1);  // past the last field: unchanged
    EXPECT_EQ(model.selected(), Field::Seconds);
    EXPECT_EQ(MaskSpinModel::fieldAtClick(0, 13), std::nullopt);
    EXPECT_EQ(MaskSpinModel::fieldAtClick(0, 10), Field::Milliseconds);
    EXPECT_EQ(MaskSpinModel::fieldAtClick(1, 4), Field::Minutes);
}

TEST(MaskSpinModel, TypedText)
{
    struct Case {
        timeFormat format;
        std::string text;
        bool read;
        std::string expected;
    };
    // The model starts at 00:15:00.000, so a field that is read but out of range keeps its old
    // part. 75 minutes keeps 15, and 61 seconds keeps 00. "02:3" stops after the minutes and still
    // counts what it read. "::" reads nothing and returns false. Two-digit text counts as
    // hundredths. Text above the maximum becomes the maximum.
    const std::vector<Case> cases = {
        {timeFormat::hhmmsszzz, "01:02:03.004", true, "01:02:03.004"},
        {timeFormat::hhmmsszzz, "00:75:00.000", true, "00:15:00.000"},  // 75 minutes dropped
        {timeFormat::hhmmsszzz, "00:15:61.000", true, "00:15:00.000"},
        {timeFormat::hhmmsszzz, "02:3", true, "02:03:00.000"},  // reading stops, what was read counts
        {timeFormat::hhmmsszzz, "::", false, "00:15:00.000"},
        {timeFormat::hhmmsszz, "00:00:01.23", true, "00:00:01.23"},  // hundredths typed as tens
        {timeFormat::hhmmssz, "00:00:01.7", true, "00:00:01.7"},
        {timeFormat::hhmmsszzz, "99:59:59.9999", true, "99:59:59.999"},  // above the maximum
    };
    for (const Case& c : cases) {
        MaskSpinModel model;
        model.setFormat(c.format);
        model.setValue(ms(0, 15, 0, 0));
        EXPECT_EQ(model.applyTyping(c.text), c.read) << c.text;
        EXPECT_EQ(model.render(), c.expected) << c.text;
    }
}

TEST(MaskSpinModel, CharactersAndWheelUnits)
{
    // Accepted: digits, plus, minus, the given decimal separator, backspace, escape and the bytes
    // 0x80 and 0xff. Refused: letters, space, colon, comma, slash and carriage return when the
    // separator is a dot. Comma is accepted when it is the separator.
    for (unsigned char c : std::string("0123456789+-.\b\x1b\x80\xff"))
        EXPECT_TRUE(MaskSpinModel::isValidChar(c, '.')) << int(c);
    for (unsigned char c : std::string("aZ :,/\r")) EXPECT_FALSE(MaskSpinModel::isValidChar(c, '.')) << int(c);
    EXPECT_TRUE(MaskSpinModel::isValidChar(',', ','));

    // Without the flag one unit is 120, so 40 gives 0 and -240 gives -2. With it 120 gives 3 and
    // 40 gives 1.
    EXPECT_EQ(MaskSpinModel::wheelUnits(120, false), 1);
    EXPECT_EQ(MaskSpinModel::wheelUnits(120, true), 3);
    EXPECT_EQ(MaskSpinModel::wheelUnits(40, false), 0);
    EXPECT_EQ(MaskSpinModel::wheelUnits(40, true), 1);
    EXPECT_EQ(MaskSpinModel::wheelUnits(-240, false), -2);
}

TEST(MaskSpinModel, TextUtilities)
{
    MaskSpinModel model;
    // Numbers are padded with zeros to the width, a width too small leaves all digits, and 0 with
    // width -1 gives an empty string. More than 99 hours prints all three digits.
    EXPECT_EQ(MaskSpinModel::myIntToString(0, -1), "");
    EXPECT_EQ(MaskSpinModel::myIntToString(7, 3), "007");
    EXPECT_EQ(MaskSpinModel::myIntToString(42, 3), "042");
    EXPECT_EQ(MaskSpinModel::myIntToString(123, 2), "123");
    EXPECT_EQ(model.valueToTime(ms(101, 2, 3, 45)), "101:02:03.045");

    model.setValue(ms(0, 0, 10, 0));
    // getDuration gives 1:00.500 minus the 10-second value, which is 50.500. getNextTime adds 1500
    // to the value, giving 11.500. Both leave the value as it was.
    EXPECT_EQ(model.getDuration(ms(0, 1, 0, 500)), "00:00:50.500");
    EXPECT_EQ(model.getNextTime(1500), "00:00:11.500");
    EXPECT_EQ(model.value(), ms(0, 0, 10, 0)) << "the value is restored";
}

}  // namespace
