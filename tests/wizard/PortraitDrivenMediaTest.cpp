// A portrait phone clip (coded 1280x720, turned upright by its display matrix) taken through
// the wizard by clicks as a user would: every device frame is landscape, so the picture must
// come out upright between borders, with its own shape, not squeezed to the frame's.
#include "tests/support/FreshUserHome.h"
#include "tests/support/OffscreenApplication.h"
#include "tests/support/Process.h"
#include "tests/support/TempDir.h"
#include "tests/support/TempRegistry.h"
#include "tools/wizarddriver/WizardDriver.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

namespace portrait_driven_media_test {

namespace fs = std::filesystem;
using testsupport::probeValue;

const fs::path kExecutable = fs::path(CLIPRUNNER_BUILD_BIN_DIR) / "Cliprunner";

// 6 s of a moving test picture coded landscape, with a display matrix that turns it a quarter.
fs::path makePortraitClip(const fs::path& dir)
{
    const fs::path coded = dir / "coded.mp4", turned = dir / "portrait.mp4";
    auto r = testsupport::runProcess("ffmpeg", {"-v",
                                                "error",
                                                "-y",
                                                "-f",
                                                "lavfi",
                                                "-i",
                                                "testsrc2=size=1280x720:rate=20:duration=6",
                                                "-f",
                                                "lavfi",
                                                "-i",
                                                "sine=frequency=440:sample_rate=44100:duration=6",
                                                "-c:v",
                                                "libx264",
                                                "-preset",
                                                "veryfast",
                                                "-pix_fmt",
                                                "yuv420p",
                                                "-c:a",
                                                "aac",
                                                coded.string()});
    if (r.exitCode != 0) throw std::runtime_error("ffmpeg: " + r.errors);
    r = testsupport::runProcess("ffmpeg", {"-v", "error", "-y", "-i", coded.string(), "-c", "copy", "-metadata:s:v",
                                           "rotate=90", turned.string()});
    if (r.exitCode != 0) throw std::runtime_error("ffmpeg: " + r.errors);
    return turned;
}

// The picture's rectangle inside its borders, as ffmpeg's black-border detection finds it over
// the whole file: width and height.
std::pair<int, int> pictureInsideBorders(const std::string& file)
{
    const auto r = testsupport::runProcess("ffmpeg", {"-hide_banner", "-nostats", "-i", file, "-vf",
                                                      "cropdetect=limit=24:round=2:reset=0", "-f", "null", "-"});
    // The last report covers the whole file.
    const size_t at = r.errors.rfind("crop=");
    int width = 0, height = 0;
    if (at == std::string::npos || std::sscanf(r.errors.c_str() + at, "crop=%d:%d:", &width, &height) != 2)
        return {0, 0};
    return {width, height};
}

class PortraitThroughTheWizard : public ::testing::Test {
protected:
    testsupport::TempRegistry registry_;
    testsupport::FreshUserHome root_;
    std::unique_ptr<wizarddriver::WizardProgram> program_;
};

TEST_F(PortraitThroughTheWizard, KeepsItsShapeBetweenBordersInEachDevicesFrame)
{
    const fs::path clip = makePortraitClip(root_.path());
    for (const QString& device : {QStringLiteral("Apple iPod Classic"), QStringLiteral("Mobile Phone (3GP, GSM)")}) {
        SCOPED_TRACE(device.toStdString());
        program_.reset();
        program_ = std::make_unique<wizarddriver::WizardProgram>(kExecutable);
        TfrmMain& w = program_->window();
        wizarddriver::WizardDriver user(w);
        try {
            user.start();
            user.openSource(clip);
            user.next(WizardStep::Parameters);
            user.pickDevice(device);
            user.convertAs(QStringLiteral("portrait"), 300000);
        } catch (const std::exception& error) {
            FAIL() << error.what();
        }
        ASSERT_EQ(w.State().Run.FOutputFiles.size(), 1u);
        const std::string out = w.State().Run.FOutputFiles.front();
        ASSERT_TRUE(fs::exists(out));
        const int width = std::stoi(probeValue(out, "v:0", "width"));
        const int height = std::stoi(probeValue(out, "v:0", "height"));
        EXPECT_GT(width, height) << "the device's landscape frame";
        // Square pixels: the frame is shown as it is stored.
        const std::string sar = probeValue(out, "v:0", "sample_aspect_ratio");
        EXPECT_TRUE(sar == "1:1" || sar == "N/A" || sar == "0:1") << sar;
        const auto [pictureWidth, pictureHeight] = pictureInsideBorders(out);
        ASSERT_GT(pictureHeight, 0);
        // Upright and 9:16 like the clip as players show it, within the borders' rounding.
        EXPECT_NEAR(double(pictureWidth) / pictureHeight, 720.0 / 1280.0, 0.06)
            << pictureWidth << "x" << pictureHeight << " in " << width << "x" << height;
        EXPECT_EQ(testsupport::decodeErrors(out), "");
    }
}

}  // namespace portrait_driven_media_test
