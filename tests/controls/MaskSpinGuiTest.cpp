/*
 * Drives a shown TNCTMaskSpin time-code edit through its line edit, spin buttons, arrow keys and
 * mouse wheel. Tests check the shown text, the selected field, the value in milliseconds and how
 * many times onChange fired. ms builds a value from hours, minutes, seconds and milliseconds, so
 * ms(0, 1, 2, 3) is 62003. The second group loads a small skin from text to check the skinned
 * buttons and font.
 */
#include "controls/TNCTMaskSpin.h"
#include "app/SkinControls.h"
#include "platform/skin/TspSkinData.h"
#include "tests/support/TempDir.h"
#include "tests/support/WaitFor.h"

#include <QIcon>
#include <QLineEdit>
#include <QTest>
#include <QToolButton>
#include <QWheelEvent>

#include <gtest/gtest.h>

namespace {

using qorvel::controls::TNCTMaskSpin;
using Field = qorvel::controls::TNCTMaskSpinSelection;

constexpr int32_t ms(int h, int m, int s, int z) { return ((h * 3600 + m * 60) + s) * 1000 + z; }

class MaskSpin : public ::testing::Test {
protected:
    MaskSpin()
    {
        spin.resize(140, 22);
        spin.show();
        // Counts every onChange. Tests reset the count to zero before the step they measure.
        spin.onChange = [this] { ++changes; };
    }
    QString text() const { return spin.edit()->displayText(); }
    void typeAt(int position, const char* keys)
    {
        spin.edit()->setCursorPosition(position);
        QTest::keyClicks(spin.edit(), keys);
    }
    void wheel(int delta, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        // Only the vertical angle delta is set; 120 is one notch.
        QWheelEvent event(QPointF(5, 5), QPointF(5, 5), QPoint(), QPoint(0, delta), Qt::NoButton, modifiers,
                          Qt::NoScrollPhase, false);
        QApplication::sendEvent(&spin, &event);
    }

    TNCTMaskSpin spin;
    int changes = 0;
};

TEST_F(MaskSpin, StartsAtZeroWithTheMillisecondsSelected)
{
    EXPECT_EQ(text(), "00:00:00.000");
    EXPECT_EQ(spin.selectedField(), Field::Milliseconds);
    // Position 9 is the first millisecond digit in "00:00:00.000".
    EXPECT_EQ(spin.edit()->selectionStart(), 9);
    // 99:59:59.999 is 99 * 3600000 + 59 * 60000 + 59 * 1000 + 999 = 359999999.
    EXPECT_EQ(spin.maxValue(), 359999999);
}

TEST_F(MaskSpin, SpinButtonsStepTheSelectedField)
{
    spin.setValue(ms(0, 0, 59, 0));
    spin.setSelection(Field::Seconds);
    changes = 0;
    // Seconds at 59 plus one carries into the minutes.
    QTest::mouseClick(spin.upButton(), Qt::LeftButton);
    EXPECT_EQ(text(), "00:01:00.000");
    EXPECT_EQ(changes, 1);
    QTest::mouseClick(spin.downButton(), Qt::LeftButton);
    EXPECT_EQ(text(), "00:00:59.000");

    // At the maximum, both the up button and the Up key are refused and onChange does not fire.
    spin.setValue(spin.maxValue());
    changes = 0;
    QTest::mouseClick(spin.upButton(), Qt::LeftButton);
    QTest::keyClick(spin.edit(), Qt::Key_Up);
    EXPECT_EQ(spin.getValue(), spin.maxValue());
    EXPECT_EQ(changes, 0);
}

TEST_F(MaskSpin, UpOnTheHoursStepsTheMinutes)
{
    spin.setValue(ms(1, 0, 0, 0));
    spin.setSelection(Field::Hours);
    QTest::keyClick(spin.edit(), Qt::Key_Up);
    EXPECT_EQ(text(), "01:01:00.000");
}

TEST_F(MaskSpin, TypedTimeIsReadWhenAskedOrAfterAPause)
{
    spin.setValue(ms(0, 15, 0, 0));
    changes = 0;
    // Typing "05" over the minutes at caret 3 only marks typing pending. getValue reads the text,
    // fires onChange and clears the pending mark.
    typeAt(3, "05");
    EXPECT_TRUE(spin.typingPending());
    EXPECT_EQ(changes, 0) << "no change while typing";
    EXPECT_EQ(spin.getValue(), ms(0, 5, 0, 0));
    EXPECT_FALSE(spin.typingPending());
    EXPECT_GE(changes, 1);

    // 75 minutes cannot be: the old minutes come back when the pause has passed.
    typeAt(3, "7");
    EXPECT_EQ(text(), "00:75:00.000");
    changes = 0;
    // Waits for the pause after typing to pass. The text is then read, and since 75 minutes is not
    // a valid time the old 05 comes back.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !spin.typingPending(); }, testsupport::kHangMs));
    EXPECT_EQ(text(), "00:05:00.000");
    EXPECT_GE(changes, 1);
}

TEST_F(MaskSpin, ErasingAndLettersChangeNothing)
{
    spin.setValue(ms(0, 0, 12, 345));
    changes = 0;
    // Caret 7 is inside the seconds. Backspace and Delete leave the digits alone but still start a
    // pending typing apply.
    spin.edit()->setCursorPosition(7);
    QTest::keyClick(spin.edit(), Qt::Key_Backspace);
    QTest::keyClick(spin.edit(), Qt::Key_Delete);
    EXPECT_EQ(text(), "00:00:12.345");
    EXPECT_TRUE(spin.typingPending());
    EXPECT_TRUE(QTest::qWaitFor([&] { return !spin.typingPending(); }, testsupport::kHangMs));
    EXPECT_GE(changes, 1) << "the erase key still ends in a typing apply";

    changes = 0;
    // A letter is refused outright and starts no pending typing.
    QTest::keyClick(spin.edit(), Qt::Key_A);
    EXPECT_EQ(text(), "00:00:12.345");
    EXPECT_FALSE(spin.typingPending());
    EXPECT_EQ(changes, 0);
}

TEST_F(MaskSpin, SpinStepCountsFromPendingTyping)
{
    spin.setValue(0);
    typeAt(6, "42");  // the key-down moves the field to the milliseconds
    ASSERT_TRUE(spin.typingPending());
    QTest::mouseClick(spin.upButton(), Qt::LeftButton);
    // The pending text 00:00:42.000 is read first, then the up step adds one to the milliseconds,
    // giving 42.001.
    EXPECT_EQ(spin.getValue(), ms(0, 0, 42, 1));
    EXPECT_EQ(text(), "00:00:42.001");
}

TEST_F(MaskSpin, WheelStepsAndModifiers)
{
    spin.setSelection(Field::Seconds);
    // One notch adds 1 second. With Shift a notch adds 3, so the total is 4. A delta of 40 alone
    // adds nothing, but with Control it adds 1, so the total is 5. Then -240 with both keys takes
    // off 2, leaving 3.
    wheel(120);
    EXPECT_EQ(spin.getValue(), ms(0, 0, 1, 0));
    wheel(120, Qt::ShiftModifier);
    EXPECT_EQ(spin.getValue(), ms(0, 0, 4, 0));
    wheel(40);
    EXPECT_EQ(spin.getValue(), ms(0, 0, 4, 0));
    wheel(40, Qt::ControlModifier);
    EXPECT_EQ(spin.getValue(), ms(0, 0, 5, 0));
    wheel(-240, Qt::ShiftModifier | Qt::ControlModifier);
    EXPECT_EQ(spin.getValue(), ms(0, 0, 3, 0));

    // Typing "1" at the start makes the hours 10 and leaves typing pending. The wheel is ignored,
    // and getValue then reads 10:00:03.
    typeAt(0, "1");
    wheel(120);  // ignored while typing is pending
    EXPECT_EQ(spin.getValue(), ms(10, 0, 3, 0));
}

TEST_F(MaskSpin, DisabledShowsPlainTextAndEnablingSelectsTheMilliseconds)
{
    spin.setValue(ms(0, 1, 2, 3));
    spin.setSelection(Field::Hours);
    // Disabling removes the input mask and shows the plain text. Enabling brings the mask back and
    // selects the milliseconds, whatever field was selected before.
    spin.setEnabled(false);
    EXPECT_TRUE(spin.edit()->inputMask().isEmpty());
    EXPECT_EQ(spin.edit()->text(), "00:01:02.003");
    spin.setEnabled(true);
    EXPECT_FALSE(spin.edit()->inputMask().isEmpty());
    EXPECT_EQ(spin.selectedField(), Field::Milliseconds);
}

}  // namespace

namespace {

// A skin with just the two looks the time-code edit reads: spin buttons and the edit's font.
std::unique_ptr<qorvel::skin::TspSkinData> spinSkin(const testsupport::TempDir& dir)
{
    // A black picture with one coloured pixel at the top-left corner of each button rect. A button
    // icon's first pixel then shows which rect it was cut from.
    QImage picture(40, 20, QImage::Format_RGB32);
    picture.fill(Qt::black);
    picture.setPixelColor(0, 0, QColor(0, 200, 0));   // up button at 0,0 .. 16,8
    picture.setPixelColor(20, 0, QColor(0, 0, 200));  // down button at 20,0 .. 36,8
    picture.save(QString::fromStdString((dir / "spin.png").string()));
    const std::string text =
        "[PICTURES]\ncount=1\n0=spin.png\n"
        "[SKINCONTROLS]\ncount=2\n0=vupdown:updown\n1=edit:edit\n"
        "[vupdown]\npictureindex=0\nskinrect=0,0,40,20\nupbuttonrect=0,0,16,8\ndownbuttonrect=20,0,36,8\n"
        "[edit]\npictureindex=0\nskinrect=0,0,40,20\nfontname=DejaVu Sans\nfontheight=15\nfontcolor=255\n";
    // The skin is built on the shared SkinControls instance and loads its pictures relative to the
    // temporary folder.
    auto skin = std::make_unique<qorvel::skin::TspSkinData>(SkinControls::Instance());
    skin->LoadFromText(text, dir.path());
    return skin;
}

// Reads the first pixel of the button icon at the button rect's size of 16 by 8.
QColor topLeft(const QToolButton* button) { return button->icon().pixmap(QSize(16, 8)).toImage().pixelColor(0, 0); }

TEST_F(MaskSpin, TakesTheSpinButtonsAndTheEditFontFromTheSkin)
{
    testsupport::TempDir dir;
    auto skin = spinSkin(dir);
    QFont own(QStringLiteral("DejaVu Serif"));
    own.setPixelSize(11);
    spin.setFont(own);

    // With the skin, the buttons lose their arrows and take the skin pictures, and the edit takes
    // the skin's font face, size and colour. The test expects red text.
    spin.SetSkinData(skin.get());
    EXPECT_EQ(spin.upButton()->arrowType(), Qt::NoArrow);
    EXPECT_EQ(topLeft(spin.upButton()), QColor(0, 200, 0));
    EXPECT_EQ(topLeft(spin.downButton()), QColor(0, 0, 200));
    EXPECT_EQ(spin.edit()->font().family(), QStringLiteral("DejaVu Sans"));
    EXPECT_EQ(spin.edit()->font().pixelSize(), 15);
    EXPECT_EQ(spin.edit()->palette().color(QPalette::Text), QColor(255, 0, 0));

    // Turning off the skin font restores the control's own font, while the buttons keep their skin
    // pictures.
    spin.SetUseSkinFont(false);  // the control's own font again
    EXPECT_FALSE(spin.GetUseSkinFont());
    EXPECT_EQ(spin.edit()->font().family(), QStringLiteral("DejaVu Serif"));
    EXPECT_EQ(topLeft(spin.upButton()), QColor(0, 200, 0));

    // Without a skin data the buttons are plain arrows again with no icon, and values still show
    // as before.
    spin.SetSkinData(nullptr);  // back to the plain look
    EXPECT_EQ(spin.upButton()->arrowType(), Qt::UpArrow);
    EXPECT_TRUE(spin.upButton()->icon().isNull());
    // Still works as before.
    spin.setValue(ms(0, 0, 1, 0));
    EXPECT_EQ(text(), QStringLiteral("00:00:01.000"));
}

}  // namespace
