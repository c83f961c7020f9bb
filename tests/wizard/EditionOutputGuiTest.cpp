// What an edition's source page says of the output against what its run writes.
#include "app/PersistedNames.h"
#include "app/QorvelRegistry.h"
#include "tests/support/MediaFixtures.h"
#include "tests/wizard/RecordingConverter.h"
#include "tests/wizard/WizardStateSetup.h"
#include "tests/wizard/WizardWindowFixture.h"
#include "wizard/Editions.h"

#include <QLineEdit>
#include <QSpinBox>

#include <algorithm>
#include <filesystem>
#include <string>

namespace {

namespace fs = std::filesystem;

class EditionOutput : public wizardtest::WizardWindowFixture {
protected:
    std::string messagesText() const
    {
        std::string all;
        for (const auto& m : messages) all += m.text + " | ";
        return all;
    }
};

// Each edition shows beside the output's name the extension of the file it writes, which its
// profile's container decides: Next hands the converter the name and the extension shown.
TEST_F(EditionOutput, EachEditionShowsTheExtensionOfTheFileItWrites)
{
    testsupport::ScopedRecordingConverter converter;
    const fs::path out = root / "out";
    fs::create_directories(out);
    QorvelRegistry(QorvelRegistry::Hive::CurrentUser, ProductRegistryKey)
        .WriteString(persisted::value::Path(1), out.string());
    testsupport::ClipSpec spec;
    spec.width = 160;
    spec.height = 120;
    spec.seconds = 6;  // the wizard wants five seconds at least
    const fs::path clip = testsupport::makeClip(spec);

    for (const Edition& edition : kEditions) {
        SCOPED_TRACE(edition.option);
        window.reset();
        converter->forget();
        converter->status = 0;
        messages.clear();
        TfrmMain& w = makeWindow({std::string(edition.option)});
        showWindow();
        WizardStateSetup::Of(w).Source.FSourcePath = clip.string();
        ASSERT_TRUE(w.OpenVideoFile(clip.string())) << messagesText();
        w.Pages().Output.txtFileName->setText(QStringLiteral("clip"));
        const std::string shown =
            (w.Pages().Output.txtFileName->text() + w.Pages().Output.txtExtension->text()).toStdString();

        w.btnNextClick();
        ASSERT_EQ(w.State().Window.FCurrentStep, WizardStep::Progress) << messagesText();
        const auto& calls = converter->calls;
        const auto destination = std::find_if(
            calls.begin(), calls.end(), [](const std::string& call) { return call.rfind("DestinationFile ", 0) == 0; });
        ASSERT_NE(destination, calls.end());
        const fs::path written = destination->substr(std::string("DestinationFile ").size());
        EXPECT_EQ(written.filename().string(), shown);
        EXPECT_EQ(written.parent_path(), out);
    }
}

// A source so short that its estimate comes to less than half a megabyte gives the smallest
// size the box takes, in every edition: not what the box held before, such as a CD's 700.
TEST_F(EditionOutput, AShortSourceGivesTheSmallestSizeNotAStaleOne)
{
    testsupport::ClipSpec spec;
    spec.width = 640;
    spec.height = 360;
    spec.seconds = 8;
    spec.videoCodec = "libx264";
    spec.extraArgs = {"-pix_fmt", "yuv420p"};
    const fs::path clip = testsupport::makeClip(spec);

    for (const Edition& edition : kEditions) {
        SCOPED_TRACE(edition.option);
        window.reset();
        messages.clear();
        TfrmMain& w = makeWindow({std::string(edition.option)});
        showWindow();
        QSpinBox* size = w.Pages().Device.udFileSize1;
        size->setValue(700);
        WizardStateSetup::Of(w).Source.FSourcePath = clip.string();
        ASSERT_TRUE(w.OpenVideoFile(clip.string())) << messagesText();
        EXPECT_EQ(size->value(), size->minimum());
    }
}

}  // namespace
