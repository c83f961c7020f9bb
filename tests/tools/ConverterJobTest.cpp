// A job set on the converter and read back as qcconv arguments gives qcconv the same job: the
// benchmark of the whole program against qcconv relies on it.
#include "ConversionOptions.h"
#include "ConverterJob.h"

#include "converter/ConverterClasses.h"
#include "platform/com/ClassTable.h"
#include "platform/com/OwnerThreadDispatcher.h"
#include "platform/media/MediaClasses.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>

namespace {

struct Job {
    const char* name;
    std::vector<std::string> args;
};

void PrintTo(const Job& job, std::ostream* os) { *os << job.name; }

class ConverterJob : public ::testing::TestWithParam<Job> {
protected:
    ConverterJob() : apartment_(std::make_shared<com::ManualDispatcher>())
    {
        qorvel::media::registerMediaClasses();
        qorvel::converter::registerConverterClasses();
    }

    // The converter set up from the options in the order qcconv uses.
    static com::ComPtr<IQorvelSimpleConverter> converterFor(const qcconv::ConversionOptions& o)
    {
        com::ComPtr<IQorvelSimpleConverter> converter;
        com::createInstance(qorvel::converter::CLSID_CQorvelSimpleConverter, converter);
        if (!converter) return nullptr;
        std::string error;
        auto video = qcconv::makeVideoFormat(o, error);
        auto audio = qcconv::makeAudioFormat(o, error);
        if (!video || !error.empty()) return nullptr;
        qcconv::setUpConverter(converter.get(), o, video.get(), audio.get());
        if (!o.temporaryFolder.empty()) converter->put_TemporaryFolder(AnsiToBstr(o.temporaryFolder));
        return converter;
    }

private:
    com::ScopedApartment apartment_;
};

TEST_P(ConverterJob, GiveQcconvTheJobTheConverterWasSetUpWith)
{
    std::vector<std::string> args = {"--source", "/media/in.vob", "--begin", "1500", "--end", "61500.25",
                                     "--audio-stream", "1", "--temp", "/tmp/parts/"};
    args.insert(args.end(), GetParam().args.begin(), GetParam().args.end());
    std::string error;
    const auto given = qcconv::parseOptions(args, error);
    ASSERT_TRUE(given) << error;
    const auto converter = converterFor(*given);
    ASSERT_TRUE(converter);

    const std::vector<std::string> back = qcconv::jobArguments(converter.get(), 3, error);
    ASSERT_FALSE(back.empty()) << error;
    const auto read = qcconv::parseOptions(back, error);
    ASSERT_TRUE(read) << error;

    EXPECT_EQ(read->source, given->source);
    EXPECT_EQ(read->destinations, given->destinations);
    EXPECT_EQ(read->maxSizeKB, given->destinations.size() > 1 ? given->maxSizeKB : std::nullopt);
    EXPECT_EQ(read->destinationType, given->destinationType);
    if (given->destinationType == 5) {
        EXPECT_EQ(read->qtFileType, given->qtFileType);
    }
    EXPECT_EQ(read->codec, given->codec);
    EXPECT_EQ(read->fourcc, given->fourcc);
    EXPECT_EQ(read->width, given->width);
    EXPECT_EQ(read->height, given->height);
    EXPECT_DOUBLE_EQ(read->frameRate, given->frameRate);
    EXPECT_EQ(read->videoKbps, given->videoKbps);
    EXPECT_EQ(read->audio, given->audio);
    EXPECT_EQ(int(read->audioKbps * 1000), int(given->audioKbps * 1000));
    EXPECT_EQ(read->sampleRate, given->sampleRate);
    EXPECT_EQ(read->channels, given->channels);
    EXPECT_EQ(read->audioStream, given->audioStream);
    EXPECT_DOUBLE_EQ(read->begin, given->begin);
    EXPECT_DOUBLE_EQ(read->end, given->end);
    EXPECT_EQ(read->oneThread, given->oneThread);
    EXPECT_EQ(read->temporaryFolder, given->temporaryFolder);
    EXPECT_EQ(read->videoTrack, 3);
    // Every codec setting given comes back among all the format's settings.
    for (const auto& setting : given->codecSettings)
        EXPECT_THAT(read->codecSettings, ::testing::Contains(setting)) << setting.first;
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, ConverterJob,
    ::testing::Values(
        Job{"psp_h264", {"--dest", "/out/a.mp4", "--container", "psp", "--size", "480x272", "--fps", "29.97002997",
                         "--vbitrate", "900", "--threads", "2", "--codec-set", "MaxKeyInterval=12", "--codec-set",
                         "Cabac=-1", "--codec-set", "LevelIDC=30", "--codec-set", "AppleCompatible=1"}},
        Job{"two_files_ipod", {"--dest", "/out/a.m4v", "--dest", "/out/b.m4v", "--max-size", "350000",
                               "--container", "ipod", "--audio", "aac", "--abitrate", "96", "--rate", "44100"}},
        Job{"xvid_avi", {"--dest", "/out/a.avi", "--container", "avi", "--codec", "mpeg4", "--size", "640x480",
                         "--audio", "mp3", "--abitrate", "128", "--rate", "48000", "--codec-set",
                         "MotionSearchType=6", "--codec-set", "ZoneChromaOptimizerEnabled:0=1"}},
        Job{"phone_3gp", {"--dest", "/out/a.3gp", "--container", "3gp", "--codec", "mpeg4", "--size", "176x144",
                          "--fps", "15", "--vbitrate", "192", "--audio", "amr", "--abitrate", "12.2", "--rate",
                          "8000", "--channels", "1"}},
        Job{"xbox_wmv", {"--dest", "/out/a.wmv", "--container", "wmv", "--size", "640x480", "--audio", "wma",
                         "--abitrate", "128", "--codec-set", "KeyInterval=5"}}),
    [](const ::testing::TestParamInfo<Job>& job) { return std::string(job.param.name); });

}  // namespace
