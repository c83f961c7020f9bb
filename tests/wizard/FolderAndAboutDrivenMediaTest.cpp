// Two things a user met through the window: an output folder that cannot be written, and
// the about box of a program that no installer set up. Both driven by clicks and keys.
#include "app/PersistedNames.h"
#include "app/QorvelRegistry.h"
#include "app/TFormAbout.h"
#include "app/TNCTDocumentView.h"
#include "tests/support/FreshUserHome.h"
#include "tests/support/MediaFixtures.h"
#include "tests/support/OffscreenApplication.h"
#include "tests/support/ReadOnlyFolder.h"
#include "tests/support/TempDir.h"
#include "tests/support/TempRegistry.h"
#include "tools/wizarddriver/WizardDriver.h"
#include "wizard/output/OutputFolders.h"

#include <QLabel>
#include <QPushButton>

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

const fs::path kExecutable = fs::path(CLIPRUNNER_BUILD_BIN_DIR) / "Cliprunner";

class DrivenFolderAndAbout : public ::testing::Test {
protected:
    wizarddriver::WizardProgram& program()
    {
        program_ = std::make_unique<wizarddriver::WizardProgram>(kExecutable);
        return *program_;
    }

    testsupport::TempRegistry registry_;
    testsupport::FreshUserHome root_;
    std::unique_ptr<wizarddriver::WizardProgram> program_;
};

// The folder remembered from an earlier run is chosen for the user; Next on its step refuses
// it by name, instead of a run that fails with an internal error.
TEST_F(DrivenFolderAndAbout, AnOutputFolderThatCannotBeWrittenIsRefusedOnItsStep)
{
    testsupport::ReadOnlyFolder locked(root_ / "locked");
    ASSERT_TRUE(locked.ready());
    QorvelRegistry(QorvelRegistry::Hive::CurrentUser, ProductRegistryKey)
        .WriteString(persisted::value::Path(1), locked.path().string());
    testsupport::ClipSpec clip;
    clip.width = 160;
    clip.height = 120;
    clip.seconds = 6;  // the wizard wants five seconds at least
    const fs::path source = testsupport::makeClip(clip);

    auto& p = program();
    TfrmMain& w = p.window();
    wizarddriver::WizardDriver user(w);
    user.start();
    user.openSource(source);
    user.next(WizardStep::Parameters);
    user.pickDevice(QStringLiteral("Apple iPod Classic"));
    user.next(WizardStep::Destination);
    ASSERT_EQ(
        w.Pages()
            .Output.cmbFileLocation->itemData(w.Pages().Output.cmbFileLocation->currentIndex(), TfrmMain::kDirPathRole)
            .toString(),
        QString::fromStdString(locked.path().string()));
    user.nameOutput(QStringLiteral("clip"));
    p.messages.clear();
    user.click(w.btnNext);
    QCoreApplication::processEvents();

    EXPECT_EQ(w.State().Window.FCurrentStep, WizardStep::Destination);
    EXPECT_FALSE(w.State().Run.FConverting);
    ASSERT_FALSE(p.messages.empty());
    EXPECT_EQ(p.messages.back().text, FolderNotWritableText(w.Text(kFolderNotWritableText), locked.path().string()));
    EXPECT_EQ(p.messages.back().type, mtError);
    EXPECT_TRUE(fs::is_empty(locked.path()));
}

// Without an installer's paths in the registry (a program run from its build), the about box
// finds its documents beside the program: both buttons work and the credits roll.
TEST_F(DrivenFolderAndAbout, TheAboutBoxFindsItsDocumentsWithoutAnInstaller)
{
    auto& p = program();
    TfrmMain& w = p.window();
    wizarddriver::WizardDriver user(w);
    user.start();

    bool answered = false, creditsEnabled = false, licenceEnabled = false;
    std::string rolled, afterLicence;
    user.modals().expect([&](QWidget* modal) {
        auto* about = qobject_cast<TFormAbout*>(modal);
        if (!about) return false;
        creditsEnabled = about->btnCredits->isEnabled();
        licenceEnabled = about->btnLicense->isEnabled();
        rolled = about->ZEZDocumentView->FileName();
        if (licenceEnabled) {
            QTest::mouseClick(about->btnLicense, Qt::LeftButton);
            afterLicence = about->ZEZDocumentView->FileName();
        }
        QTest::mouseClick(about->btnClose, Qt::LeftButton);
        answered = true;
        return true;
    });
    QTest::mouseClick(w.Label48, Qt::LeftButton, {}, w.Label48->rect().center());

    ASSERT_TRUE(answered);
    EXPECT_TRUE(creditsEnabled);
    EXPECT_TRUE(licenceEnabled);
    const fs::path beside = kExecutable.parent_path();
    EXPECT_TRUE(fs::exists(rolled) && fs::equivalent(rolled, beside / persisted::beside::CreditsDocument)) << rolled;
    EXPECT_TRUE(fs::exists(afterLicence) && fs::equivalent(afterLicence, beside / persisted::beside::LicenceDocument))
        << afterLicence;
}

}  // namespace
