// qcconv's arguments read into a job and written back give the same job, and the job set on a
// real converter is the job the converter then holds: the benchmark of the whole program against
// qcconv relies on both.
#include "ConversionOptions.h"
#include "ConverterJob.h"

#include "converter/ConverterClasses.h"
#include "converter/ConverterParameterNames.h"
#include "platform/com/ClassTable.h"
#include "platform/com/OwnerThreadDispatcher.h"
#include "platform/media/components/MediaClasses.h"
#include "platform/media/interfaces/FormatInterfaces.h"
#include "wizard/run/ConverterJobSetup.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace {

// One parameter case: the name labels the test instance, and the args are appended after the
// common arguments in parsed.
struct Job {
    const char* name;
    std::vector<std::string> args;
};

// gtest prints a parameter in failure messages with this, so a case shows as its name.
void PrintTo(const Job& job, std::ostream* os) { *os << job.name; }

// The apartment and the class registrations come before any test body, which creates a converter
// through the class table.
class ConverterJob : public ::testing::TestWithParam<Job> {
protected:
    ConverterJob() : apartment_(std::make_shared<com::ManualDispatcher>())
    {
        qorvel::media::registerMediaClasses();
        qorvel::converter::registerConverterClasses();
    }

    // The common arguments fix values the round trip checks afterwards: track 3, audio stream 1,
    // the parts folder and a fractional end of 61500.25. The case's own arguments follow them.
    static qcconv::ConversionOptions parsed(std::vector<std::string> args)
    {
        std::vector<std::string> all = {
            "--source", "/nonexistent/in.vob", "--begin",       "1500", "--end", "61500.25", "--audio-stream", "1",
            "--temp",   "/nonexistent/parts/", "--video-track", "3"};
        all.insert(all.end(), args.begin(), args.end());
        std::string error;
        auto options = qcconv::parseOptions(all, error);
        // EXPECT rather than ASSERT, because gtest's ASSERT macros only work in functions
        // returning void. A failed parse still records a failure, and the default options keep the
        // test running.
        EXPECT_TRUE(options) << error;
        return options.value_or(qcconv::ConversionOptions{});
    }

private:
    com::ScopedApartment apartment_;
};

// Parses, writes the job back, parses that and writes it again. Equal argument lists show that
// nothing is lost or changed on the way.
TEST_P(ConverterJob, ArgumentsWrittenBackGiveTheSameJob)
{
    const qcconv::ConversionOptions given = parsed(GetParam().args);
    const std::vector<std::string> written = qcconv::jobArguments(given.job, given.temporaryFolder);
    std::string error;
    const auto read = qcconv::parseOptions(written, error);
    ASSERT_TRUE(read) << error;
    EXPECT_EQ(qcconv::jobArguments(read->job, read->temporaryFolder), written);
    EXPECT_EQ(read->temporaryFolder, "/nonexistent/parts/");
    EXPECT_EQ(read->job.videoTrack, 3);
    EXPECT_EQ(read->job.audioTrack, 1);
    // EXPECT_DOUBLE_EQ allows 4 ULPs, and the fraction .25 is exact in binary.
    EXPECT_DOUBLE_EQ(read->job.endMs, 61500.25);
    // Every codec setting given is among all the format's settings written.
    for (size_t i = 0; i + 1 < GetParam().args.size(); ++i) {
        if (GetParam().args[i] == "--codec-set") {
            EXPECT_THAT(written, ::testing::Contains(GetParam().args[i + 1]));
        }
    }
}

// Sets the parsed job on a freshly created converter and reads every property back through its
// getters.
TEST_P(ConverterJob, TheConverterHoldsTheJobSetOnIt)
{
    const ConversionJob job = parsed(GetParam().args).job;
    com::ComPtr<IQorvelSimpleConverter> converter;
    ASSERT_EQ(com::createInstance(qorvel::converter::CLSID_CQorvelSimpleConverter, converter), S_OK);
    ASSERT_EQ(SetJobOnConverter(converter.get(), job), S_OK);

    com::Bstr text;
    converter->get_SourceFile(&text);
    EXPECT_EQ(BstrToAnsi(text), job.source);
    converter->get_DestinationFile(&text);
    std::string joined;
    // Two destinations give "/nonexistent/out/a.m4v|/nonexistent/out/b.m4v".
    for (const auto& d : job.destinations) joined += (joined.empty() ? "" : "|") + d;
    EXPECT_EQ(BstrToAnsi(text), joined);
    int32_t value = 0;
    converter->get_DestinationFileType(&value);
    EXPECT_EQ(value, job.destinationType);
    // The size limit is only compared when there are several destinations. The converter then
    // reports the job's limit, or -1 when there is none; for two_files_ipod that is 350000.
    if (job.destinations.size() > 1) {
        converter->get_DestinationFileMaxSize(&value);
        EXPECT_EQ(value, job.sizeLimitKB.value_or(-1));
    }
    com::Variant qtType;
    converter->GetAdditionalParam(AnsiToBstr(qorvel::converter::param::QTFileType), &qtType);
    // The QuickTime file type is only compared when the job sets one.
    if (job.qtFileType) {
        EXPECT_EQ(qtType.toInt(), *job.qtFileType);
    }
    double begin = 0, end = 0;
    converter->get_SourceFileBeginTime(&begin);
    converter->get_SourceFileEndTime(&end);
    EXPECT_DOUBLE_EQ(begin, job.beginMs);
    EXPECT_DOUBLE_EQ(end, job.endMs);
    VARIANT_BOOL oneThread = VARIANT_FALSE;
    converter->get_OneThread(&oneThread);
    EXPECT_EQ(oneThread == VARIANT_TRUE, job.oneThread);
    converter->get_SourceFileAudioStream(&value);
    // A job without audio, as in dvd_subtitles_cropped with "--audio none", reads 0. Otherwise the
    // converter reports the audio track, 1 from the common arguments.
    EXPECT_EQ(value, job.audio ? job.audioTrack : 0);

    com::ComPtr<IUnknown> format;
    converter->get_VideoFormat(format.put());
    auto video = format.as<IQorvelVideoFormat>();
    // ASSERT, because the getters below go through this pointer.
    ASSERT_TRUE(video);
    uint32_t fourcc = 0;
    int32_t width = 0, height = 0, bitrate = 0, internal = 0;
    video->get_fccHandler(&fourcc);
    video->get_Width(&width);
    video->get_Height(&height);
    video->get_Bitrate(&bitrate);
    video->get_InternalCodecType(&internal);
    EXPECT_EQ(fourcc, job.video.fourcc);
    EXPECT_EQ(width, job.video.width);
    EXPECT_EQ(height, job.video.height);
    // The job keeps kbit/s and the format keeps bit/s: 900 becomes 900000.
    EXPECT_EQ(bitrate, job.video.kbps * 1000);
    EXPECT_EQ(internal, job.video.internalCodecType);

    converter->get_AudioFormat(format.put());
    auto audio = format.as<IQorvelAudioFormat>();
    // An audio format exists exactly when the job has audio.
    ASSERT_EQ(bool(audio), job.audio.has_value());
    if (audio) {
        audio->get_SampleRate(&value);
        EXPECT_EQ(value, job.audio->sampleRate);
        audio->get_Bitrate(&value);
        // The rate can be fractional, as 12.2 in phone_3gp, so the expected value is scaled first,
        // then converted to int32_t.
        EXPECT_EQ(value, int32_t(job.audio->kbps * 1000));
    }
}

// The lambda turns each case's name into its test name, which gtest only accepts with letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Kinds, ConverterJob,
    ::testing::Values(Job{"psp_h264", {"--dest",      "/nonexistent/out/a.mp4",
                                       "--container", "psp",
                                       "--size",      "480x272",
                                       "--fps",       "29.97002997",
                                       "--vbitrate",  "900",
                                       "--threads",   "2",
                                       "--codec-set", "MaxKeyInterval=12",
                                       "--codec-set", "Cabac=-1",
                                       "--codec-set", "LevelIDC=30",
                                       "--codec-set", "AppleCompatible=1"}},
                      Job{"two_files_ipod",
                          {"--dest", "/nonexistent/out/a.m4v", "--dest", "/nonexistent/out/b.m4v", "--max-size",
                           "350000", "--container", "ipod", "--audio", "aac", "--abitrate", "96", "--rate", "44100"}},
                      Job{"xvid_avi",
                          {"--dest", "/nonexistent/out/a.avi", "--container", "avi", "--codec", "mpeg4", "--size",
                           "640x480", "--audio", "mp3", "--abitrate", "128", "--rate", "48000", "--codec-set",
                           "MotionSearchType=6", "--codec-set", "ZoneChromaOptimizerEnabled:0=1"}},
                      Job{"phone_3gp", {"--dest",      "/nonexistent/out/a.3gp",
                                        "--container", "3gp",
                                        "--codec",     "mpeg4",
                                        "--size",      "176x144",
                                        "--fps",       "15",
                                        "--vbitrate",  "192",
                                        "--audio",     "amr",
                                        "--abitrate",  "12.2",
                                        "--rate",      "8000",
                                        "--channels",  "1"}},
                      Job{"xbox_wmv",
                          {"--dest", "/nonexistent/out/a.wmv", "--container", "wmv", "--size", "640x480", "--audio",
                           "wma", "--abitrate", "128", "--codec-set", "KeyInterval=5"}},
                      Job{"dvd_subtitles_cropped",
                          {"--dest", "/nonexistent/out/a.mp4", "--container", "mp4", "--subpicture", "2", "--crop",
                           "8,0,8,4", "--crop-scale", "1", "--audio", "none"}}),
    [](const ::testing::TestParamInfo<Job>& job) { return std::string(job.param.name); });

TEST(ConverterJobArguments, RefuseWhatNoFormatHas)
{
    std::string error;
    // The error names the setting no format has.
    EXPECT_FALSE(qcconv::parseOptions({"--source", "a", "--dest", "b", "--codec-set", "NoSuchSetting=1"}, error));
    EXPECT_NE(error.find("NoSuchSetting"), std::string::npos);
    // Cabac is refused when paired with the wmv codec.
    EXPECT_FALSE(
        qcconv::parseOptions({"--source", "a", "--dest", "b", "--codec", "wmv", "--codec-set", "Cabac=-1"}, error));
    EXPECT_FALSE(qcconv::parseOptions(
        {"--source", "a", "--dest", "b", "--codec", "mpeg4", "--codec-set", "ZoneGrayscaleEnabled:8=1"}, error));
    // A crop needs four values; three are refused.
    EXPECT_FALSE(qcconv::parseOptions({"--source", "a", "--dest", "b", "--crop", "1,2,3"}, error));
}

// A frame rate the encoder cannot be opened at is refused, not quietly replaced by 25.
TEST(ConverterJobArguments, RefuseAFrameRateTheEncoderCannotTake)
{
    std::string error;
    // Refused: zero, negatives, NaN, infinity, anything above 240, and anything below 0.1.
    for (const char* fps : {"0", "-0", "-25", "nan", "inf", "240.5", "1e-300", "0.0001", "0.01", "0.099"}) {
        EXPECT_FALSE(qcconv::parseOptions({"--source", "a", "--dest", "b", "--fps", fps}, error)) << fps;
        EXPECT_EQ(error, std::string("bad value for --fps: ") + fps);
    }
    // std::to_string(0.1) gives "0.100000", which parses back to exactly 0.1. This makes the
    // lowest and highest accepted rates exact.
    for (double fps : {0.1, 0.5, 240.0}) {
        const auto accepted =
            qcconv::parseOptions({"--source", "a", "--dest", "b", "--fps", std::to_string(fps)}, error);
        ASSERT_TRUE(accepted) << error;
        EXPECT_DOUBLE_EQ(accepted->job.video.frameRate, fps);
    }
}

// A picture of no size or a stream of no rate is no job: refused with the arguments, before
// either mode opens an encoder.
TEST(ConverterJobArguments, RefuseAnEmptyPictureOrNoVideoRate)
{
    struct Case {
        const char* option;
        const char* value;
        bool accepted;
    };
    // Any size with a zero or negative side is refused, and so is a zero or negative video
    // bitrate. 2x2 and 1 kbit/s are the smallest accepted.
    const Case cases[] = {
        {"--size", "0x0", false}, {"--size", "0x120", false}, {"--size", "160x0", false},    {"--size", "-2x2", false},
        {"--size", "2x2", true},  {"--vbitrate", "0", false}, {"--vbitrate", "-300", false}, {"--vbitrate", "1", true},
    };
    for (const Case& c : cases) {
        // Tags each failure with the option and value that caused it.
        SCOPED_TRACE(std::string(c.option) + " " + c.value);
        std::string error;
        // Comparing has_value checks both directions: refusals and acceptances.
        EXPECT_EQ(qcconv::parseOptions({"--source", "a", "--dest", "b", c.option, c.value}, error).has_value(),
                  c.accepted);
        if (!c.accepted) {
            // The error names the option and repeats the value exactly as given.
            EXPECT_EQ(error, std::string("bad value for ") + c.option + ": " + c.value);
        }
    }
}

}  // namespace
