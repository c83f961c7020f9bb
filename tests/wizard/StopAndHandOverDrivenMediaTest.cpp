// The end of a run taken through the window by clicks: Stop offered as soon as the job starts,
// in both thread modes, and what an edition says and keeps when its hand-over fails.
#include "app/PersistedNames.h"
#include "app/QorvelRegistry.h"
#include "platform/shell/Seam.h"
#include "platform/shell/fake/FakeProcessLauncher.h"
#include "tests/converter/GatedVideoEncoder.h"
#include "tests/support/FreshUserHome.h"
#include "tests/support/MediaFixtures.h"
#include "tests/support/OffscreenApplication.h"
#include "tests/support/Process.h"
#include "tests/support/TempDir.h"
#include "tests/support/TempRegistry.h"
#include "tests/support/WaitFor.h"
#include "tools/wizarddriver/WizardDriver.h"

#include <QLabel>
#include <QTest>

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

// The window's texts by the names it gives them.
using enum WizardTexts::Id;

namespace stop_and_hand_over_driven_media_test {

namespace fs = std::filesystem;

const fs::path kExecutable = fs::path(CLIPRUNNER_BUILD_BIN_DIR) / "Cliprunner";

class DrivenRunEnd : public ::testing::Test {
protected:
    wizarddriver::WizardProgram& program(const std::vector<std::string>& arguments)
    {
        program_ = std::make_unique<wizarddriver::WizardProgram>(kExecutable, arguments);
        return *program_;
    }
    std::string messagesText() const
    {
        std::string all;
        for (const auto& m : program_->messages) all += m.text + " | ";
        return all;
    }
    // The messages that say `text` somewhere.
    std::vector<wizarddriver::WizardProgram::Message> messagesWith(const std::string& text) const
    {
        std::vector<wizarddriver::WizardProgram::Message> found;
        for (const auto& m : program_->messages)
            if (m.text.find(text) != std::string::npos) found.push_back(m);
        return found;
    }

    static testsupport::ClipSpec sourceClip()
    {
        testsupport::ClipSpec spec;
        spec.width = 320;
        spec.height = 240;
        spec.seconds = 6;
        return spec;
    }

    testsupport::TempRegistry registry_;
    testsupport::FreshUserHome root_;
    std::unique_ptr<wizarddriver::WizardProgram> program_;
};

class StopOffered : public DrivenRunEnd, public ::testing::WithParamInterface<const char*> {};

// Every picture is held at the encoders' gate until the stop: the job cannot end before the
// user could stop it, and Stop must come while nothing has been encoded.
TEST_P(StopOffered, StopCanBeClickedBeforeAnyPictureIsEncoded)
{
    wizarddriver::WizardProgram& p = program({GetParam()});
    TfrmMain& w = p.window();
    wizarddriver::WizardDriver user(w);
    auto gate =
        std::make_shared<convertertest::EncoderGate>([](double, double, const std::vector<double>&) { return true; });
    auto gated = convertertest::gatedEncoders(gate);
    try {
        user.start();
        user.openSource(testsupport::makeClip(sourceClip()));
        user.next(WizardStep::Parameters);
        user.pickDevice(QStringLiteral("Apple iPod Classic"));
        user.next(WizardStep::Destination);
        user.nameOutput(QStringLiteral("stopped"));
        user.next(WizardStep::Progress);
    } catch (const std::exception& error) {
        FAIL() << error.what() << " | messages: " << messagesText();
    }
    ASSERT_TRUE(w.State().Run.FConverting) << messagesText();
    ASSERT_TRUE(QTest::qWaitFor([&] { return w.btnNext->isEnabled(); }, testsupport::kHangMs))
        << "Stop stayed disabled; encoders held: " << gate->Held().size();
    EXPECT_EQ(w.btnNext->text().toStdString(), w.Texts[FIds20]);
    try {
        user.click(w.btnNext);
        user.waitForCompletion(testsupport::kHangMs);
    } catch (const std::exception& error) {
        FAIL() << error.what() << " | messages: " << messagesText();
    }
    ASSERT_EQ(messagesWith(w.Texts[FIds36]).size(), 1u) << messagesText();
    // What a stop leaves is a file that plays, or nothing.
    ASSERT_EQ(w.State().Run.FOutputFiles.size(), 1u);
    const std::string out = w.State().Run.FOutputFiles.front();
    if (fs::exists(out)) {
        EXPECT_EQ(testsupport::decodeErrors(out), "") << out;
    }
}

INSTANTIATE_TEST_SUITE_P(ThreadModes, StopOffered, ::testing::Values("-th:1", "-th:2"),
                         [](const ::testing::TestParamInfo<const char*>& mode) {
                             return std::string(mode.param) == "-th:1" ? "OneThread" : "ParallelPipeline";
                         });

// The PSP edition, the upload service missing or there: the user hears first that the
// conversion finished, and only files the service was given are offered for deletion at close,
// with No as the answer Enter gives.
TEST_F(DrivenRunEnd, EditionOffersToDeleteOnlyWhatTheServiceWasGiven)
{
    struct Case {
        const char* name;
        bool serviceInstalled;
    };
    const Case cases[] = {{"service missing", false}, {"service there", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        qorvel::shell::FakeProcessLauncher launcher;
        qorvel::shell::ScopedFake<qorvel::shell::ProcessLauncher> fakeLauncher(launcher);
        const std::string service = (root_ / "bin" / "sendpost").string();
        fs::remove_all(root_ / "bin");
        if (c.serviceInstalled) {
            testsupport::writeFile(service, "#!/bin/sh\n");
            QorvelRegistry(QorvelRegistry::Hive::LocalMachine, persisted::key::Sendpost)
                .WriteString(persisted::value::PathToExe, service);
        }
        wizarddriver::WizardProgram& p = program({"-md:psp"});
        TfrmMain& w = p.window();
        wizarddriver::WizardDriver user(w);
        try {
            user.start();
            user.openSource(testsupport::makeClip(sourceClip()));
            user.next(WizardStep::Progress);
            user.waitForCompletion(testsupport::kHangMs);
        } catch (const std::exception& error) {
            FAIL() << error.what() << " | messages: " << messagesText();
        }
        ASSERT_EQ(w.State().Run.FOutputFiles.size(), 1u) << messagesText();
        const std::string out = w.State().Run.FOutputFiles.front();
        ASSERT_TRUE(fs::exists(out)) << messagesText();
        const auto failed = messagesWith(w.Texts[FIds73]);
        if (c.serviceInstalled) {
            EXPECT_TRUE(failed.empty()) << messagesText();
            ASSERT_EQ(launcher.launches.size(), 1u);
            EXPECT_EQ(launcher.launches[0].arguments.at(2), out);
        } else {
            ASSERT_EQ(failed.size(), 1u) << messagesText();
            EXPECT_EQ(failed[0].text.rfind(w.Texts[FIds192], 0), 0u) << failed[0].text;
            EXPECT_EQ(failed[0].enterAnswer, mrOk);
            EXPECT_TRUE(launcher.launches.empty());
        }

        w.close();
        const auto asked = messagesWith(w.Texts[FIds123]);
        if (c.serviceInstalled) {
            ASSERT_EQ(asked.size(), 1u) << messagesText();
            EXPECT_EQ(asked[0].enterAnswer, mrNo);
        } else {
            EXPECT_TRUE(asked.empty()) << messagesText();
        }
        program_.reset();
        EXPECT_TRUE(fs::exists(out));
        fs::remove(out);  // the next case writes the same name
    }
}

}  // namespace stop_and_hand_over_driven_media_test
