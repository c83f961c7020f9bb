// The whole program taken through the wizard by clicks and keys, one job per device family,
// each written file checked with ffprobe.
#include "tests/support/MediaFixtures.h"
#include "tests/support/Process.h"
#include "tests/support/TempDir.h"
#include "tests/support/TempRegistry.h"
#include "tests/wizard/WizardDriver.h"

#include <QApplication>

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using testsupport::probeValue;

class QtApplication : public ::testing::Environment {
public:
    void SetUp() override
    {
        static int argc = 1;
        static char name[] = "WizardDrivenAsUserMediaTest";
        static char* argv[] = {name, nullptr};
        ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
        app_ = std::make_unique<QApplication>(argc, argv);
    }
    void TearDown() override { app_.reset(); }

private:
    std::unique_ptr<QApplication> app_;
};
[[maybe_unused]] const auto* const kApplication = ::testing::AddGlobalTestEnvironment(new QtApplication);

const fs::path kExecutable = fs::path(CLIPRUNNER_BUILD_BIN_DIR) / "Cliprunner";

// What ffprobe must find in one written file.
struct Expected {
    std::string formatName;  // ffprobe's format_name
    std::string brand;       // major_brand, empty where the container has none
    std::string videoCodec;
    std::string videoProfile;  // empty: not checked
    std::string audioCodec;
};

struct UserJob {
    const char* name;
    QString device;
    QString extension;
    Expected expected;
    std::vector<std::string> arguments;  // start arguments, e.g. an edition
};

void PrintTo(const UserJob& job, std::ostream* os) { *os << job.name; }

class WizardDrivenAsUser : public ::testing::TestWithParam<UserJob> {
protected:
    void SetUp() override
    {
        for (const char* sub : {"home", "data", "config", "tmp", "run"}) fs::create_directories(root_ / sub);
        fs::permissions(root_ / "run", fs::perms::owner_all);
        // The output folder a user gets by default lies in the home folder.
        for (const auto& [name, sub] : std::vector<std::pair<const char*, const char*>>{
                 {"HOME", "home"}, {"XDG_DATA_HOME", "data"}, {"XDG_CONFIG_HOME", "config"},
                 {"TMPDIR", "tmp"}, {"XDG_RUNTIME_DIR", "run"}}) {
            const char* old = std::getenv(name);
            saved_.emplace_back(name, old ? std::optional<std::string>(old) : std::nullopt);
            ::setenv(name, (root_ / sub).c_str(), 1);
        }
    }
    void TearDown() override
    {
        program_.reset();
        for (const auto& [name, value] : saved_) {
            if (value) ::setenv(name.c_str(), value->c_str(), 1);
            else ::unsetenv(name.c_str());
        }
    }

    wizardtest::WizardProgram& program(const std::vector<std::string>& arguments = {})
    {
        program_ = std::make_unique<wizardtest::WizardProgram>(kExecutable, arguments);
        return *program_;
    }

    std::string messagesText() const
    {
        std::string all;
        for (const auto& m : program_->messages) all += m.text + " | ";
        return all;
    }

    testsupport::TempDir root_;
    testsupport::TempRegistry registry_;
    std::unique_ptr<wizardtest::WizardProgram> program_;

private:
    std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

std::string containerTag(const std::string& file, const std::string& tag)
{
    const auto r = testsupport::runProcess(
        "ffprobe", {"-v", "error", "-show_entries", "format_tags=" + tag, "-of", "default=noprint_wrappers=1:nokey=1", file});
    return r.output.substr(0, r.output.find('\n'));
}

testsupport::ClipSpec sourceClip()
{
    testsupport::ClipSpec spec;
    spec.width = 320;
    spec.height = 240;
    spec.seconds = 6;
    spec.sampleRate = 44100;
    return spec;
}

TEST_P(WizardDrivenAsUser, ConvertsAVideoFileForTheDevice)
{
    const UserJob& job = GetParam();
    wizardtest::WizardProgram& p = program(job.arguments);
    TfrmMain& w = p.window();
    wizardtest::WizardDriver user(w);
    try {
        user.start();
        user.openSource(testsupport::makeClip(sourceClip()));
        user.next(1);
        user.pickDevice(job.device);
        user.next(2);
        user.nameOutput(QString::fromUtf8(job.name));
        user.next(3);
        user.waitForCompletion(300000);
    } catch (const std::exception& error) {
        FAIL() << error.what() << " | messages: " << messagesText();
    }
    ASSERT_FALSE(p.messages.empty());
    EXPECT_EQ(p.messages.back().text.rfind(w.FIds192, 0), 0u) << messagesText();

    ASSERT_EQ(w.FOutputFiles.size(), 1u);
    const std::string out = w.FOutputFiles.front();
    EXPECT_EQ(fs::path(out).filename().string(), std::string(job.name) + job.extension.toStdString());
    ASSERT_TRUE(fs::exists(out)) << out << " | messages: " << messagesText();
    const Expected& e = job.expected;
    EXPECT_EQ(probeValue(out, "", "format_name"), e.formatName);
    if (!e.brand.empty()) {
        EXPECT_EQ(containerTag(out, "major_brand"), e.brand);
    }
    EXPECT_EQ(probeValue(out, "v:0", "codec_name"), e.videoCodec);
    if (!e.videoProfile.empty()) {
        EXPECT_EQ(probeValue(out, "v:0", "profile"), e.videoProfile);
    }
    EXPECT_EQ(probeValue(out, "a:0", "codec_name"), e.audioCodec);
    EXPECT_NEAR(std::stod(probeValue(out, "", "duration")), 6.0, 0.2);
    EXPECT_EQ(testsupport::decodeErrors(out), "");
}

INSTANTIATE_TEST_SUITE_P(
    DeviceFamilies, WizardDrivenAsUser,
    ::testing::Values(UserJob{"ipod", QStringLiteral("Apple iPod Classic"), QStringLiteral(".m4v"),
                              {"mov,mp4,m4a,3gp,3g2,mj2", "M4V ", "h264", "Constrained Baseline", "aac"}}),
    [](const ::testing::TestParamInfo<UserJob>& job) { return std::string(job.param.name); });

}  // namespace
