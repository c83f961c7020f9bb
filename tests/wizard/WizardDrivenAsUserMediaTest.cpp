// The whole program taken through the wizard by clicks and keys, one job per device family,
// each written file checked with ffprobe.
#include "settings/CVideoSettings.h"
#include "settings/TfrmLoadPreset.h"
#include "settings/TfrmSavePreset.h"
#include "settings/TfrmSettingsH264.h"
#include "tests/support/DvdFixtures.h"
#include "tests/support/FreshUserHome.h"
#include "tests/support/MediaFixtures.h"
#include "tests/support/OffscreenApplication.h"
#include "tests/support/Process.h"
#include "tests/support/TempDir.h"
#include "tests/support/TempRegistry.h"
#include "tests/support/UnknownRates.h"
#include "tools/wizarddriver/WizardDriver.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <algorithm>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

// The window's texts by the names it gives them.
using enum WizardTexts::Id;

namespace wizard_driven_as_user_media_test {

namespace fs = std::filesystem;
using testsupport::probeValue;

const fs::path kExecutable = fs::path(CLIPRUNNER_BUILD_BIN_DIR) / "Cliprunner";

// What ffprobe must find in one written file.
struct Expected {
    std::string formatName;  // ffprobe's format_name
    std::string brand;       // major_brand, empty where the container has none
    std::string videoCodec;
    std::vector<std::string> videoProfiles;  // those the device plays; empty: not checked
    std::string audioCodec;
    int audioRate = 0;  // where the device takes one rate only; 0: the job's rate
};

struct UserJob {
    const char* name;
    QString device;
    QString extension;
    Expected expected;
    QString writeOnto;  // the entry to pick in the "write onto" list; empty keeps the device's own
};

void PrintTo(const UserJob& job, std::ostream* os) { *os << job.name; }

class DrivenWizard : public ::testing::Test {
protected:
    // What every written file must show besides its container and codecs: the job's frame,
    // frame rate and audio format, its share of the range, and a clean decode.
    void checkOutput(const std::string& out, double seconds, int audioRate)
    {
        const TfrmMain& w = program_->window();
        EXPECT_EQ(probeValue(out, "v:0", "width"), std::to_string(w.State().Output.FOutputWidth)) << out;
        EXPECT_EQ(probeValue(out, "v:0", "height"), std::to_string(w.State().Output.FOutputHeight)) << out;
        EXPECT_NEAR(rate(probeValue(out, "v:0", "avg_frame_rate")), w.State().Output.FFrameRate, 0.05) << out;
        EXPECT_EQ(probeValue(out, "a:0", "sample_rate"),
                  std::to_string(audioRate ? audioRate : w.State().Output.FAudioFrequency))
            << out;
        EXPECT_EQ(probeValue(out, "a:0", "channels"), std::to_string(w.State().Output.FAudioChannels)) << out;
        const double video = streamSeconds(out, "v:0");
        const double audio = streamSeconds(out, "a:0");
        EXPECT_NEAR(std::stod(probeValue(out, "", "duration")), seconds, 0.2) << out;
        EXPECT_NEAR(video, audio, 0.2) << out;
        EXPECT_EQ(testsupport::decodeErrors(out), "") << out;
    }
    static double rate(const std::string& fraction)
    {
        const size_t slash = fraction.find('/');
        if (slash == std::string::npos) return fraction.empty() ? 0.0 : std::stod(fraction);
        const double den = std::stod(fraction.substr(slash + 1));
        return den == 0 ? 0.0 : std::stod(fraction.substr(0, slash)) / den;
    }
    // A stream's own length; containers without one per stream (AVI audio) are measured by decoding.
    static double streamSeconds(const std::string& file, const std::string& stream)
    {
        const std::string d = probeValue(file, stream, "duration");
        if (!d.empty() && d != "N/A") return std::stod(d);
        const auto r = testsupport::runProcess("ffprobe", {"-v", "error", "-select_streams", stream, "-show_entries",
                                                           "packet=pts_time,duration_time", "-of", "csv=p=0", file});
        double end = 0;
        std::istringstream lines(r.output);
        for (std::string line; std::getline(lines, line);) {
            const size_t comma = line.find(',');
            if (comma == std::string::npos) continue;
            try {
                end = std::max(end, std::stod(line.substr(0, comma)) + std::stod(line.substr(comma + 1)));
            } catch (const std::exception&) {
            }
        }
        return end;
    }

    wizarddriver::WizardProgram& program(const std::vector<std::string>& arguments = {})
    {
        // The program's modules are process-wide: the old one goes before the new one comes.
        program_.reset();
        program_ = std::make_unique<wizarddriver::WizardProgram>(kExecutable, arguments);
        return *program_;
    }

    std::string messagesText() const
    {
        std::string all;
        for (const auto& m : program_->messages) all += m.text + " | ";
        return all;
    }

    testsupport::TempRegistry registry_;
    testsupport::FreshUserHome root_;
    std::unique_ptr<wizarddriver::WizardProgram> program_;
};

std::string containerTag(const std::string& file, const std::string& tag)
{
    const auto r = testsupport::runProcess("ffprobe", {"-v", "error", "-show_entries", "format_tags=" + tag, "-of",
                                                       "default=noprint_wrappers=1:nokey=1", file});
    return r.output.substr(0, r.output.find('\n'));
}

// Key frames in the file's first video stream; the decoder skips every other frame.
long keyFrameCount(const std::string& file)
{
    const auto r = testsupport::runProcess("ffprobe", {"-v", "error", "-skip_frame", "nokey", "-select_streams", "v:0",
                                                       "-show_entries", "frame=pict_type", "-of", "csv=p=0", file});
    long count = 0;
    for (size_t at = r.output.find('I'); at != std::string::npos; at = r.output.find('I', at + 1)) ++count;
    return count;
}

// Answers the H.264 settings dialog with `frames` typed in as the longest key frame interval.
wizarddriver::ModalAnswerer::Handler typeMaxKeyInterval(int frames, bool& answered)
{
    return [frames, &answered](QWidget* modal) {
        auto* h264 = qobject_cast<TfrmSettingsH264*>(modal);
        if (!h264) return false;
        h264->spMaxKeyInterval->setFocus();
        QTest::keyClick(h264->spMaxKeyInterval, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(h264->spMaxKeyInterval, QString::number(frames));
        QTest::mouseClick(h264->btnOK, Qt::LeftButton);
        answered = true;
        return true;
    };
}

// At most `interval` frames between key frames: at least one key frame in every `interval`.
void expectKeyFrameInterval(const std::string& file, long interval)
{
    const long frames = testsupport::countVideoFrames(file);
    ASSERT_GT(frames, 0);
    EXPECT_GE(keyFrameCount(file), frames / interval) << frames << " frames";
}

constexpr double kClipSeconds = 6.0;

testsupport::ClipSpec sourceClip()
{
    testsupport::ClipSpec spec;
    spec.width = 320;
    spec.height = 240;
    spec.seconds = 6;
    spec.sampleRate = 44100;
    return spec;
}

// The clip opened, the iPod Classic picked and custom mode opened, where the custom-mode jobs begin.
void openIpodInCustomMode(wizarddriver::WizardDriver& user, TfrmMain& w)
{
    user.start();
    user.openSource(testsupport::makeClip(sourceClip()));
    user.next(WizardStep::Parameters);
    user.pickDevice(QStringLiteral("Apple iPod Classic"));
    QTest::mouseClick(w.Pages().Device.AdvancedMode, Qt::LeftButton, {},
                      w.Pages().Device.AdvancedMode->rect().center());
    if (!w.Pages().Custom.isVisible()) throw std::runtime_error("custom mode did not open");
}

class WizardDrivenAsUser : public DrivenWizard, public ::testing::WithParamInterface<UserJob> {};

// The strongest tone in the first second of the file's audio, by counting zero crossings.
double toneHz(const std::string& file)
{
    const auto r = testsupport::runProcess("ffmpeg", {"-v", "error", "-i", file, "-map", "0:a:0", "-t", "1", "-ac", "1",
                                                      "-ar", "16000", "-f", "s16le", "-"});
    const size_t samples = r.output.size() / 2;
    if (samples < 1000) return 0;
    int crossings = 0;
    int16_t last = 0;
    for (size_t i = 0; i < samples; ++i) {
        int16_t v;
        std::memcpy(&v, r.output.data() + 2 * i, 2);
        if ((last < 0 && v >= 0) || (last >= 0 && v < 0)) ++crossings;
        last = v;
    }
    return crossings / 2.0 * 16000.0 / double(samples);
}

// Share of clearly red pixels in the lower third of the picture at `seconds`.
double redShareLowerThird(const std::string& file, double seconds)
{
    const auto r = testsupport::runProcess(
        "ffmpeg", {"-v", "error", "-ss", std::to_string(seconds), "-i", file, "-frames:v", "1", "-vf",
                   "crop=iw:ih/3:0:ih*2/3,scale=120:40", "-pix_fmt", "rgb24", "-f", "rawvideo", "-"});
    const size_t pixels = r.output.size() / 3;
    if (pixels == 0) return -1;
    size_t red = 0;
    for (size_t i = 0; i < pixels; ++i) {
        const auto* p = reinterpret_cast<const unsigned char*>(r.output.data() + 3 * i);
        if (p[0] > 150 && p[1] < 90 && p[2] < 90) ++red;
    }
    return double(red) / double(pixels);
}

// A DVD title chosen in the title list, its second audio track and its subtitle picked, the
// start trimmed on the trim bar, for the PSP.
TEST_F(DrivenWizard, ConvertsADvdTitleWithTheChosenTracksAndRange)
{
    wizarddriver::WizardProgram& p = program();
    TfrmMain& w = p.window();
    wizarddriver::WizardDriver user(w);
    const fs::path dvd = testsupport::makeDvdFolder();
    try {
        user.start();
        user.chooseTitleWhenAsked(2);
        user.openSource(dvd / "VIDEO_TS" / "VIDEO_TS.IFO", 2);
        user.chooseInList(w.Pages().Source.cmbLanguage, 1);
        user.chooseInList(w.Pages().Source.cmbSubtitles, 1);
        // Half a second in, and the range starts there.
        w.Pages().Preview.slPlayFile->setFocus();
        QTest::keyClick(w.Pages().Preview.slPlayFile, Qt::Key_Right, Qt::ControlModifier);
        QCoreApplication::processEvents();
        user.click(w.Pages().Preview.btnBeginSelectionToCursor);
        user.next(WizardStep::Parameters);
        user.pickDevice(QStringLiteral("Sony PSP Handheld"));
        user.convertAs(QStringLiteral("dvd"), 300000);
    } catch (const std::exception& error) {
        FAIL() << error.what() << " | messages: " << messagesText();
    }
    ASSERT_FALSE(p.messages.empty());
    EXPECT_EQ(p.messages.back().text.rfind(w.Texts[FIds192], 0), 0u) << messagesText();
    int32_t title = 0;
    ASSERT_TRUE(w.State().Source.FSource);
    w.State().Source.FSource->get_videoTrackNumber(&title);
    EXPECT_EQ(title, 2);
    EXPECT_NEAR(w.State().Range.FSelectionBegin, 500, 60);
    const double seconds = (w.State().Range.FSelectionEnd - w.State().Range.FSelectionBegin) / 1000.0;
    EXPECT_NEAR(seconds, 5.5, 0.2);

    ASSERT_EQ(w.State().Run.FOutputFiles.size(), 1u);
    const std::string out = w.State().Run.FOutputFiles.front();
    ASSERT_TRUE(fs::exists(out)) << messagesText();
    EXPECT_EQ(probeValue(out, "", "format_name"), "mov,mp4,m4a,3gp,3g2,mj2");
    EXPECT_EQ(probeValue(out, "v:0", "codec_name"), "h264");
    EXPECT_EQ(probeValue(out, "a:0", "codec_name"), "aac");
    checkOutput(out, seconds, 0);
    // The second track is the 880 Hz one.
    EXPECT_NEAR(toneHz(out), 880, 40);
    // The subtitle shows for the title's first five seconds, and only then.
    const double shown = redShareLowerThird(out, 1.0);
    const double gone = redShareLowerThird(out, 5.2);
    EXPECT_GT(shown, 0.05);
    EXPECT_GT(shown, gone + 0.04);
}

// Custom mode: the iPod's H.264 profile edited in its settings dialog (the key frame interval),
// the edit kept in the custom profile, and the job written from it.
TEST_F(DrivenWizard, CustomModeWritesTheEditedH264Profile)
{
    wizarddriver::WizardProgram& p = program();
    TfrmMain& w = p.window();
    wizarddriver::WizardDriver user(w);
    try {
        openIpodInCustomMode(user, w);
        bool edited = false;
        user.modals().expect(typeMaxKeyInterval(10, edited));
        user.click(w.Pages().Custom.btnPresetAdvanced);
        if (!edited) throw std::runtime_error("the H.264 settings did not open");
        if (!w.State().Catalogue.FCustomSettings || w.State().Catalogue.FCustomSettings->H264.MaxKeyInterval != 10)
            throw std::runtime_error("the edited key frame interval did not reach the custom profile");
        user.convertAs(QStringLiteral("custom"), 300000);
    } catch (const std::exception& error) {
        FAIL() << error.what() << " | messages: " << messagesText();
    }
    ASSERT_EQ(w.State().Run.FOutputFiles.size(), 1u) << messagesText();
    const std::string out = w.State().Run.FOutputFiles.front();
    ASSERT_TRUE(fs::exists(out)) << messagesText();
    EXPECT_EQ(probeValue(out, "v:0", "codec_name"), "h264");
    checkOutput(out, kClipSeconds, 0);
    expectKeyFrameInterval(out, 10);
}

// A user preset saved from custom mode (the iPod's profile with a short key frame interval),
// loaded again in a window started afresh on the same settings, and the job written from it.
TEST_F(DrivenWizard, UserPresetSavedAndLoadedAgainWritesItsSettings)
{
    const QString name = QStringLiteral("Short GOP iPod");
    fs::path saved;
    {
        wizarddriver::WizardProgram& p = program();
        TfrmMain& w = p.window();
        wizarddriver::WizardDriver user(w);
        bool named = false;
        try {
            openIpodInCustomMode(user, w);
            bool edited = false;
            user.modals().expect(typeMaxKeyInterval(12, edited));
            user.click(w.Pages().Custom.btnPresetAdvanced);
            if (!edited) throw std::runtime_error("the H.264 settings did not open");
            user.modals().expect([&](QWidget* modal) {
                auto* form = qobject_cast<TfrmSavePreset*>(modal);
                if (!form) return false;
                form->txtPresetName->setFocus();
                QTest::keyClick(form->txtPresetName, Qt::Key_A, Qt::ControlModifier);
                QTest::keyClicks(form->txtPresetName, name);
                QTest::mouseClick(form->btnOk, Qt::LeftButton);
                named = true;
                return true;
            });
            user.click(w.Pages().Custom.btnSavePreset);
        } catch (const std::exception& error) {
            FAIL() << error.what() << " | messages: " << messagesText();
        }
        ASSERT_TRUE(named) << messagesText();
        saved = fs::path(TfrmMain::UserPresetsFolder()) / (name.toStdString() + ".xml");
        ASSERT_TRUE(fs::exists(saved)) << messagesText();
        EXPECT_EQ(w.Pages().Custom.cmbVideoPreset->currentText(), name);
    }

    // A new window knows nothing of the preset but its file.
    wizarddriver::WizardProgram& p = program();
    TfrmMain& w = p.window();
    wizarddriver::WizardDriver user(w);
    try {
        openIpodInCustomMode(user, w);
        if (w.Pages().Custom.cmbVideoPreset->findText(name) >= 0)
            throw std::runtime_error("the preset is listed before it was loaded");
        bool loaded = false;
        user.modals().expect([&](QWidget* modal) {
            auto* form = qobject_cast<TfrmLoadPreset*>(modal);
            if (!form) return false;
            const auto rows = form->lvPresets->findItems(name, Qt::MatchExactly);
            if (rows.isEmpty()) return false;
            QTest::mouseClick(form->lvPresets->viewport(), Qt::LeftButton, {},
                              form->lvPresets->visualItemRect(rows.front()).center());
            QTest::mouseClick(form->btnOk, Qt::LeftButton);
            loaded = true;
            return true;
        });
        user.click(w.Pages().Custom.btnLoadPreset);
        if (!loaded) throw std::runtime_error("the load preset form did not list the saved preset");
        if (w.Pages().Custom.cmbVideoPreset->currentText() != name)
            throw std::runtime_error("the loaded preset is not the chosen one");
        user.convertAs(QStringLiteral("preset"), 300000);
    } catch (const std::exception& error) {
        FAIL() << error.what() << " | messages: " << messagesText();
    }
    ASSERT_EQ(w.State().Run.FOutputFiles.size(), 1u) << messagesText();
    const std::string out = w.State().Run.FOutputFiles.front();
    ASSERT_TRUE(fs::exists(out)) << messagesText();
    EXPECT_EQ(containerTag(out, "major_brand"), "M4V ");
    EXPECT_EQ(probeValue(out, "v:0", "codec_name"), "h264");
    EXPECT_EQ(probeValue(out, "a:0", "codec_name"), "aac");
    checkOutput(out, kClipSeconds, 0);
    // The saved key frame interval came back with the preset.
    expectKeyFrameInterval(out, 12);
}

// The PSP edition: no device step, Next on the source converts at once.
TEST_F(DrivenWizard, PspEditionConvertsStraightFromTheSource)
{
    wizarddriver::WizardProgram& p = program({"-md:psp"});
    TfrmMain& w = p.window();
    wizarddriver::WizardDriver user(w);
    try {
        user.start();
        user.openSource(testsupport::makeClip(sourceClip()));
        user.next(WizardStep::Progress);
        user.waitForCompletion(300000);
    } catch (const std::exception& error) {
        FAIL() << error.what() << " | messages: " << messagesText();
    }
    ASSERT_FALSE(p.messages.empty());
    ASSERT_EQ(w.State().Run.FOutputFiles.size(), 1u) << messagesText();
    const std::string out = w.State().Run.FOutputFiles.front();
    ASSERT_TRUE(fs::exists(out)) << messagesText();
    EXPECT_EQ(probeValue(out, "", "format_name"), "mov,mp4,m4a,3gp,3g2,mj2");
    EXPECT_EQ(probeValue(out, "v:0", "codec_name"), "h264");
    EXPECT_EQ(probeValue(out, "a:0", "codec_name"), "aac");
    EXPECT_LE(std::stoi(probeValue(out, "v:0", "width")), 480);
    EXPECT_LE(std::stoi(probeValue(out, "v:0", "height")), 272);
    checkOutput(out, kClipSeconds, 0);
}

// The Xbox 360 edition's profile writes Windows Media: the file written is the one its source
// page named, extension included.
TEST_F(DrivenWizard, XboxEditionWritesTheFileItsPageNames)
{
    wizarddriver::WizardProgram& p = program({"-md:xbox"});
    TfrmMain& w = p.window();
    wizarddriver::WizardDriver user(w);
    std::string shown;
    try {
        user.start();
        user.openSource(testsupport::makeClip(sourceClip()));
        shown = (w.Pages().Output.txtFileName->text() + w.Pages().Output.txtExtension->text()).toStdString();
        user.next(WizardStep::Progress);
        user.waitForCompletion(300000);
    } catch (const std::exception& error) {
        FAIL() << error.what() << " | messages: " << messagesText();
    }
    ASSERT_EQ(w.State().Run.FOutputFiles.size(), 1u) << messagesText();
    const std::string out = w.State().Run.FOutputFiles.front();
    EXPECT_EQ(fs::path(out).filename().string(), shown);
    ASSERT_TRUE(fs::exists(out)) << messagesText();
    EXPECT_EQ(probeValue(out, "", "format_name"), "asf");
    EXPECT_EQ(probeValue(out, "v:0", "codec_name"), "wmv2");
}

// Recordings whose picture states no rate (written live, cut short) convert for a device and in
// a single-device edition, their rate measured and shown; one whose rate nothing tells (a
// picture a second) shows none and converts as a source of a high rate does. With 700 MB for
// the device the level's rate is the output's; the edition's size box is its budget.
TEST_F(DrivenWizard, RecordingsOfUnstatedRateConvertForTheDeviceAndInAnEdition)
{
    std::vector<testsupport::LiveRecording> sources = testsupport::liveRecordings();
    sources.push_back({"a picture a second", testsupport::liveSlideshow()});
    for (const bool edition : {false, true})
        for (size_t i = 0; i < sources.size(); ++i) {
            const testsupport::LiveRecording& source = sources[i];
            SCOPED_TRACE(source.name + (edition ? " in the iPod edition" : " for the iPhone"));
            wizarddriver::WizardProgram& p =
                program(edition ? std::vector<std::string>{"-md:ipod"} : std::vector<std::string>{});
            TfrmMain& w = p.window();
            wizarddriver::WizardDriver user(w);
            try {
                user.start();
                user.openSource(source.path);
                if (edition) {
                    user.next(WizardStep::Progress);
                    user.waitForCompletion(300000);
                } else {
                    user.next(WizardStep::Parameters);
                    user.pickDevice(QStringLiteral("Apple iPhone"));
                    user.convertAs(QStringLiteral("iphone_%1").arg(i), 300000);
                }
            } catch (const std::exception& error) {
                ADD_FAILURE() << error.what() << " | messages: " << messagesText();
                continue;
            }
            ASSERT_FALSE(p.messages.empty());
            EXPECT_EQ(p.messages.back().text.rfind(w.Texts[FIds192], 0), 0u) << messagesText();
            ASSERT_EQ(w.State().Run.FOutputFiles.size(), 1u) << messagesText();
            const std::string out = w.State().Run.FOutputFiles.front();
            ASSERT_TRUE(fs::exists(out)) << messagesText();
            checkOutput(out, w.State().Range.FSelectionDuration, 0);

            const std::string shown = w.Pages().Output.lvSummary->topLevelItem(1)->text(1).toStdString();
            const double own = testsupport::packetsOwnRate(source.path, true);
            const bool measurable = i + 1 < sources.size();
            if (measurable) {
                ASSERT_FALSE(shown.empty());
                EXPECT_NEAR(std::stod(shown) * 1000, own, own * 0.15) << shown;
            } else {
                EXPECT_EQ(shown, "--");
            }

            const CVideoSettings* profile = w.SelectedProfile();
            ASSERT_TRUE(profile);
            const tPreset* level = profile->QualityLevel(profile->ResolutionIndex, std::max(profile->Quality, 0));
            ASSERT_TRUE(level);
            const int kbps = w.State().Output.FJob.video.kbps;
            if (edition) {
                EXPECT_GE(kbps, 100);
                EXPECT_LE(kbps, level->VBitrate);
                EXPECT_LE(fs::file_size(out), uintmax_t(w.State().Output.FDestinationFileMaxSize));
            } else {
                EXPECT_EQ(kbps, level->VBitrate);
            }
            // A picture that changes every frame fills what it is given; one that stays still for
            // a second needs little of it.
            const double written = testsupport::packetsOwnRate(out, true);
            if (measurable) {
                EXPECT_NEAR(written, kbps * 1000.0, kbps * 250.0);
            } else {
                EXPECT_GT(written, 0.0);
            }
        }
}

// Recordings written live that open on a still picture, or on black and silence, convert for a
// device as the same streams copied into an MP4 (which states their rates) do: the size and rate
// chosen stand on the rate of the whole, not of the first seconds.
TEST_F(DrivenWizard, RecordingsOpeningQuietlyGetWhatTheirStreamsInAnMp4Get)
{
    struct Chosen {
        int width = 0, height = 0, kbps = 0;
    };
    int converted = 0;
    auto convert = [&](const fs::path& source) {
        wizarddriver::WizardProgram& p = program();
        TfrmMain& w = p.window();
        wizarddriver::WizardDriver user(w);
        user.start();
        user.openSource(source);
        user.next(WizardStep::Parameters);
        user.pickDevice(QStringLiteral("Apple iPhone"));
        user.convertAs(QStringLiteral("quiet_%1").arg(converted++), 300000);
        EXPECT_EQ(p.messages.back().text.rfind(w.Texts[FIds192], 0), 0u) << messagesText();
        EXPECT_EQ(w.State().Run.FOutputFiles.size(), 1u) << messagesText();
        if (w.State().Run.FOutputFiles.size() == 1)
            checkOutput(w.State().Run.FOutputFiles.front(), w.State().Range.FSelectionDuration, 0);
        const auto& video = w.State().Output.FJob.video;
        return Chosen{video.width, video.height, video.kbps};
    };
    for (const testsupport::LiveRecording& source : testsupport::quietOpenings()) {
        SCOPED_TRACE(source.name);
        try {
            const Chosen live = convert(source.path);
            const Chosen copied = convert(testsupport::copiedIntoMp4(source.path));
            EXPECT_EQ(live.width, copied.width);
            EXPECT_EQ(live.height, copied.height);
            EXPECT_EQ(live.kbps, copied.kbps);
        } catch (const std::exception& error) {
            ADD_FAILURE() << error.what() << " | messages: " << messagesText();
        }
    }
}

TEST_P(WizardDrivenAsUser, ConvertsAVideoFileForTheDevice)
{
    const UserJob& job = GetParam();
    wizarddriver::WizardProgram& p = program();
    TfrmMain& w = p.window();
    wizarddriver::WizardDriver user(w);
    try {
        user.start();
        user.openSource(testsupport::makeClip(sourceClip()));
        user.next(WizardStep::Parameters);
        user.pickDevice(job.device);
        if (!job.writeOnto.isEmpty()) user.chooseInList(w.Pages().Device.cmbDestinationDrive, job.writeOnto);
        user.convertAs(QString::fromUtf8(job.name), 300000);
    } catch (const std::exception& error) {
        FAIL() << error.what() << " | messages: " << messagesText();
    }
    ASSERT_FALSE(p.messages.empty());
    EXPECT_EQ(p.messages.back().text.rfind(w.Texts[FIds192], 0), 0u) << messagesText();

    // One file under the job's own name, also on two CDs: a range this short fits the first
    // CD, so the second part is never begun and the first takes the name without "_p1".
    ASSERT_EQ(w.State().Run.FOutputFiles.size(), 1u) << messagesText();
    const std::string out = w.State().Run.FOutputFiles.front();
    EXPECT_EQ(fs::path(out).filename().string(), std::string(job.name) + job.extension.toStdString());
    ASSERT_TRUE(fs::exists(out)) << messagesText();
    // No part is left under its part name, and no empty second part.
    for (const char* part : {"_p1", "_p2"}) {
        const fs::path partName = fs::path(out).parent_path() / (job.name + (part + job.extension.toStdString()));
        EXPECT_FALSE(fs::exists(partName)) << partName;
    }
    const Expected& e = job.expected;
    EXPECT_EQ(probeValue(out, "", "format_name"), e.formatName);
    if (!e.brand.empty()) {
        EXPECT_EQ(containerTag(out, "major_brand"), e.brand);
    }
    EXPECT_EQ(probeValue(out, "v:0", "codec_name"), e.videoCodec);
    if (!e.videoProfiles.empty()) {
        EXPECT_THAT(e.videoProfiles, ::testing::Contains(probeValue(out, "v:0", "profile")));
    }
    EXPECT_EQ(probeValue(out, "a:0", "codec_name"), e.audioCodec);
    checkOutput(out, kClipSeconds, e.audioRate);
    EXPECT_LE(fs::file_size(out), uintmax_t(w.State().Output.FDestinationFileMaxSize));
}

INSTANTIATE_TEST_SUITE_P(
    DeviceFamilies, WizardDrivenAsUser,
    ::testing::Values(
        UserJob{"ipod",
                QStringLiteral("Apple iPod Classic"),
                QStringLiteral(".m4v"),
                {"mov,mp4,m4a,3gp,3g2,mj2", "M4V ", "h264", {"Constrained Baseline", "Baseline"}, "aac"}},
        UserJob{"psp",
                QStringLiteral("Sony PSP Handheld"),
                QStringLiteral(".mp4"),
                {"mov,mp4,m4a,3gp,3g2,mj2", "", "h264", {"Constrained Baseline", "Baseline", "Main"}, "aac"}},
        UserJob{"ps3_two_cds",
                QStringLiteral("Sony PlayStation 3"),
                QStringLiteral(".mp4"),
                {"mov,mp4,m4a,3gp,3g2,mj2", "", "h264", {"High", "Main", "Constrained Baseline"}, "aac", 48000},
                QStringLiteral("2 CDs")},
        UserJob{
            "xbox360", QStringLiteral("Microsoft Xbox 360"), QStringLiteral(".wmv"), {"asf", "", "wmv2", {}, "wmav2"}},
        UserJob{"phone_3gp",
                QStringLiteral("Mobile Phone (3GP, GSM)"),
                QStringLiteral(".3gp"),
                {"mov,mp4,m4a,3gp,3g2,mj2", "3gp4", "mpeg4", {}, "amr_nb"}},
        UserJob{
            "dvd_player", QStringLiteral("DivX DVD Player"), QStringLiteral(".avi"), {"avi", "", "mpeg4", {}, "mp3"}}),
    [](const ::testing::TestParamInfo<UserJob>& job) { return std::string(job.param.name); });

}  // namespace wizard_driven_as_user_media_test
