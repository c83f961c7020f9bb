// One job of each output kind the catalogue makes (container x video codec x audio codec),
// through the window's own job set-up and the real engine: its output checked against the
// device's limits as the catalogue's comment lists them, and its pictures against the source's.
// Every profile at every level is checked against the limits without converting in
// ConversionJobTest.
#include "tests/wizard/WizardWindowFixture.h"
#include "tests/wizard/WizardStateSetup.h"
#include "tests/wizard/FileSource.h"

#include "platform/com/ClassTable.h"
#include "settings/CVideoSettings.h"
#include "tests/support/CatalogueLimits.h"
#include "tests/support/MediaFixtures.h"
#include "tests/support/OffscreenApplication.h"
#include "tests/support/Process.h"
#include "tests/support/WaitFor.h"
#include "wizard/run/ConversionJobBuilder.h"
#include "wizard/device/DeviceTreeDelegate.h"
#include "wizard/ProgramForms.h"
#include "wizard/run/TCQorvelSimpleConverter.h"

#include <QApplication>
#include <QComboBox>
#include <QTest>
#include <QTreeWidget>

#include <map>
#include <set>
#include <tuple>
#include <sstream>

namespace device_profiles_media_test {

// Structural similarity of a device's output to the source, at a small common size.
constexpr double kSimilarityFloor = 0.8;

using Limit = testsupport::CatalogueLimit;

// "limit id=1 codec=h264 frame=480x272 kbps=1500 level=30 profile=main" lines of the comment:
// the device's line under "", each codec's under its name.
std::map<int, std::map<std::string, Limit>> deviceLimits(const std::filesystem::path& catalogue)
{
    std::map<int, std::map<std::string, Limit>> limits;
    for (Limit& limit : testsupport::catalogueLimitLines(catalogue.string()))
        limits[std::stoi(limit["id"])][limit.count("codec") ? limit["codec"] : ""] = limit;
    return limits;
}

double ratio(const std::string& fraction)
{
    const auto slash = fraction.find('/');
    if (slash == std::string::npos) return fraction.empty() ? 0 : std::stod(fraction);
    const double d = std::stod(fraction.substr(slash + 1));
    return d == 0 ? 0 : std::stod(fraction.substr(0, slash)) / d;
}

// Bits per second of one stream, from its packets: AVI and ASF do not state it.
double streamKbps(const std::string& file, const std::string& stream)
{
    const auto r = testsupport::runProcess("ffprobe", {"-v", "error", "-select_streams", stream, "-show_entries",
                                                       "packet=size,pts_time", "-of", "csv=p=0", file});
    double bytes = 0, first = 1e9, last = -1e9;
    std::istringstream lines(r.output);
    for (std::string line; std::getline(lines, line);) {
        const auto comma = line.find(',');
        if (comma == std::string::npos) continue;
        try {
            const double t = std::stod(line.substr(0, comma));
            first = std::min(first, t);
            last = std::max(last, t);
            bytes += std::stod(line.substr(comma + 1));
        } catch (const std::exception&) {
        }
    }
    const double seconds = last - first;
    return seconds > 0 ? bytes * 8 / 1000 / seconds : 0;
}

const char* extensionOf(int container)
{
    switch (container) {
        case 1: return ".avi";
        case 2: return ".3gp";
        case 3: return ".3g2";
        case 6: return ".m4v";
        case 7: return ".mov";
        case 8: return ".wmv";
        default: return ".mp4";
    }
}

struct Job {
    int position = 0;  // in the catalogue
    int quality = 0;
};

// An output kind: the job's container (the window's code), its video codec (the index of the
// codec's values: 0 H.264, 1 MPEG-4, 2 WMV) and its audio format (0: none).
using KindKey = std::tuple<int, size_t, int>;

struct OutputKind {
    const char* name;
    KindKey key;
};

void PrintTo(const OutputKind& kind, std::ostream* os) { *os << kind.name; }

// Every kind the catalogue makes; TheTableHoldsEveryOutputKindOfTheCatalogue keeps it whole.
const OutputKind kKinds[] = {
    {"avi_mpeg4_mp3", {1, 1, 1}}, {"3gp_mpeg4_amr", {2, 1, 3}},  {"3g2_mpeg4_aac", {3, 1, 2}},
    {"mp4_mpeg4_aac", {4, 1, 2}}, {"psp_h264_aac", {5, 0, 2}},   {"psp_mpeg4_aac", {5, 1, 2}},
    {"ipod_h264_aac", {6, 0, 2}}, {"ipod_mpeg4_aac", {6, 1, 2}}, {"wmv_wmv_wma", {8, 2, 4}},
};

// The first profile and level of each output kind, as the window's job set-up decides for the
// opened source.
std::map<KindKey, Job> firstJobOfEachKind(TfrmMain& w)
{
    const auto facts = conversionjob::ReadSourceFacts(
        w.State().Source.FSourceVideoFormat.get(), w.State().Source.FSourceAudioFormat.get(),
        w.State().Source.FSourceAudioBitrate, w.State().Source.FSource.get());
    std::map<KindKey, Job> jobs;
    for (int p = 0; p < w.State().Catalogue.FPresetCount; ++p) {
        CVideoSettings& profile = *w.State().Catalogue.FPresets[static_cast<size_t>(p)];
        const int quality = profile.Quality;
        for (int q = 0; q < 3; ++q) {
            profile.Quality = q;
            conversionjob::Selection selection;
            selection.profile = &profile;
            selection.selectionSeconds = w.State().Range.FSelectionDuration;
            const auto built = conversionjob::BuildConversionJob(facts, selection, {1, int64_t(1) << 30});
            const auto* job = std::get_if<ConversionJob>(&built);
            if (!job) continue;
            jobs.try_emplace({job->outputFormat, job->video.values.index(), job->audio ? job->audio->format : 0},
                             Job{p, q});
        }
        profile.Quality = quality;
    }
    return jobs;
}

// The mean structural similarity of the output's pictures and the source's, both sampled five
// times a second and scaled to one small size; `crop` takes the picture out of its borders
// first ("w:h:x:y" of the output frame, empty for none). 1 is the same picture.
double pictureSimilarity(const std::string& output, const std::filesystem::path& source, const std::string& crop)
{
    const std::string sampled = ",fps=5,scale=160:90:flags=bicubic,setsar=1,setpts=N/TB";
    const std::string graph =
        "[0:v]" + (crop.empty() ? "null" : "crop=" + crop) + sampled + "[a];[1:v]null" + sampled + "[b];[a][b]ssim";
    const auto r = testsupport::runProcess("ffmpeg", {"-hide_banner", "-nostats", "-i", output, "-i", source.string(),
                                                      "-lavfi", graph, "-f", "null", "-"});
    const auto at = r.errors.rfind("All:");
    return at == std::string::npos ? 0 : std::stod(r.errors.substr(at + 4));
}

// What the set-up chose, kept for the check once the engine is done.
struct Started {
    Job job;
    std::string name;
    int device = 0;
    int container = 0;
    int codecType = 0;
    int width = 0, height = 0;
    double frameRate = 0;
    int videoKbps = 0;
    int audioFormat = 0, sampleRate = 0, channels = 0;
    std::string output;
};

class DeviceProfiles : public wizardtest::WizardWindowFixture {
protected:
    void SetUp() override
    {
        WizardWindowFixture::SetUp();
        dialogs_ = std::make_unique<ProgramDialogs>();
    }
    void TearDown() override
    {
        windows_.clear();
        dialogs_.reset();
        WizardWindowFixture::TearDown();
    }

    TfrmMain& newWindow()
    {
        auto w = std::make_unique<TfrmMain>(std::vector<std::string>{wizardtest::kExecutable.string()});
        w->ShowMessage = [this](const std::string& text, TMsgDlgType type, TMsgDlgButtons) {
            messages.push_back({text, type});
            return int(mrOk);
        };
        w->ShowMessageEx = [this](const std::string& text, TMsgDlgType type, TMsgDlgButtonsEx,
                                  tagTQorvelMsgDlgParams*) {
            messages.push_back({text, type});
            return int(mrOk);
        };
        w->show();
        QCoreApplication::processEvents();
        windows_.push_back(std::move(w));
        return *windows_.back();
    }

    // The source as the source step leaves it.
    static void openSource(TfrmMain& w, const std::filesystem::path& clip, int width, int height)
    {
        wizardtest::openFileSource(w, clip, width, height);
        WizardStateSetup::Of(w).Range.FSelectionDuration = 6;  // the clip's seconds
    }

    // Picks the job's device row and quality, runs the set-up and starts the engine; false with
    // the reason recorded when the window refuses.
    bool start(TfrmMain& w, const Job& job, Started& s)
    {
        QTreeWidgetItem* all = w.CategoryNode(11);
        QTreeWidgetItem* row = nullptr;
        for (int i = 0; all && i < all->childCount(); ++i)
            if (all->child(i)->data(0, devicetree::PositionRole).toInt() == job.position) row = all->child(i);
        if (!row) {
            ADD_FAILURE() << "no device row for catalogue position " << job.position;
            return false;
        }
        WizardStateSetup::Of(w).Window.FCurrentStep = WizardStep::Parameters;
        w.ShowStep();
        w.SelectDeviceRow(row);
        // A pick from the list arrives as the user's activation, not as a change of index.
        w.Pages().Device.cmbQuality->setCurrentIndex(job.quality);
        emit w.Pages().Device.cmbQuality->activated(job.quality);
        CVideoSettings& profile = *w.State().Catalogue.FPresets[static_cast<size_t>(job.position)];
        s.job = job;
        s.name = profile.Name + " quality " + std::to_string(job.quality);
        EXPECT_EQ(profile.Quality, job.quality) << s.name;
        const size_t shown = messages.size();
        WizardStateSetup::Of(w).Window.FCurrentStep = WizardStep::Destination;
        if (!w.PrepareConversion()) {
            ADD_FAILURE() << s.name << " refused: " << (messages.size() > shown ? messages.back().text : "");
            return false;
        }
        s.device = profile.Device;
        s.output = (root / "out" /
                    (std::to_string(job.position) + "-" + std::to_string(job.quality) +
                     extensionOf(int(w.State().Output.FOutputFormat))))
                       .string();
        WizardStateSetup::Of(w).Run.FOutputFiles = {s.output};
        w.SimpleConverter->Converter()->put_TemporaryFolder(AnsiToBstr((root / "tmp").string() + "/"));
        WizardStateSetup::Of(w).Window.FCurrentStep = WizardStep::Progress;
        w.StartConversionStep();
        if (!w.State().Run.FConverting) {
            ADD_FAILURE() << s.name << " did not start: " << (messages.size() > shown ? messages.back().text : "");
            return false;
        }
        s.container = w.State().Output.FOutputFormat;
        s.codecType = w.State().Output.FVideoCodecType;
        s.width = w.State().Output.FOutputWidth;
        s.height = w.State().Output.FOutputHeight;
        s.frameRate = w.State().Output.FFrameRate;
        s.videoKbps = w.State().Output.FVideoBitrate;
        s.audioFormat = w.State().Output.FAudioFormat;
        s.sampleRate = w.State().Output.FAudioFrequency;
        s.channels = w.State().Output.FAudioChannels;
        return true;
    }

    std::unique_ptr<ProgramDialogs> dialogs_;
    std::vector<std::unique_ptr<TfrmMain>> windows_;
};

void expectWithinLimits(const Started& s, const std::map<std::string, Limit>& limits, const std::filesystem::path& clip)
{
    using testsupport::probeValue;
    SCOPED_TRACE(s.name);
    const std::string& out = s.output;
    ASSERT_TRUE(std::filesystem::exists(out));
    ASSERT_EQ(limits.count(""), 1u);
    const Limit& device = limits.at("");
    EXPECT_EQ(s.container, std::stoi(device.at("container")));

    // The container, and for the QuickTime family the brand the device looks for.
    const std::string format = probeValue(out, "", "format_name");
    const auto tags = testsupport::runProcess(
        "ffprobe", {"-v", "error", "-show_entries", "format_tags=major_brand", "-of", "default=nw=1:nk=1", out});
    const std::string brand = tags.output.substr(0, tags.output.find('\n'));
    switch (s.container) {
        case 1: EXPECT_EQ(format, "avi"); break;
        case 8: EXPECT_EQ(format, "asf"); break;
        case 2: EXPECT_EQ(brand.substr(0, 3), "3gp"); break;
        case 3: EXPECT_EQ(brand.substr(0, 3), "3g2"); break;
        case 5: EXPECT_TRUE(brand == "MSNV" || brand.substr(0, 3) == "mp4" || brand == "isom") << brand; break;
        case 6: EXPECT_TRUE(brand == "M4V " || brand == "M4V" || brand == "M4VH") << brand; break;
        default: EXPECT_TRUE(brand.substr(0, 3) == "mp4" || brand == "isom") << brand; break;
    }

    const std::string codec = probeValue(out, "v:0", "codec_name");
    const std::string family = codec == "h264" ? "h264" : codec.rfind("wmv", 0) == 0 ? "wmv" : "mpeg4";
    EXPECT_TRUE(codec == "h264" || codec == "mpeg4" || family == "wmv") << codec;
    ASSERT_EQ(limits.count(family), 1u) << "the device takes no " << codec;
    const Limit& video = limits.at(family);
    const std::string profile = probeValue(out, "v:0", "profile");
    if (family == "h264") {
        EXPECT_LE(std::stoi(probeValue(out, "v:0", "level")), std::stoi(video.at("level")));
        const std::string allowed = video.at("profile");
        if (allowed == "baseline") {
            EXPECT_NE(profile.find("Baseline"), std::string::npos) << profile;
        } else if (allowed == "main") {
            EXPECT_TRUE(profile.find("Baseline") != std::string::npos || profile == "Main") << profile;
        }
    } else if (family == "mpeg4" && video.at("profile") == "simple") {
        EXPECT_EQ(profile, "Simple Profile");
    }

    const int width = std::stoi(probeValue(out, "v:0", "width"));
    const int height = std::stoi(probeValue(out, "v:0", "height"));
    const std::string frame = video.at("frame");
    EXPECT_EQ(width, s.width);
    EXPECT_EQ(height, s.height);
    EXPECT_LE(width, std::stoi(frame.substr(0, frame.find('x'))));
    EXPECT_LE(height, std::stoi(frame.substr(frame.find('x') + 1)));
    const double fps = ratio(probeValue(out, "v:0", "avg_frame_rate"));
    EXPECT_LE(fps, std::stod(device.at("fps")) + 0.01);
    EXPECT_GT(fps, 0);

    const double kbps = streamKbps(out, "v:0");
    // A clip of a few seconds leaves the rate control little time to settle.
    EXPECT_NEAR(kbps, s.videoKbps, s.videoKbps * 0.2) << "kbit/s of the video";
    EXPECT_LE(s.videoKbps, std::stoi(video.at("kbps")));

    const std::map<std::string, std::vector<std::string>> audioCodecs = {
        {"mp3", {"mp3"}}, {"aac", {"aac"}}, {"amr", {"amr_nb"}}, {"wma", {"wmav2", "wmav1"}}};
    const std::string audio = probeValue(out, "a:0", "codec_name");
    const auto& names = audioCodecs.at(device.at("audio"));
    EXPECT_NE(std::find(names.begin(), names.end(), audio), names.end()) << audio;
    EXPECT_LE(std::stoi(probeValue(out, "a:0", "sample_rate")), std::stoi(device.at("hz")));
    EXPECT_EQ(std::stoi(probeValue(out, "a:0", "sample_rate")), s.sampleRate);
    EXPECT_LE(std::stoi(probeValue(out, "a:0", "channels")), std::stoi(device.at("channels")));
    EXPECT_EQ(testsupport::decodeErrors(out), "");
    // Garbage, a wrong colour or a squeezed picture fall far below this; coding at the lowest
    // bitrates of a phone stays well above it.
    EXPECT_GT(pictureSimilarity(out, clip, ""), kSimilarityFloor);
}

testsupport::ClipSpec clipSpec()
{
    testsupport::ClipSpec spec;
    spec.width = 640;
    spec.height = 360;
    spec.seconds = 6;
    spec.frameRate = "30000/1001";
    spec.sampleRate = 48000;
    return spec;
}

// The catalogue makes every kind of the table and no other.
TEST_F(DeviceProfiles, TheTableHoldsEveryOutputKindOfTheCatalogue)
{
    const auto spec = clipSpec();
    TfrmMain& w = newWindow();
    openSource(w, testsupport::makeClip(spec), spec.width, spec.height);
    ASSERT_EQ(w.State().Catalogue.FPresetCount, 33);
    std::set<KindKey> made, listed;
    for (const auto& [key, job] : firstJobOfEachKind(w)) made.insert(key);
    for (const OutputKind& kind : kKinds) EXPECT_TRUE(listed.insert(kind.key).second) << kind.name << " twice";
    EXPECT_EQ(made, listed);
}

// One conversion per kind, each its own test, so that a loaded machine spreads them and no one
// test waits for all of them.
class EachOutputKind : public DeviceProfiles, public ::testing::WithParamInterface<OutputKind> {};

TEST_P(EachOutputKind, MeetsItsDeviceLimitsAndKeepsThePictures)
{
    const auto spec = clipSpec();
    const auto clip = testsupport::makeClip(spec);
    std::filesystem::create_directories(root / "out");
    const auto limits = deviceLimits(std::filesystem::path(CLIPRUNNER_BUILD_BIN_DIR) / "presets" / "preset.xml");

    TfrmMain& w = newWindow();
    openSource(w, clip, spec.width, spec.height);
    ASSERT_EQ(w.State().Catalogue.FPresetCount, 33);
    const auto jobs = firstJobOfEachKind(w);
    const auto job = jobs.find(GetParam().key);
    ASSERT_NE(job, jobs.end()) << "no profile of the catalogue makes " << GetParam().name;

    Started s;
    ASSERT_TRUE(start(w, job->second, s));
    // Done once the completion step has run and left the window on the source step.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return !w.State().Run.FConverting && w.State().Window.FCurrentStep == WizardStep::Source; },
        testsupport::kHangMs))
        << s.name << ": the run did not end";
    ASSERT_EQ(limits.count(s.device), 1u) << s.name;
    expectWithinLimits(s, limits.at(s.device), clip);
}

INSTANTIATE_TEST_SUITE_P(Catalogue, EachOutputKind, ::testing::ValuesIn(kKinds),
                         [](const ::testing::TestParamInfo<OutputKind>& kind) { return std::string(kind.param.name); });

}  // namespace device_profiles_media_test
