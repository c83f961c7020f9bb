/*
 * Drives the splash and progress windows through the global pointers frmSplash and frmProgress.
 * ShowSplash picks a front picture by edition number, and HideSplash destroys the window and
 * clears the pointer. A second ShowSplash while one is up keeps the first window and its picture.
 * The progress tests check that Cancel and Escape only call OnCancel and leave the window open.
 */
#include "app/TfrmProgress.h"
#include "app/TfrmSplash.h"

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace {

TEST(Splash, ShowsThePictureOfTheEdition)
{
    // Among these cases, -1, 0, 3, 4 and 10 all fall to the generic picture.
    const struct {
        int mode;
        const char* front;
    } cases[] = {
        {1, "iPod"}, {2, "psp"},         {5, "zen"},        {6, "archos"},     {7, "blackberry"}, {8, "ps3"},
        {9, "xbox"}, {-1, "imgGeneric"}, {0, "imgGeneric"}, {3, "imgGeneric"}, {4, "imgGeneric"}, {10, "imgGeneric"},
    };
    for (const auto& c : cases) {
        ShowSplash(c.mode);
        ASSERT_NE(frmSplash, nullptr);
        EXPECT_TRUE(frmSplash->isVisible());
        EXPECT_EQ(frmSplash->size(), QSize(500, 250));
        EXPECT_EQ(frmSplash->FrontImage()->objectName(), QLatin1String(c.front)) << c.mode;
        EXPECT_FALSE(frmSplash->FrontImage()->pixmap().isNull()) << "the picture beside the executable";
        HideSplash();
        EXPECT_EQ(frmSplash, nullptr);
    }
}

TEST(Splash, ASecondShowKeepsTheFirstPictureAndHideWithoutSplashDoesNothing)
{
    // Clears any splash left by the test before, so the first ShowSplash here creates a new
    // window.
    HideSplash();
    ShowSplash(2);
    TfrmSplash* first = frmSplash;
    ShowSplash(8);
    EXPECT_EQ(frmSplash, first);
    EXPECT_EQ(frmSplash->FrontImage(), frmSplash->psp);
    HideSplash();
    HideSplash();
    EXPECT_EQ(frmSplash, nullptr);
    ShowSplash(8);
    EXPECT_NE(frmSplash, nullptr);
    EXPECT_EQ(frmSplash->FrontImage(), frmSplash->ps3);
    HideSplash();
}

TEST(Progress, CancelOnlyReportsAndTheWindowStays)
{
    TfrmProgress progress;
    frmProgress = &progress;
    EXPECT_EQ(progress.windowTitle(), QStringLiteral("Open dvd movie, please wait ..."));
    EXPECT_EQ(progress.ZEZSlider1->maximum(), 200);
    EXPECT_EQ(progress.btnCancel->text(), QStringLiteral("Cancel"));
    EXPECT_EQ(progress.btnCancel->property("Tag").toInt(), -1);

    bool cancelled = false;
    progress.OnCancel = [&] { cancelled = true; };
    progress.setWindowTitle(QStringLiteral("Indexing..."));
    progress.ZEZSlider1->setMaximum(220);
    progress.ZEZSlider1->setValue(110);
    progress.show();
    QTest::mouseClick(progress.btnCancel, Qt::LeftButton);
    EXPECT_TRUE(cancelled);
    EXPECT_TRUE(progress.isVisible());

    cancelled = false;
    QTest::keyClick(&progress, Qt::Key_Escape);
    EXPECT_TRUE(cancelled);
    EXPECT_TRUE(progress.isVisible());

    progress.OnCancel = nullptr;
    progress.btnCancel->click();  // nobody listening: nothing happens
}

TEST(Progress, TheGlobalReferenceDoesNotOutliveTheWindow)
{
    // The destructor must clear the global pointer, or later code would hold a dangling
    // frmProgress.
    frmProgress = new TfrmProgress;
    delete frmProgress;
    EXPECT_EQ(frmProgress, nullptr);
}

}  // namespace
