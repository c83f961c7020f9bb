#include "tests/wizard/WizardWindowFixture.h"

#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QPushButton>

#include <filesystem>

namespace {

using wizardtest::WizardWindowFixture;
namespace fs = std::filesystem;

using MainWindow = WizardWindowFixture;

std::vector<QFrame*> visiblePanels(TfrmMain& w)
{
    std::vector<QFrame*> shown;
    for (QFrame* p : {w.pnlStep1, w.pnlStep31, w.pnlStep32, w.pnlStep4, w.pnlStep5})
        if (p->isVisible()) shown.push_back(p);
    return shown;
}

TEST_F(MainWindow, OpensOnTheSourceStepOfFour)
{
    TfrmMain& w = makeWindow();
    showWindow();
    EXPECT_EQ(w.FCurrentStep, 0);
    EXPECT_EQ(w.lblStepUp->text().toStdString(), w.FIds11Sp + "1" + w.FIds35Sp + "4");
    EXPECT_EQ(visiblePanels(w), std::vector<QFrame*>{w.pnlStep1});
    EXPECT_FALSE(w.btnPrev->isEnabled());
    EXPECT_TRUE(w.btnNext->isEnabled());
    EXPECT_EQ(w.btnNext->text().toStdString(), w.FIds17);
    EXPECT_EQ(w.windowTitle().toStdString(), w.FIds21);
    EXPECT_TRUE(w.Label48->isVisible());
}

TEST_F(MainWindow, ShowsEachStepWithItsPanelAndBackReturns)
{
    TfrmMain& w = makeWindow();
    showWindow();
    const std::vector<QFrame*> panels = {w.pnlStep1, w.pnlStep31, w.pnlStep4, w.pnlStep5};
    for (int step = 0; step < 4; ++step) {
        w.FCurrentStep = step;
        w.ShowStep();
        EXPECT_EQ(visiblePanels(w), std::vector<QFrame*>{panels[step]}) << step;
        EXPECT_EQ(w.lblStepUp->text().toStdString(), w.FIds11Sp + std::to_string(step + 1) + w.FIds35Sp + "4");
        EXPECT_EQ(w.btnPrev->isEnabled(), step == 1 || step == 2) << step;
        EXPECT_EQ(w.ZEZPanel1->isVisible(), step == 0 || step == 3) << step;
    }
    w.FCurrentStep = 2;
    w.ShowStep();
    w.btnPrev->click();
    EXPECT_EQ(w.FCurrentStep, 1);
    w.btnPrev->click();
    EXPECT_EQ(w.FCurrentStep, 0);
    EXPECT_EQ(visiblePanels(w), std::vector<QFrame*>{w.pnlStep1});
    EXPECT_EQ(w.ZEZPanel1->parentWidget(), w.pnlStep1);
}

TEST_F(MainWindow, NextWithoutCatalogueStaysSilentlyOnTheSourceStep)
{
    TfrmMain& w = makeWindow();
    showWindow();
    w.FPresetCount = 0;
    w.btnNext->click();
    EXPECT_EQ(w.FCurrentStep, 0);
    EXPECT_TRUE(messages.empty());
    EXPECT_TRUE(w.pnlStep1->isVisible());
}

TEST_F(MainWindow, ClosesAndLeavesTheWorkFolderButNoTemporaryFolder)
{
    TfrmMain& w = makeWindow();
    showWindow();
    EXPECT_TRUE(w.close());
    window.reset();
    EXPECT_TRUE(fs::is_directory(root / "data" / "Telvix" / "Cliprunner"));
    EXPECT_TRUE(fs::is_empty(root / "tmp"));
}

}  // namespace
