// The end of a two-file job: what it names and counts as written.
#include "tests/wizard/WizardRunFixture.h"
#include "tests/support/WaitFor.h"

#include <QLabel>
#include <QTest>
#include <QTimer>

#include <filesystem>

// The window's texts by the names it gives them.
using enum WizardTexts::Id;

namespace {

namespace fs = std::filesystem;
using testsupport::writeFile;

class TwoFileJob : public testsupport::WizardRunFixture {
protected:
    // Runs the completion stage as the converter's stop would; the count on the progress
    // panel is read while the completion message is up.
    void complete()
    {
        window().ShowMessageEx = [this](const std::string& text, TMsgDlgType type, TMsgDlgButtonsEx,
                                        tagTQorvelMsgDlgParams*) {
            messages.push_back({text, type, {}});
            countShown = window().Pages().Progress.lblFilesCount->text().toStdString();
            return 0;
        };
        window().StartTimerTag = StartTimerWork::Completion;
        window().StartTimer->setInterval(1);
        window().StartTimer->start();
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                return !window().StartTimer->isActive() && window().State().Window.FCurrentStep == WizardStep::Source;
            },
            testsupport::kHangMs));
    }
    std::string countShown;
};

TEST_F(TwoFileJob, ARangeThatFitsTheFirstFileEndsAsOneFileUnderTheJobsName)
{
    const fs::path out = dir_ / "out";
    writeFile(out / "VIDEO_TS_p1.mp4", "x");
    setJob({(out / "VIDEO_TS_p1.mp4").string(), (out / "VIDEO_TS_p2.mp4").string()}, 4, 1, 2);
    complete();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(countShown, "1" + window().Texts[FIds35Sp] + "1");
    EXPECT_EQ(window().State().Run.FOutputFiles, std::vector<std::string>{(out / "VIDEO_TS.mp4").string()});
    EXPECT_TRUE(fs::exists(out / "VIDEO_TS.mp4"));
    EXPECT_FALSE(fs::exists(out / "VIDEO_TS_p1.mp4"));
}

TEST_F(TwoFileJob, BothPartsWrittenStayAsTheyAre)
{
    const fs::path out = dir_ / "out";
    writeFile(out / "M_p1.mp4", "x");
    writeFile(out / "M_p2.mp4", "x");
    const std::vector<std::string> both{(out / "M_p1.mp4").string(), (out / "M_p2.mp4").string()};
    setJob(both, 4, 1, 2);
    complete();
    EXPECT_EQ(countShown, "2" + window().Texts[FIds35Sp] + "2");
    EXPECT_EQ(window().State().Run.FOutputFiles, both);
}

}  // namespace
