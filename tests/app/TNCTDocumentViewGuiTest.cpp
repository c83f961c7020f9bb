/*
 * Tests the rolling document view and its drawing surface. PainterDrawingSurface turns bytes into
 * text and measures and paints with a font. TNCTDocumentView renders an RTF file through RFTParser
 * into an image as wide as the view and hands its height to a DocumentRollModel, which moves on
 * one step per TimerEvent. The tests call Execute, Pause, Stop and TimerEvent directly, set the
 * roll position through the model, and feed synthetic mouse and wheel events to check the speed
 * and drag handling.
 */
#include "app/PainterDrawingSurface.h"
#include "app/RFTParser.h"
#include "app/TNCTDocumentView.h"
#include "tests/app/TextPixels.h"
#include "tests/support/TempDir.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>

#include <gtest/gtest.h>

namespace {

using apptest::darkPixels;

// Twenty numbered paragraphs: tall enough to roll through a 120-row view.
std::string longDocument()
{
    // A font table naming Arial as font 0, then twenty paragraphs, each carrying its own number.
    std::string doc = "{\\rtf1{\\fonttbl{\\f0 Arial;}}\\f0 ";
    for (int i = 1; i <= 20; ++i) doc += "Line number " + std::to_string(i) + " of the credits\\par\n";
    return doc + "}";
}

struct ViewFixture {
    testsupport::TempDir dir;
    // Declared after dir, so the view is built after the folder and destroyed before it.
    TNCTDocumentView view;

    explicit ViewFixture(const std::string& document = longDocument())
    {
        testsupport::writeFile(dir / "doc.rtf", document);
        view.SetFileName((dir / "doc.rtf").string());
        // A small white backdrop, so the dark pixels in a grab come from the text.
        QImage white(40, 20, QImage::Format_RGB32);
        white.fill(Qt::white);
        view.SetPictureBack(white);
        view.resize(300, 120);
        view.show();
    }
    // Casts away the const of rollModel to move the roll directly, since the view hands out only a
    // const reference.
    void rollTo(double row) { const_cast<DocumentRollModel&>(view.rollModel()).setRollPosition(row); }
};

TEST(PainterDrawingSurface, DecodesUtf8ElseTheWindowsLatinCodePage)
{
    // The cases are plain ASCII, valid UTF-8, a Latin byte that is not valid UTF-8, code page
    // punctuation, and finally bytes expected back as the code points of their own values.
    const std::vector<std::pair<std::string, QString>> cases = {
        {"plain", QStringLiteral("plain")},
        {"caf\xc3\xa9 \xe2\x82\xac", QStringLiteral("café €")},
        {"caf\xe9", QStringLiteral("café")},
        {"\x80 \x93q\x94 \x97", QStringLiteral("€ “q” —")},
        {"\x81\xff", QString(QChar(0x81)) + QChar(0xff)},
    };
    for (const auto& [bytes, text] : cases) EXPECT_EQ(PainterDrawingSurface::decode(bytes), text) << bytes;
}

TEST(PainterDrawingSurface, MeasuresAndDrawsWithTheFont)
{
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(12);
    QImage image(200, 40, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setFont(font);
    painter.setPen(Qt::black);
    // Built with a painter so drawText can paint; the measuring surface in the next test is built
    // without one.
    PainterDrawingSurface surface(font, &image, 200, &painter);
    EXPECT_EQ(surface.clipWidth(), 200);
    EXPECT_GT(surface.textWidth("Wide words"), surface.textWidth("Wide"));
    EXPECT_EQ(surface.textHeight("L"), QFontMetrics(font, &image).height());
    surface.drawText(4, 20, "Text");
    painter.end();
    EXPECT_EQ(darkPixels(image, QRect(0, 0, 200, 20)), 0) << "y is the top of the line";
    EXPECT_GT(darkPixels(image, QRect(0, 20, 200, 20)), 10);
}

TEST(TNCTDocumentView, RendersTheDocumentAndRollsItOverTheBackdrop)
{
    ViewFixture f;
    EXPECT_FALSE(f.view.isRunning());
    f.view.Execute();
    ASSERT_TRUE(f.view.isRunning());

    // The image is as tall as the reader says the text is.
    const QImage probe(1, 1, QImage::Format_ARGB32_Premultiplied);
    PainterDrawingSurface measure(f.view.font(), &probe, 300);
    RFTParser reader;
    const RtfRenderResult expected = reader.Render(f.view.FileName(), measure);
    ASSERT_TRUE(expected.ok());
    EXPECT_EQ(f.view.documentImage().height(), expected.height);
    EXPECT_EQ(f.view.documentImage().width(), 300);
    EXPECT_EQ(f.view.rollModel().documentHeight(), expected.height);
    EXPECT_EQ(f.view.rollModel().topRow(), 0);

    // From the start the first lines are at the top.
    EXPECT_GT(darkPixels(f.view.grab().toImage(), QRect(0, 0, 300, 30)), 20) << "the first lines at the top";
    f.rollTo(10.0);

    // Pause twice resumes at the same place.
    const double at = f.view.rollModel().rollPosition();
    f.view.Pause();
    EXPECT_FALSE(f.view.isRunning());
    f.view.TimerEvent();
    f.view.Pause();
    EXPECT_TRUE(f.view.isRunning());
    EXPECT_DOUBLE_EQ(f.view.rollModel().rollPosition(), at + 0.125) << "ScrollSpeed 5: 0.125 rows per tick";

    // Execute while rolling changes nothing, not even the document.
    const qint64 image = f.view.documentImage().cacheKey();
    // The new name is set and its file written while the roll runs; Execute must keep the old
    // image, compared by cache key.
    f.view.SetFileName((f.dir / "other.rtf").string());
    testsupport::writeFile(f.dir / "other.rtf", "{\\rtf1 x}");
    f.view.Execute();
    EXPECT_EQ(f.view.documentImage().cacheKey(), image);
    EXPECT_DOUBLE_EQ(f.view.rollModel().rollPosition(), at + 0.125);

    f.view.Stop();
    EXPECT_FALSE(f.view.isRunning());
    f.view.Execute();
    EXPECT_NE(f.view.documentImage().cacheKey(), image) << "a stopped roll reloads on Execute";
}

TEST(TNCTDocumentView, NeverTakesAStatusForAHeight)
{
    // Unclosed: the reader reports 3, but the view shows the twenty lines it read.
    std::string unclosed = longDocument();
    unclosed.pop_back();
    ViewFixture broken(unclosed);
    broken.view.Execute();
    EXPECT_EQ(broken.view.lastRenderResult().status, RtfStatus::GroupNotClosed);
    // Twenty lines at more than 8 rows each rule out the status value 3 being taken as the height.
    EXPECT_GT(broken.view.rollModel().documentHeight(), 20 * 8);
    EXPECT_EQ(broken.view.documentImage().height(), broken.view.rollModel().documentHeight());

    // An empty document has height 0: it rolls nothing, and a resize does not divide by it.
    ViewFixture empty("{\\rtf1}");
    empty.view.Execute();
    EXPECT_TRUE(empty.view.documentImage().isNull());
    EXPECT_EQ(empty.view.rollModel().documentHeight(), 0);
    // A hundred ticks over a zero height must neither fail nor move topRow from 0.
    for (int i = 0; i < 100; ++i) empty.view.TimerEvent();
    empty.view.resize(200, 80);
    EXPECT_TRUE(empty.view.isRunning());
    EXPECT_EQ(empty.view.rollModel().topRow(), 0);

    // A missing file loads nothing; the first tick stops the roll.
    ViewFixture missing;
    missing.view.SetFileName((missing.dir / "missing.rtf").string());
    missing.view.Execute();
    EXPECT_TRUE(missing.view.isRunning());
    missing.view.TimerEvent();
    EXPECT_FALSE(missing.view.isRunning());
}

TEST(TNCTDocumentView, ResizeWhileRollingKeepsTheRelativePlace)
{
    ViewFixture f;
    f.view.Execute();
    const int oldHeight = f.view.rollModel().documentHeight();
    // A third of the way down; after the narrower resize the position should stay within one row
    // of a third of the new height.
    f.rollTo(oldHeight / 3.0);
    f.view.resize(80, 120);  // narrower: the lines wrap and the document grows
    const int newHeight = f.view.rollModel().documentHeight();
    EXPECT_GT(newHeight, oldHeight);
    EXPECT_EQ(f.view.documentImage().width(), 80);
    EXPECT_NEAR(f.view.rollModel().rollPosition(), newHeight / 3.0, 1.0);

    // A stopped roll keeps its document on a resize.
    f.view.Stop();
    f.view.resize(300, 120);
    // The width stays at 80 because a stopped view does not render again on a resize.
    EXPECT_EQ(f.view.documentImage().width(), 80);
}

TEST(TNCTDocumentView, WheelChangesSpeedOnlyWhileRollingAndOncePerEvent)
{
    ViewFixture f;
    f.view.SetScrollSpeed(16);
    f.view.UpdateScrollSpeedOnMouseWheel(120);
    EXPECT_EQ(f.view.ScrollSpeed(), 16) << "not rolling yet";
    f.view.Execute();
    f.view.UpdateScrollSpeedOnMouseWheel(120);
    EXPECT_EQ(f.view.ScrollSpeed(), 17);
    f.view.UpdateScrollSpeedOnMouseWheel(0);
    EXPECT_EQ(f.view.ScrollSpeed(), 17);

    const QPointF at(10, 10);
    auto wheel = [&](int delta) {
        QWheelEvent event(at, f.view.mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        QApplication::sendEvent(&f.view, &event);
        return event.isAccepted();
    };
    // Focus decides whether the view takes a wheel event. Without focus, the event is left
    // unaccepted for the parent. With strong focus and an active window, it is accepted, and a
    // delta of -120 lowers the speed by one.
    f.view.clearFocus();
    EXPECT_FALSE(wheel(-120)) << "without the focus the event goes on to the host";
    EXPECT_EQ(f.view.ScrollSpeed(), 17);
    f.view.setFocusPolicy(Qt::StrongFocus);
    QApplication::setActiveWindow(&f.view);
    f.view.setFocus();
    ASSERT_TRUE(f.view.hasFocus());
    EXPECT_TRUE(wheel(-120));
    EXPECT_EQ(f.view.ScrollSpeed(), 16);
}

TEST(TNCTDocumentView, DraggingTheTextSetsTheDirectionOfTheRoll)
{
    struct Case {
        const char* name;
        int toY;
        int speed;
    };
    // Pressing at 50 from roll position 50 and then moving sets the position to 50 + (50 - toY),
    // that is 100 - toY: moving up to 20 gives 80, and moving down to 90 gives 10.
    for (const Case& c : {Case{"dragged up: forward", 20, 5}, Case{"dragged down: backward", 90, -5}}) {
        SCOPED_TRACE(c.name);
        ViewFixture f;
        f.view.Execute();
        f.rollTo(50.0);
        auto send = [&](QEvent::Type type, int y, Qt::MouseButtons buttons) {
            const QPointF p(50, y);
            QMouseEvent event(type, p, f.view.mapToGlobal(p), type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton,
                              buttons, Qt::NoModifier);
            QApplication::sendEvent(&f.view, &event);
        };
        send(QEvent::MouseButtonPress, 50, Qt::LeftButton);
        EXPECT_FALSE(f.view.isRunning());
        // No override cursor reads as the arrow, so this check passes only if a closed hand is set
        // during the press.
        EXPECT_EQ(QApplication::overrideCursor() ? QApplication::overrideCursor()->shape() : Qt::ArrowCursor,
                  Qt::ClosedHandCursor);
        send(QEvent::MouseMove, c.toY, Qt::LeftButton);
        EXPECT_DOUBLE_EQ(f.view.rollModel().rollPosition(), 100.0 - c.toY);
        send(QEvent::MouseButtonRelease, c.toY, Qt::NoButton);
        EXPECT_TRUE(f.view.isRunning());
        // The release leaves the speed at 5 after an upward drag and -5 after a downward one, so
        // the sign carries the direction.
        EXPECT_EQ(f.view.ScrollSpeed(), c.speed);
        EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    }
}

}  // namespace
