// A destination that is the source's own file, however it is spelled, is refused before
// anything is written: creating it would cut the source short. Both workers, every spelling.
#include "converter/CManagerThread.h"
#include "converter/COneThreadConvert.h"
#include "converter/ConverterErrors.h"
#include "converter/DestinationChecks.h"
#include "tests/platform/media/WriterFixtures.h"
#include "tests/support/TempDir.h"
#include "tests/support/WaitFor.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

namespace destination_is_source_test {

using namespace qorvel::converter;
namespace fs = std::filesystem;
namespace ts = testsupport;

// Not a video: the check comes before the source is opened, and a run that got past it fails
// on opening, so the source's bytes tell whether anything wrote to it.
const std::string kSourceBytes = "these bytes stand for a video the user cares about\n";

std::string contents(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void write(const fs::path& file, const std::string& bytes)
{
    fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << bytes;
}

int32_t convert(bool oneThread, const std::string& source, const std::string& destinations, const fs::path& temp)
{
    ConvertSettings settings;
    settings.SourceFile = source;
    settings.DestinationFile = destinations;
    settings.TemporaryFolder = temp.string() + "/";
    settings.DestinationFileType = 5;
    settings.QTFileType = 32;
    settings.MaxSize = 1 << 20;
    settings.VideoFormat = writertest::jobVideoFormat(writertest::Video::H264, 5, 160, 120, 25, 300000);
    settings.AudioFormat = writertest::jobAudioFormat(writertest::Audio::Aac);
    std::unique_ptr<CBaseThread> worker;
    if (oneThread) {
        auto single = std::make_unique<COneThreadConvert>();
        EXPECT_TRUE(single->SetParams(settings));
        worker = std::move(single);
    } else {
        auto manager = std::make_unique<CManagerThread>();
        EXPECT_TRUE(manager->SetParams(settings));
        worker = std::move(manager);
    }
    EXPECT_TRUE(worker->Start(ThreadPriority::Normal));
    EXPECT_TRUE(worker->WaitForEnd(testsupport::kHangLimit)) << "the conversion hangs";
    worker->Stop();
    return worker->GetError();
}

struct Spelling {
    const char* name;
    // The destination list, given the folder and the source's path inside it.
    std::string (*destinations)(const fs::path& dir, const fs::path& source);
};

TEST(DestinationIsSource, EverySpellingOfTheSourceIsRefusedAndTheSourceKept)
{
    const Spelling spellings[] = {
        {"the same path", [](const fs::path&, const fs::path& s) { return s.string(); }},
        {"through ./", [](const fs::path& d, const fs::path& s) { return (d / "." / s.filename()).string(); }},
        {"with //", [](const fs::path& d, const fs::path& s) { return d.string() + "//" + s.filename().string(); }},
        {"through ..", [](const fs::path& d, const fs::path& s) { return (d / "sub" / ".." / s.filename()).string(); }},
        {"a symbolic link",
         [](const fs::path& d, const fs::path& s) {
             fs::create_symlink(s, d / "link.mp4");
             return (d / "link.mp4").string();
         }},
        {"a hard link",
         [](const fs::path& d, const fs::path& s) {
             fs::create_hard_link(s, d / "hard.mp4");
             return (d / "hard.mp4").string();
         }},
        {"the second file of a split",
         [](const fs::path& d, const fs::path& s) { return (d / "part1.mp4").string() + "|" + s.string(); }},
    };
    for (bool oneThread : {true, false}) {
        for (const Spelling& spelling : spellings) {
            SCOPED_TRACE(std::string(spelling.name) + (oneThread ? ", one thread" : ", parallel"));
            ts::TempDir dir;
            fs::create_directory(dir.path() / "sub");
            fs::create_directory(dir.path() / "temp");
            const fs::path source = dir.path() / "clip.mp4";
            write(source, kSourceBytes);
            const std::string destinations = spelling.destinations(dir.path(), source);
            EXPECT_EQ(convert(oneThread, source.string(), destinations, dir.path() / "temp"),
                      ConverterError::DestinationIsSource);
            EXPECT_EQ(contents(source), kSourceBytes);
            EXPECT_FALSE(fs::exists(dir.path() / "part1.mp4")) << "nothing is opened for writing";
        }
    }
}

TEST(DestinationIsSource, ADvdFolderKeepsItsFiles)
{
    ts::TempDir dir;
    const fs::path vob = dir.path() / "VIDEO_TS" / "VTS_01_1.VOB";
    write(vob, kSourceBytes);
    write(dir.path() / "VIDEO_TS" / "VIDEO_TS.IFO", kSourceBytes);
    for (const fs::path& source : {dir.path(), dir.path() / "VIDEO_TS", dir.path() / "VIDEO_TS" / "VIDEO_TS.IFO"}) {
        SCOPED_TRACE(source.string());
        EXPECT_TRUE(DestinationIsSource(source.string(), vob.string()));
        EXPECT_FALSE(DestinationIsSource(source.string(), (dir.path() / "VIDEO_TS" / "title.mp4").string()));
    }
    EXPECT_EQ(convert(true, (dir.path() / "VIDEO_TS").string(), vob.string(), dir.path()),
              ConverterError::DestinationIsSource);
    EXPECT_EQ(contents(vob), kSourceBytes);
}

TEST(DestinationIsSource, OtherDestinationsAreNotRefused)
{
    ts::TempDir dir;
    const fs::path source = dir.path() / "clip.mp4";
    write(source, kSourceBytes);
    // Same name in another folder, an existing other file, a file yet to be made.
    write(dir.path() / "other" / "clip.mp4", "old output");
    EXPECT_FALSE(DestinationIsSource(source.string(), (dir.path() / "other" / "clip.mp4").string()));
    EXPECT_FALSE(DestinationIsSource(source.string(), (dir.path() / "new.mp4").string()));
    EXPECT_EQ(FindSourceAmongDestinations(source.string(), {(dir.path() / "new.mp4").string(), source.string()}), 1);
    // Past the check the run fails on the source, which is no video.
    EXPECT_EQ(convert(true, source.string(), (dir.path() / "new.mp4").string(), dir.path()),
              ConverterError::SourceNotOpened);
    EXPECT_EQ(contents(source), kSourceBytes);
}

}  // namespace destination_is_source_test
