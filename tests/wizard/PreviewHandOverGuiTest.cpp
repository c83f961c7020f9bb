// Where the source goes on to the converter or the disc burner, a playing preview is stopped
// and put back to its start, not left paused where it was.
#include "tests/wizard/WizardRunFixture.h"
#include "tests/wizard/WizardStateSetup.h"

#include "app/PersistedNames.h"
#include "app/QorvelRegistry.h"
#include "platform/com/Bstr.h"
#include "platform/media/components/CVideoFile3.h"
#include "platform/shell/Seam.h"
#include "platform/shell/fake/FakeProcessLauncher.h"
#include "tests/support/MediaFixtures.h"
#include "wizard/preview/CVFPlayerWP.h"
#include "wizard/completion/SiblingPrograms.h"

namespace {

using qorvel::shell::FakeProcessLauncher;
using qorvel::shell::ProcessLauncher;
using qorvel::shell::ScopedFake;

// Test fixture for the hand-over cases: it makes a window through WizardRunFixture and, for its
// lifetime, installs `launcher` through ScopedFake, so any program the wizard starts is only
// recorded in `launcher.launches` and never run.
class PreviewHandOver : public testsupport::WizardRunFixture {
protected:
    // The preview playing from a second into a short clip.
    void playPreview()
    {
        testsupport::ClipSpec spec;
        spec.seconds = 4.0;
        const std::string path = testsupport::makeClip(spec).string();
        source_ = com::ComPtr<IVideoFile3>(new qorvel::media::CVideoFile3());
        ASSERT_EQ(source_->OpenFile(AnsiToBstr(path)), S_OK);
        CVFPlayerWP& player = *window().State().Preview.FPlayer;
        player.OpenSource(source_.get(), path);
        ASSERT_TRUE(player.FOpened);
        // The clip is seeked a second in before playing, so a preview that was only paused would
        // still sit near 1000 ms; a position near 0 tells a stop and reset apart from a pause.
        player.Seek(1000);
        player.Play();
        ASSERT_TRUE(player.FPlaying);
    }
    void expectStoppedAtTheStart()
    {
        const CVFPlayerWP& player = *window().State().Preview.FPlayer;
        EXPECT_FALSE(player.FPlaying);
        EXPECT_TRUE(player.FAtStart);
        // Allows 1 ms either way around the start.
        EXPECT_NEAR(player.GetPosition(), 0.0, 1.0);
    }

    // Declared before `fakeLauncher_`, so it is built before the ScopedFake takes a reference to
    // it and destroyed only after that fake is gone.
    FakeProcessLauncher launcher;

private:
    com::ComPtr<IVideoFile3> source_;
    ScopedFake<ProcessLauncher> fakeLauncher_{launcher};
};

TEST_F(PreviewHandOver, ConversionStartStopsThePreview)
{
    playPreview();
    setJob({(dir_ / "a.mp4").string()}, 4, 1, 1);
    // The window must already be on the Progress step for StartConversionStep to begin converting.
    WizardStateSetup::Of(window()).Window.FCurrentStep = WizardStep::Progress;
    window().StartConversionStep();
    ASSERT_TRUE(window().State().Run.FConverting);
    expectStoppedAtTheStart();
}

TEST_F(PreviewHandOver, DiscBurnerStopsAPlayingPreview)
{
    const std::string out = (dir_ / "a.avi").string();
    testsupport::writeFile(out, "x");
    // A burner executable and a LocalMachine AppPath entry pointing at its folder make
    // StartDiscBurner find a program to start.
    testsupport::writeFile(dir_ / "burner" / siblings::kBurnerExecutable, "#!/bin/sh\n");
    QorvelRegistry(QorvelRegistry::Hive::LocalMachine, persisted::key::Discsmith)
        .WriteString(persisted::value::AppPath, (dir_ / "burner").string());
    setJob({out}, 1, 1, 1);
    // Here the preview starts after the job is set, the reverse of the conversion case, so the
    // stop does not depend on that order.
    playPreview();
    window().StartDiscBurner();
    // Exactly one launch, recorded by the fake, shows the burner was started before the preview is
    // checked.
    ASSERT_EQ(launcher.launches.size(), 1u);
    expectStoppedAtTheStart();
}

}  // namespace
