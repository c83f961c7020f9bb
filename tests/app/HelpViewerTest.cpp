/*
 * Tests CHelpViewer and the static QorvelHelp front end, with fakes standing in for the help and
 * process launchers so no real program starts. The fake help launcher hands out child ids from
 * 1000 upwards and records what was started, what was ended and what is still running, while the
 * fake process launcher records what is opened on the desktop. The viewer command is a registry
 * value written into a temporary registry. An empty value means there is no viewer, and the help
 * file then goes to the desktop opener instead.
 */
#include "app/CHelpViewer.h"
#include "app/PersistedNames.h"
#include "app/QorvelHelp.h"
#include "app/QorvelRegistry.h"
#include "platform/shell/Seam.h"
#include "platform/shell/fake/FakeHelpLauncher.h"
#include "platform/shell/fake/FakeProcessLauncher.h"
#include "tests/support/TempDir.h"
#include "tests/support/TempRegistry.h"

#include <gtest/gtest.h>

using qorvel::shell::FakeHelpLauncher;
using qorvel::shell::FakeProcessLauncher;
using qorvel::shell::ScopedFake;
using Start = FakeHelpLauncher::Start;
using Launch = FakeProcessLauncher::Launch;

namespace {

// A help file, fakes in place of both launchers, and the viewer setting.
struct HelpFixture {
    testsupport::TempRegistry registry;
    testsupport::TempDir dir;
    // Declared after dir because it is built from the folder's path, and the expected start
    // records show that the name with its space stays one argument.
    std::string helpFile = (dir / "Help File.chm").string();
    FakeHelpLauncher children;
    FakeProcessLauncher processes;
    // Declared after both fakes, so the scopes are destroyed first and the fakes outlive the whole
    // time they are installed.
    ScopedFake<qorvel::shell::HelpLauncher> childScope{children};
    ScopedFake<qorvel::shell::ProcessLauncher> processScope{processes};

    explicit HelpFixture(const std::string& viewer = "helpviewer")
    {
        // The help file must exist, because a missing file is never handed to the desktop opener.
        testsupport::writeFile(helpFile, "ITSF");
        // An empty name leaves the value unset.
        if (!viewer.empty()) setViewer(viewer);
    }
    void setViewer(const std::string& viewer)
    {
        QorvelRegistry(qorvel::registry::Hive::LocalMachine, persisted::key::Maker)
            .WriteString(persisted::value::HelpViewer, viewer);
    }
};

TEST(CHelpViewer, EndsItsPreviousViewerBeforeStartingTheNext)
{
    HelpFixture f;
    CHelpViewer viewer;
    viewer.Show("::/ipod/step1.htm");
    // With HelpFile empty, nothing starts.
    EXPECT_TRUE(f.children.starts.empty()) << "no help file yet";

    viewer.HelpFile = f.helpFile;
    viewer.Show("::/ipod/step1.htm");
    viewer.Show("::/ipod/step2.htm");
    // Each start joins the topic to the file as one argument, and the second Show ended child 1000
    // before it started 1001.
    EXPECT_EQ(f.children.starts, (std::vector<Start>{{1000, "helpviewer", {f.helpFile + "::/ipod/step1.htm"}},
                                                     {1001, "helpviewer", {f.helpFile + "::/ipod/step2.htm"}}}));
    EXPECT_EQ(f.children.ended, std::vector<int>{1000});
    EXPECT_EQ(f.children.running, std::set<int>{1001});
    EXPECT_EQ(viewer.ProcessId, 1001);
    // A viewer that starts never falls back to the desktop.
    EXPECT_TRUE(f.processes.launches.empty());
}

TEST(CHelpViewer, FallsBackToTheDesktopOpenerForAnExistingFile)
{
    {
        HelpFixture f("");  // no viewer set
        CHelpViewer viewer;
        viewer.HelpFile = f.helpFile;
        viewer.Show("::/psp/step3.htm");
        // The desktop opener gets the file alone, without the topic.
        EXPECT_EQ(f.processes.launches, (std::vector<Launch>{{"xdg-open", {f.helpFile}, ""}}));
    }
    {
        HelpFixture f("broken-viewer");
        f.children.failing.insert("broken-viewer");
        CHelpViewer viewer;
        viewer.HelpFile = f.helpFile;
        viewer.Show("::/psp/step3.htm");
        // A viewer that fails to start leaves ProcessId at -1, and the file goes to the desktop
        // opener.
        EXPECT_EQ(viewer.ProcessId, -1);
        EXPECT_EQ(f.processes.launches, (std::vector<Launch>{{"xdg-open", {f.helpFile}, ""}}));

        viewer.HelpFile = (f.dir / "missing.chm").string();
        viewer.Show("");
        // Still one launch, the one from before.
        EXPECT_EQ(f.processes.launches.size(), 1u) << "a missing file is not handed to the desktop";
    }
    {
        // A viewer was started, then the setting went away: the kept child id opens nothing.
        HelpFixture f;
        CHelpViewer viewer;
        viewer.HelpFile = f.helpFile;
        viewer.Show("");
        f.setViewer("");
        viewer.Show("");
        // The second Show neither starts a viewer nor opens anything on the desktop.
        EXPECT_EQ(f.children.starts.size(), 1u);
        EXPECT_TRUE(f.processes.launches.empty());
    }
}

TEST(QorvelHelp, ShowsTheFileWithTheTopicOnlyWhenTheTypeAsks)
{
    HelpFixture f;
    // htWholeFile shows the file without the topic, and htTopic adds the topic unless it is empty.
    QorvelHelp::Initialize(f.helpFile, htWholeFile);
    EXPECT_EQ(QorvelHelp::GetPath(), f.helpFile);
    QorvelHelp::Show("/about.htm");
    QorvelHelp::Initialize(f.helpFile, htTopic);
    QorvelHelp::Show("/about.htm");
    QorvelHelp::Show("");
    EXPECT_EQ(f.children.starts, (std::vector<Start>{{1000, "helpviewer", {f.helpFile}},
                                                     {1001, "helpviewer", {f.helpFile + "::/about.htm"}},
                                                     {1002, "helpviewer", {f.helpFile}}}));
    // Each Show ended the viewer started before it, and Deinitialize ends the last one.
    EXPECT_EQ(f.children.ended, (std::vector<int>{1000, 1001}));
    QorvelHelp::Deinitialize();
    EXPECT_TRUE(f.children.running.empty());

    // Without a viewer the desktop opens the file; a missing file shows nothing at all.
    f.setViewer("");
    QorvelHelp::Show("/about.htm");
    EXPECT_EQ(f.processes.launches, (std::vector<Launch>{{"xdg-open", {f.helpFile}, ""}}));
    QorvelHelp::Initialize((f.dir / "missing.chm").string(), htTopic);
    QorvelHelp::Show("/about.htm");
    EXPECT_EQ(f.processes.launches.size(), 1u);
    // Leaves the static help path empty for the tests that follow.
    QorvelHelp::Initialize("", htWholeFile);
}

TEST(QorvelHelp, ADocumentThatLooksLikeAnOptionIsNotPassedToTheViewer)
{
    HelpFixture f;
    // A document that starts with a dash, and an empty one, both return -1 without starting
    // anything.
    EXPECT_EQ(QorvelHelp::StartViewer("helpviewer", "--exec=evil"), -1);
    EXPECT_EQ(QorvelHelp::StartViewer("helpviewer", ""), -1);
    EXPECT_TRUE(f.children.starts.empty());
}

}  // namespace
