#include "controls/TNCTMultyTrim.h"
#include "platform/media/preview/PreviewPlayer.h"
#include "tests/platform/media/GatedVideoSource.h"
#include "tests/wizard/ShownPictures.h"
#include "tests/wizard/WizardStateSetup.h"
#include "tests/support/MediaFixtures.h"
#include "tests/support/PictureCompare.h"
#include "tests/support/WaitFor.h"
#include "tests/wizard/WizardWindowFixture.h"
#include "wizard/preview/CVFPlayerWP.h"
#include "wizard/preview/PreviewRules.h"
#include "wizard/preview/VideoPlayerWidget.h"
#include "wizard/run/ConversionClock.h"

#include <QApplication>
#include <QDropEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QUrl>
#include <QWheelEvent>

#include <cmath>
#include <functional>
#include <memory>
#include <vector>

namespace preview_window_gui_test {

using testsupport::kHangMs;
using wizardtest::likestPicture;
using wizardtest::pictureOnScreenAt;
using wizardtest::pictureShown;
using wizardtest::shownGrey;

// 3 s at 50 frames per second: 150 frames, so the trim bar runs from 0 to 149.
std::string clip()
{
    testsupport::ClipSpec spec;
    spec.frameRate = "50";
    spec.seconds = 3.0;
    spec.extraArgs = {"-g", "25"};
    return testsupport::makeClip(spec).string();
}

class FixedShift : public preview::ShiftSides {
public:
    FixedShift(bool left, bool right) : left_(left), right_(right) {}
    bool Left() const override { return left_; }
    bool Right() const override { return right_; }

private:
    bool left_, right_;
};

// Counts the key presses that reach a widget past the application-wide hook.
class KeyCounter : public QObject {
public:
    int presses = 0;
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Left) ++presses;
        return false;
    }
};

bool allBlack(const QImage& image)
{
    for (int y = 0; y < image.height(); y += 3)
        for (int x = 0; x < image.width(); x += 3)
            if (qGray(image.pixel(x, y)) > 24) return false;
    return true;
}

// A key event as the desktop hands it over: its Qt code, the modifiers held before it (the
// desktop's state: Qt turns it round for a Shift key's own event), its scan code and keysym,
// sent to the focused widget through the application's filters.
void desktopKey(QWidget* to, QEvent::Type type, int key, Qt::KeyboardModifiers before, quint32 scanCode, quint32 keysym,
                quint64 timestamp)
{
    QKeyEvent event(type, key, before, scanCode, keysym, 0);
    event.setTimestamp(timestamp);
    QApplication::sendEvent(to, &event);
}

class PreviewWindow : public wizardtest::WizardWindowFixture {
protected:
    // `beforeOpening` is given the window before the source opens in it.
    TfrmMain& openWindow(const std::function<void(TfrmMain&)>& beforeOpening = {})
    {
        TfrmMain& w = makeWindow();
        showWindow();
        QApplication::setActiveWindow(&w);
        if (beforeOpening) beforeOpening(w);
        if (source.empty()) source = clip();
        EXPECT_TRUE(w.OpenVideoFile(source));
        EXPECT_TRUE(w.State().Preview.FPlayer->FOpened);
        WizardStateSetup::Of(w).Source.FSourcePath = source;
        w.activateWindow();
        QApplication::setActiveWindow(&w);
        EXPECT_TRUE(QTest::qWaitForWindowActive(&w));
        // The window takes the trim bar's keys only while the bar has the focus, and Qt gives a
        // widget the focus only inside the active window. Activation also comes through the
        // event loop: set again after the wait, no event still on its way can move it elsewhere.
        QApplication::setActiveWindow(&w);
        w.Pages().Preview.slPlayFile->setFocus(Qt::TabFocusReason);
        return w;
    }
    void drop(TfrmMain& w, const QStringList& files)
    {
        auto* mime = new QMimeData;
        QList<QUrl> urls;
        for (const auto& f : files) urls << QUrl::fromLocalFile(f);
        mime->setUrls(urls);
        // As the desktop delivers it: the drag enters the box, then drops.
        QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, mime, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(w.Pages().Source.txtSourcePath, &enter);
        QDropEvent event(QPointF(5, 5), Qt::CopyAction, mime, Qt::LeftButton, Qt::NoModifier);
        EXPECT_TRUE(QCoreApplication::sendEvent(w.Pages().Source.txtSourcePath, &event));
        delete mime;
    }
    std::string source;
};

TEST_F(PreviewWindow, SpaceOnTheFocusedTrimBarPlaysThenPausesOncePerPress)
{
    TfrmMain& w = openWindow();
    ASSERT_EQ(w.Pages().Preview.slPlayFile->MaxValue(), 149);
    ASSERT_TRUE(w.Pages().Preview.slPlayFile->hasFocus());
    EXPECT_EQ(w.State().Preview.FPlayState, PlayState::Stopped);
    QTest::keyClick(w.Pages().Preview.slPlayFile, Qt::Key_Space);
    EXPECT_EQ(w.State().Preview.FPlayState, PlayState::Playing);
    EXPECT_TRUE(w.State().Preview.FPlayer->FPlaying);
    EXPECT_TRUE(w.PlayTimer->isActive());
    QTest::keyClick(w.Pages().Preview.slPlayFile, Qt::Key_Space);
    EXPECT_EQ(w.State().Preview.FPlayState, PlayState::Paused);
    EXPECT_FALSE(w.PlayTimer->isActive());
}

TEST_F(PreviewWindow, F3WhilePlayingLeavesTheCursorAndCtrlLeftNearTheStartIsConsumed)
{
    TfrmMain& w = openWindow();
    ASSERT_TRUE(w.Pages().Preview.slPlayFile->hasFocus());
    w.Pages().Preview.slPlayFile->Selections().GetSelection(0)->SetBegin(40);
    w.Pages().Preview.slPlayFile->SetValue(60);
    w.TogglePlayPause();
    ASSERT_EQ(w.State().Preview.FPlayState, PlayState::Playing);
    QTest::keyClick(w.Pages().Preview.slPlayFile, Qt::Key_F3);
    EXPECT_EQ(w.Pages().Preview.slPlayFile->Value(), 60);
    w.TogglePlayPause();
    QTest::keyClick(w.Pages().Preview.slPlayFile, Qt::Key_F3);  // paused: goes to the begin
    EXPECT_EQ(w.Pages().Preview.slPlayFile->Value(), 40);

    KeyCounter counter;
    w.Pages().Preview.slPlayFile->installEventFilter(&counter);
    w.Pages().Preview.slPlayFile->SetValue(20);  // 400 ms: less than one step of 25 units
    QTest::keyClick(w.Pages().Preview.slPlayFile, Qt::Key_Left, Qt::ControlModifier);
    EXPECT_EQ(w.Pages().Preview.slPlayFile->Value(), 20);
    EXPECT_EQ(counter.presses, 0);
    w.Pages().Preview.slPlayFile->SetValue(60);
    QTest::keyClick(w.Pages().Preview.slPlayFile, Qt::Key_Left, Qt::ControlModifier);
    EXPECT_EQ(w.Pages().Preview.slPlayFile->Value(), 35);
    QTest::keyClick(w.Pages().Preview.slPlayFile, Qt::Key_Left, Qt::AltModifier | Qt::ControlModifier);
    EXPECT_EQ(w.Pages().Preview.slPlayFile->Value(), 35);  // keys with Alt are not ours
    w.Pages().Preview.slPlayFile->removeEventFilter(&counter);
}

// F3 and F4 show the picture on screen at the selection's begin and end, the pictures a
// conversion of the selection starts and ends with, though the cursor's time falls inside them.
TEST_F(PreviewWindow, F3AndF4ShowThePictureOnScreenAtTheSelectionsEnds)
{
    TfrmMain& w = openWindow();
    const auto pictures = testsupport::decodePictures(source, 80, 60);
    ASSERT_EQ(pictures.times.size(), 150u);
    auto* bar = w.Pages().Preview.slPlayFile;
    ASSERT_TRUE(bar->hasFocus());
    // 40 and 100 units are 805.4 and 2013.4 ms: 5.4 ms into pictures 40 and 100.
    bar->SetValue(40);
    QTest::keyClick(bar, Qt::Key_F5);
    bar->SetValue(100);
    QTest::keyClick(bar, Qt::Key_F6);
    bar->SetValue(70);
    const struct {
        const char* name;
        Qt::Key key;
        int value;
        size_t picture;
    } cases[] = {{"F3", Qt::Key_F3, 40, 40}, {"F4", Qt::Key_F4, 100, 100}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QTest::keyClick(bar, c.key);
        ASSERT_EQ(bar->Value(), c.value);
        ASSERT_EQ(pictureOnScreenAt(pictures, w.GetCursorTime()), c.picture);
        ASSERT_TRUE(w.State().Preview.FPlayer->Player()->WaitIdleQueue(testsupport::kHangLimit));
        const QImage shown = w.State().Preview.FPlayer->Player()->CurrentPicture();
        ASSERT_FALSE(shown.isNull());
        EXPECT_EQ(likestPicture(pictures, shownGrey(shown, 320.0 / 240.0, pictures)), c.picture);
    }
}

// F4 on a selection that ends where the source ends shows the source's last picture, which the
// output ends with, and the time agrees with it: the cursor stands on the end.
TEST_F(PreviewWindow, F4AtASelectionEndingAtTheSourcesEndShowsTheLastPicture)
{
    struct Case {
        const char* frameRate;
        double seconds;
        size_t pictures;
    };
    const Case cases[] = {{"50", 3.0, 150}, {"25", 3.0, 75}, {"30000/1001", 3.0, 90}, {"12", 3.0, 36}};
    TfrmMain& w = openWindow();
    auto* bar = w.Pages().Preview.slPlayFile;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.frameRate << " frames a second");
        testsupport::ClipSpec spec;
        spec.frameRate = c.frameRate;
        spec.seconds = c.seconds;
        const std::string file = testsupport::makeClip(spec).string();
        WizardStateSetup::Of(w).Source.FSourcePath = file;
        ASSERT_TRUE(w.OpenVideoFile(file));
        const auto pictures = testsupport::decodePictures(file, 80, 60);
        ASSERT_EQ(pictures.times.size(), c.pictures);
        auto* selection = bar->Selections().GetSelection(0);
        ASSERT_NE(selection, nullptr);
        selection->SetBegin(bar->MaxValue() / 3);
        ASSERT_EQ(selection->End(), bar->MaxValue());
        bar->SetValue(bar->MaxValue() / 2);
        bar->setFocus(Qt::TabFocusReason);
        QTest::keyClick(bar, Qt::Key_F4);
        EXPECT_EQ(bar->Value(), bar->MaxValue());
        EXPECT_EQ(w.GetCursorTime(), w.SourceDuration());
        EXPECT_EQ(w.Pages().Preview.lblFilePlayTime->text().toStdString(), preview::PositionText(w.SourceDuration()));
        EXPECT_EQ(pictureOnScreenAt(pictures, w.GetCursorTime()), c.pictures - 1);
        EXPECT_EQ(pictureShown(w, pictures, 320.0 / 240.0), c.pictures - 1);
    }
}

// A trim bar edge dragged in several moves: at each move the time and the picture are those of
// where the edge is now, and on its release the cursor, the time and the picture go to the
// edge, as F3 and F4 show it.
TEST_F(PreviewWindow, ADraggedEdgeShowsWhereItIsAndOnReleaseWhatF3AndF4Show)
{
    TfrmMain& w = openWindow();
    const auto pictures = testsupport::decodePictures(source, 80, 60);
    ASSERT_EQ(pictures.times.size(), 150u);
    auto* bar = w.Pages().Preview.slPlayFile;
    const auto& model = bar->model();
    const int y = (model.trackRect().top + model.trackRect().bottom) / 2;
    const auto px = [&](int value) { return QPoint(model.valueToPixel(value, true, true), y); };
    const auto time = [&](int value) { return preview::UnitsToTime(value, bar->MaxValue(), w.SourceDuration()); };
    struct Case {
        const char* name;
        bool begin;
        std::vector<int> moves;
    };
    const Case cases[] = {
        {"the start, to about a quarter in four moves", true, {9, 21, 30, 37}},
        {"the end, to about two thirds in four moves", false, {140, 122, 109, 101}},
        {"the end, back to the source's end in three moves", false, {118, 137, 149}},
        {"the start, back a little in two moves", true, {33, 26}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto* selection = bar->Selections().GetSelection(0);
        ASSERT_NE(selection, nullptr);
        const auto edge = [&] { return c.begin ? selection->Begin() : selection->End(); };
        bar->SetValue(75);  // the cursor away from the edge, so the press takes the edge
        QTest::mousePress(bar, Qt::LeftButton, {}, px(edge()));
        for (int move : c.moves) {
            SCOPED_TRACE(testing::Message() << "moved to " << move);
            QTest::mouseMove(bar, px(move));
            ASSERT_NEAR(edge(), move, 1);
            EXPECT_EQ(w.Pages().Preview.lblFilePlayTime->text().toStdString(), preview::PositionText(time(edge())));
            EXPECT_EQ(pictureShown(w, pictures, 320.0 / 240.0), pictureOnScreenAt(pictures, time(edge())));
        }
        QTest::mouseRelease(bar, Qt::LeftButton, {}, px(c.moves.back()));
        EXPECT_EQ(bar->Value(), edge());
        EXPECT_EQ(w.GetCursorTime(), time(edge()));
        EXPECT_EQ(w.Pages().Preview.lblFilePlayTime->text().toStdString(), preview::PositionText(time(edge())));
        EXPECT_EQ(pictureShown(w, pictures, 320.0 / 240.0), pictureOnScreenAt(pictures, time(edge())));
        // F3 or F4 shows the same.
        const QString released = w.Pages().Preview.lblFilePlayTime->text();
        bar->SetValue(75);
        QTest::keyClick(bar, c.begin ? Qt::Key_F3 : Qt::Key_F4);
        EXPECT_EQ(bar->Value(), edge());
        EXPECT_EQ(w.Pages().Preview.lblFilePlayTime->text(), released);
    }
}

// Step keys pressed faster than a decoder slowed on purpose answers: the picture left on screen
// is the last step's, and none of an earlier step shows once the last was asked for.
TEST_F(PreviewWindow, StepsFasterThanASlowDecoderLeaveTheLastStepsPicture)
{
    auto gate = std::make_shared<testsupport::DecoderGate>();
    TfrmMain& w = openWindow([&](TfrmMain& window) {
        window.State().Preview.FPlayer->Player()->Engine().SetSourceWrapper(
            [gate](std::unique_ptr<qorvel::media::VideoSource> inner) {
                return std::make_unique<testsupport::GatedVideoSource>(std::move(inner), gate);
            });
    });
    const auto pictures = testsupport::decodePictures(source, 80, 60);
    auto* bar = w.Pages().Preview.slPlayFile;
    ASSERT_TRUE(bar->hasFocus());
    auto& engine = w.State().Preview.FPlayer->Player()->Engine();
    const struct {
        const char* name;
        std::vector<Qt::Key> steps;
    } cases[] = {
        {"right", {Qt::Key_Right, Qt::Key_Right, Qt::Key_Right, Qt::Key_Right}},
        {"left", {Qt::Key_Left, Qt::Key_Left, Qt::Key_Left}},
        {"right then left", {Qt::Key_Right, Qt::Key_Right, Qt::Key_Left}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(w.State().Preview.FPlayer->Player()->WaitIdleQueue(testsupport::kHangLimit));
        // The first step's seek keeps the decoder busy while the others are asked for.
        gate->shut();
        const int arrived = gate->arrivals();
        QTest::keyClick(bar, c.steps.front(), Qt::ControlModifier);
        ASSERT_TRUE(gate->waitForArrivals(arrived + 1, testsupport::kHangLimit));
        const int shownBefore = engine.GetStats().shown;
        for (size_t i = 1; i < c.steps.size(); ++i) QTest::keyClick(bar, c.steps[i], Qt::ControlModifier);
        gate->open();
        const size_t expected = pictureOnScreenAt(pictures, w.GetCursorTime());
        EXPECT_EQ(pictureShown(w, pictures, 320.0 / 240.0), expected);
        EXPECT_EQ(engine.GetStats().shown, shownBefore + 1) << "a picture of an earlier step showed after the last";
        EXPECT_EQ(w.Pages().Preview.lblFilePlayTime->text().toStdString(), preview::PositionText(w.GetCursorTime()));
    }
}

// With the bar focused, each Shift key moves its own edge, whatever was pressed before: the
// keys as the desktop sends them when a user presses them one after the other, and as programs
// that type for a user send them, which hold the left Shift too for a right Shift and let both
// go at one moment.
TEST_F(PreviewWindow, RightShiftRightAfterLeftShiftMovesOnlyTheEnd)
{
    constexpr quint32 kLeftScan = 50, kRightScan = 62, kLeftArrowScan = 113, kRightArrowScan = 114;
    constexpr quint32 kLeftSym = 0xffe1, kRightSym = 0xffe2, kLeftArrowSym = 0xff51, kRightArrowSym = 0xff53;
    struct Key {
        QEvent::Type type;
        bool shiftKey;   // a Shift key, else an arrow
        bool leftSide;   // the left Shift, or the left arrow
        bool shiftHeld;  // the desktop's state before the event
        quint64 timestamp;
    };
    const auto press = QEvent::KeyPress;
    const auto release = QEvent::KeyRelease;
    struct Case {
        const char* name;
        std::vector<Key> keys;
    };
    const Case cases[] = {
        {"one key after the other",
         {{press, true, true, false, 10},
          {press, false, false, true, 20},
          {release, false, false, true, 30},
          {release, true, true, true, 40},
          {press, true, false, false, 50},
          {press, false, true, true, 60},
          {release, false, true, true, 70},
          {press, false, false, true, 80},
          {release, false, false, true, 90},
          {release, true, false, true, 100}}},
        {"as a program types them",
         {{press, true, true, false, 10},
          {press, false, false, true, 20},
          {release, true, true, true, 30},
          {release, false, false, false, 40},
          {press, true, true, false, 50},
          {press, true, false, true, 50},
          {press, false, true, true, 60},
          {release, true, true, true, 70},
          {release, true, false, true, 70},
          {release, false, true, false, 80},
          {press, true, true, false, 90},
          {press, true, false, true, 90},
          {press, false, false, true, 100},
          {release, true, true, true, 110},
          {release, true, false, true, 110},
          {release, false, false, false, 120}}},
    };
    TfrmMain& w = openWindow();
    auto* bar = w.Pages().Preview.slPlayFile;
    ASSERT_TRUE(bar->hasFocus());
    quint64 clock = 1000;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto* selection = bar->Selections().GetSelection(0);
        ASSERT_NE(selection, nullptr);
        selection->SetBegin(40);
        selection->SetEnd(149);
        for (const Key& k : c.keys) {
            const int key = k.shiftKey ? Qt::Key_Shift : (k.leftSide ? Qt::Key_Left : Qt::Key_Right);
            const quint32 scan =
                k.shiftKey ? (k.leftSide ? kLeftScan : kRightScan) : (k.leftSide ? kLeftArrowScan : kRightArrowScan);
            const quint32 sym =
                k.shiftKey ? (k.leftSide ? kLeftSym : kRightSym) : (k.leftSide ? kLeftArrowSym : kRightArrowSym);
            desktopKey(bar, k.type, key, k.shiftHeld ? Qt::ShiftModifier : Qt::NoModifier, scan, sym,
                       clock + k.timestamp);
        }
        clock += 1000;
        // A step is 500 ms, 24.8 units: the left Shift's moves the start from 40 to 64, the right
        // Shift's the end from 149 back to 124 and on to 148.
        EXPECT_EQ(selection->Begin(), 64);
        EXPECT_EQ(selection->End(), 148);
    }
}

TEST_F(PreviewWindow, LeftAndRightShiftMoveTheirOwnEdge)
{
    TfrmMain& w = openWindow();
    ASSERT_TRUE(w.Pages().Preview.slPlayFile->hasFocus());
    auto* selection = w.Pages().Preview.slPlayFile->Selections().GetSelection(0);
    ASSERT_NE(selection, nullptr);
    w.FShiftSides = std::make_unique<FixedShift>(true, false);
    QTest::keyClick(w.Pages().Preview.slPlayFile, Qt::Key_Right, Qt::ShiftModifier);
    // One step is 500 ms: 149 x 500 / 3000 = 24.8 units, cut to whole units.
    EXPECT_EQ(selection->Begin(), 24);
    EXPECT_EQ(selection->End(), 149);
    EXPECT_EQ(w.Pages().Preview.slPlayFile->Value(), 24);
    w.FShiftSides = std::make_unique<FixedShift>(false, true);
    QTest::keyClick(w.Pages().Preview.slPlayFile, Qt::Key_Left, Qt::ShiftModifier);
    EXPECT_EQ(selection->Begin(), 24);
    EXPECT_EQ(selection->End(), 124);
    EXPECT_EQ(w.Pages().Preview.slPlayFile->Value(), 124);
}

// The bar is reached with Tab only: a click neither focuses it nor moves its cursor, and the
// wheel, which would step the cursor past the picture and the clock, does nothing.
TEST_F(PreviewWindow, ClickAndWheelLeaveTheCursorWhereItIs)
{
    TfrmMain& w = openWindow();
    EXPECT_EQ(w.Pages().Preview.slPlayFile->focusPolicy(), Qt::TabFocus);
    EXPECT_FALSE(w.Pages().Preview.slPlayFile->JumpWhenClick);
    EXPECT_FALSE(w.Pages().Preview.slPlayFile->MoveZoomAreaByMouse);
    EXPECT_FALSE(w.Pages().Preview.slPlayFile->MoveMarkerByMouse);
    w.Pages().Preview.slPlayFile->SetValue(40);
    w.ShowFrameAt(w.GetCursorTime());
    const QString clock = w.Pages().Preview.lblFilePlayTime->text();

    w.Pages().Source.btnBrowse->setFocus();
    QTest::mouseClick(w.Pages().Preview.slPlayFile, Qt::LeftButton, {}, QPoint(180, 6));
    EXPECT_FALSE(w.Pages().Preview.slPlayFile->hasFocus());
    EXPECT_EQ(w.Pages().Preview.slPlayFile->Value(), 40);

    w.Pages().Preview.slPlayFile->setFocus();
    for (int delta : {120, -120}) {
        QWheelEvent wheel(QPointF(100, 6), w.Pages().Preview.slPlayFile->mapToGlobal(QPointF(100, 6)), {}, {0, delta},
                          Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(w.Pages().Preview.slPlayFile, &wheel);
        EXPECT_EQ(w.Pages().Preview.slPlayFile->Value(), 40) << delta;
    }
    EXPECT_EQ(w.Pages().Preview.lblFilePlayTime->text(), clock);
}

// Each button shows its own picture, and the play button swaps play and pause with the state.
TEST_F(PreviewWindow, PlayButtonsShowTheirPictures)
{
    TfrmMain& w = openWindow();
    ASSERT_EQ(w.ilPlay.size(), 8);
    QToolButton* buttons[] = {w.Pages().Preview.btnPlay,
                              w.Pages().Preview.btnBeginSelectionToCursor,
                              w.Pages().Preview.btnEndSelectionToCursor,
                              w.Pages().Preview.btnBeginSelection,
                              w.Pages().Preview.btnEndSelection,
                              w.Pages().Preview.btnPlaySelection,
                              w.Pages().Preview.btnSelectAll};
    const int images[] = {0, 2, 3, 4, 5, 6, 7};
    auto shows = [](const QToolButton* b, const QPixmap& picture) {
        return b->icon().pixmap(16, 16).toImage().convertToFormat(QImage::Format_ARGB32) ==
               picture.toImage().convertToFormat(QImage::Format_ARGB32);
    };
    for (int i = 0; i < 7; ++i) {
        EXPECT_FALSE(w.ilPlay[images[i]].isNull()) << i;
        EXPECT_TRUE(shows(buttons[i], w.ilPlay[images[i]])) << buttons[i]->objectName().toStdString();
        EXPECT_TRUE(buttons[i]->text().isEmpty()) << buttons[i]->objectName().toStdString();
    }
    for (int i = 0; i < 8; ++i)
        for (int j = i + 1; j < 8; ++j) EXPECT_NE(w.ilPlay[i].toImage(), w.ilPlay[j].toImage()) << i << " " << j;

    w.TogglePlayPause();
    EXPECT_TRUE(shows(w.Pages().Preview.btnPlay, w.ilPlay[1]));
    w.TogglePlayPause();
    EXPECT_TRUE(shows(w.Pages().Preview.btnPlay, w.ilPlay[0]));
}

// The position clock tells frames apart and fits its label.
TEST_F(PreviewWindow, TheClockShowsTheCursorToTheMillisecond)
{
    TfrmMain& w = openWindow();
    QStringList clocks;
    for (int frame : {0, 1, 2}) {
        w.Pages().Preview.slPlayFile->SetValue(frame);
        w.ShowFrameAt(w.GetCursorTime());
        clocks << w.Pages().Preview.lblFilePlayTime->text();
    }
    EXPECT_EQ(clocks[0], QStringLiteral("0:00:00.000"));
    EXPECT_TRUE(clocks[1].startsWith(QStringLiteral("0:00:00.0"))) << clocks[1].toStdString();
    EXPECT_NE(clocks[1], clocks[0]);
    EXPECT_NE(clocks[2], clocks[1]);
    w.UpdateSelectionHint();
    EXPECT_NE(w.Pages().Preview.slPlayFile->toolTip().indexOf(QStringLiteral("0:00:03.")), -1)
        << w.Pages().Preview.slPlayFile->toolTip().toStdString();
    w.ShowFrameAt(9 * 3'600'000.0 + 59 * 60'000.0 + 59'999.0);
    EXPECT_LE(
        w.Pages().Preview.lblFilePlayTime->fontMetrics().horizontalAdvance(w.Pages().Preview.lblFilePlayTime->text()),
        w.Pages().Preview.lblFilePlayTime->width());
}

TEST_F(PreviewWindow, PlayingASelectionPausesPastItsEnd)
{
    TfrmMain& w = openWindow();
    w.Pages().Preview.slPlayFile->Selections().GetSelection(0)->SetEnd(100);
    w.btnPlaySelectionClick();
    EXPECT_TRUE(w.State().Preview.FPlayingSelection);
    EXPECT_EQ(w.State().Preview.FPlayState, PlayState::Playing);
    ASSERT_TRUE(QTest::qWaitFor([&] { return w.State().Preview.FPlayer->GetPosition() > 200.0; }, kHangMs));
    EXPECT_FALSE(allBlack(w.State().Preview.FPlayer->grab().toImage()));
    ASSERT_TRUE(QTest::qWaitFor([&] { return w.State().Preview.FPlayState == PlayState::Paused; }, kHangMs));
    EXPECT_GE(w.Pages().Preview.slPlayFile->Value(), 101);
    EXPECT_FALSE(w.State().Preview.FPlayingSelection);
}

TEST_F(PreviewWindow, PlayingToTheEndReturnsTheCursorToTheStart)
{
    TfrmMain& w = openWindow();
    w.Pages().Preview.slPlayFile->SetValue(130);
    w.ShowFrameAt(w.GetCursorTime());
    w.TogglePlayPause();
    ASSERT_TRUE(QTest::qWaitFor([&] { return w.State().Preview.FPlayState == PlayState::Paused; }, kHangMs));
    EXPECT_EQ(w.Pages().Preview.slPlayFile->Value(), 0);
    EXPECT_FALSE(w.PlayTimer->isActive());
    EXPECT_TRUE(w.Pages().Preview.btnPlay->isEnabled());
}

TEST_F(PreviewWindow, DraggingTheCursorShowsTheNewestPosition)
{
    TfrmMain& w = openWindow();
    w.slPlayFileStartDragButton();
    for (int v = 1; v <= 120; ++v) w.Pages().Preview.slPlayFile->SetValue(v);  // each step asks for a frame
    w.slPlayFileMouseUp(0, 0);
    ASSERT_TRUE(w.State().Preview.FPlayer->Player()->WaitIdleQueue(testsupport::kHangLimit));
    EXPECT_NEAR(w.State().Preview.FPlayer->GetPosition(), 120 * 3000.0 / 149, 20.0);
    EXPECT_EQ(w.Pages().Preview.slPlayFile->Tag, 0);
}

TEST_F(PreviewWindow, ADropOpensOnlyTheFirstFileAndTheSameFileAgainDoesNothing)
{
    TfrmMain& w = openWindow();
    testsupport::ClipSpec other;
    other.seconds = 3.0;
    const QString second = QString::fromStdString(testsupport::makeClip(other).string());
    drop(w, {second, QString::fromStdString(source), QStringLiteral("/nonexistent.avi")});
    EXPECT_EQ(w.State().Source.FSourcePath, second.toStdString());
    EXPECT_EQ(w.Pages().Preview.slPlayFile->MaxValue(), 74);

    w.Pages().Preview.slPlayFile->Selections().GetSelection(0)->SetBegin(10);
    drop(w, {second});
    EXPECT_EQ(w.Pages().Preview.slPlayFile->Selections().GetSelection(0)->Begin(), 10);  // not opened again
    EXPECT_EQ(w.Pages().Source.txtSourcePath->text(), second);
}

}  // namespace preview_window_gui_test

namespace preview_window_gui_test {

TEST_F(PreviewWindow, WithoutASelectionOrARangeTheHandlersDoNothing)
{
    TfrmMain& w = openWindow();
    w.Pages().Preview.slPlayFile->Selections().Clear();
    w.Pages().Preview.slPlayFile->SetValue(30);
    w.btnBeginSelectionClick();
    w.btnEndSelectionClick();
    w.btnBeginSelectionToCursorClick();
    w.btnEndSelectionToCursorClick();
    w.btnPlaySelectionClick();
    w.btnSelectAllClick();
    w.UpdateSelectionHint();
    EXPECT_EQ(w.Pages().Preview.slPlayFile->Value(), 30);
    EXPECT_EQ(w.State().Preview.FPlayState, PlayState::Stopped);
    EXPECT_EQ(w.Pages().Preview.slPlayFile->Selections().GetCount(), 0);

    w.Pages().Preview.slPlayFile->SetValue(0);
    w.Pages().Preview.slPlayFile->SetMaxValue(0);  // a one-frame source
    EXPECT_EQ(w.GetCursorTime(), 0.0);
    EXPECT_EQ(w.TimeToSliderPos(500), 0.0);
    WizardStateSetup::Of(w).Source.FSourceFrameRate = 0;
    w.ShowFrameAt(w.State().Preview.FPlayer->GetDuration());  // no frame rate: no step back, no crash
    EXPECT_TRUE(w.Pages().Preview.lblFilePlayTime->text().startsWith(QStringLiteral("0:00:03.")))
        << w.Pages().Preview.lblFilePlayTime->text().toStdString();
}

}  // namespace preview_window_gui_test
