/*
 * Unit tests for the pure rules behind a run: the per-file byte budget and size limit, and the
 * mapping from output format and codec to container, encoder, audio object and rates. They also
 * cover the progress estimate and its texts, the error messages, thumbnail naming and timing, and
 * the list of outputs to delete. Most tests are table-driven, and each row names its case in the
 * failure output. Only the last test touches the file system, inside a TempDir.
 */
#include "platform/media/components/MediaClasses.h"
#include "tests/support/TempDir.h"
#include "wizard/custom/BitrateMath.h"
#include "wizard/run/JobMapping.h"
#include "wizard/output/OutputBookkeeping.h"
#include "wizard/output/OutputBudget.h"
#include "wizard/run/RunProgress.h"
#include "wizard/run/Thumbnails.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>

namespace {

using namespace outputbudget;
using namespace jobmapping;
using testsupport::TempDir;
using testsupport::writeFile;

// Durations are in milliseconds, so one minute is 60000.
constexpr double kMinute = 60000.0;

TEST(OutputBudget, FilesAndBytesPerModeWithTheirReserves)
{
    struct Case {
        const char* name;
        Request request;
        int files;
        int64_t bytes;
    };
    // kMegabyte is 1048576 bytes, so 700 MB is 734003200. Two files for an hour lose a 10 MB
    // reserve (723517440), and ten hours lose 100 MB, more than two 10 MB files hold, hence the
    // negative result. One file, or no duration, keeps the whole size. Edition sizes work in whole
    // MB: 100 MB just past 45 minutes loses 15 MB (89128960). A 30 MB reserve larger than 20 MB is
    // not taken at all, and the 0.5 of 100.5 is dropped. Edition mode gives one file even when two
    // are asked for.
    const Case cases[] = {
        {"two CDs, one hour", {Mode::SimpleAllDevices, 2, 700 * kMegabyte, 0, 60 * kMinute}, 2, 723517440},
        {"one file keeps all", {Mode::SimpleAllDevices, 1, 700 * kMegabyte, 0, 180 * kMinute}, 1, 734003200},
        {"custom, one file", {Mode::Custom, 1, 20 * kMegabyte, 0, 180 * kMinute}, 1, 20971520},
        {"custom, two files", {Mode::Custom, 2, 700 * kMegabyte, 0, 60 * kMinute}, 2, 723517440},
        {"two files, no duration", {Mode::SimpleAllDevices, 2, 700 * kMegabyte, 0, 0}, 2, 734003200},
        {"edition, reserve in whole MB", {Mode::SimpleEdition, 2, 0, 100, 2700001}, 1, 89128960},
        {"edition, reserve eats the size", {Mode::SimpleEdition, 1, 0, 20, 90 * kMinute}, 1, 20971520},
        {"edition, no duration", {Mode::SimpleEdition, 1, 0, 100.5, 0}, 1, 100 * kMegabyte},
        // A long title on small files leaves nothing: the job set-up refuses what is not positive.
        {"two small files, long title", {Mode::SimpleAllDevices, 2, 10 * kMegabyte, 0, 600 * kMinute}, 2, -94371840},
    };
    for (const auto& c : cases) {
        const Budget b = ComputeBudget(c.request);
        EXPECT_EQ(b.filesCount, c.files) << c.name;
        EXPECT_EQ(b.bytesPerFile, c.bytes) << c.name;
    }
    EXPECT_EQ(TwoFileReserve(0), 0);
    EXPECT_EQ(EditionReserveMB(0), 0);
    EXPECT_EQ(EditionReserveMB(90 * kMinute), 30);
}

TEST(OutputBudget, SizeLimitAddsTheReserveBackWithoutChangingTheBudget)
{
    const int64_t budget = 723517440;
    // The limit is in KB with the reserve added back: 723517440 plus 10 MB is 734003200, and
    // dividing by 1024 gives 716800. It is recomputed from the budget on each call, and a negative
    // budget gives 0.
    EXPECT_EQ(SizeLimitKB(budget, 60 * kMinute), 716800);
    // A second start of the same job sends the same limit.
    EXPECT_EQ(SizeLimitKB(budget, 60 * kMinute), 716800);
    EXPECT_EQ(SizeLimitKB(-5, 0), 0);
}

TEST(JobMapping, ContainersGiveTypeBrandEncoderAndFourcc)
{
    struct Case {
        int format, codec;
        int32_t type;
        std::optional<int32_t> qt;
        VideoEncoder encoder;
        const char* fourcc;
    };
    const Case cases[] = {
        {1, 1, 1, std::nullopt, VideoEncoder::Xvid, "XVID"}, {1, 262, 1, std::nullopt, VideoEncoder::Xvid, "FMP4"},
        {1, 8, 1, std::nullopt, VideoEncoder::H264, "H264"}, {2, 1, 5, 21, VideoEncoder::Xvid, "mp4v"},
        {3, 1, 5, 24, VideoEncoder::Xvid, "mp4v"},           {4, 8, 5, 32, VideoEncoder::H264, "avc1"},
        {5, 1, 5, 41, VideoEncoder::Xvid, "mp4v"},           {6, 8, 5, 51, VideoEncoder::H264, "avc1"},
        {7, 8, 5, 11, VideoEncoder::H264, "avc1"},           {8, 255, 3, std::nullopt, VideoEncoder::Wmv, "WMV2"},
        {0, 8, 5, std::nullopt, VideoEncoder::H264, "avc1"},
    };
    // Format 1 has no QuickTime brand and takes its fourcc from the codec: 262 gives FMP4 and 8
    // gives H264. Formats 2 to 7 share type 5, each with its own brand. Format 8 is type 3 with
    // WMV2, and format 0 falls back to type 5 with avc1 and no brand.
    for (const auto& c : cases) {
        const auto s = ContainerFor(c.format, c.codec);
        EXPECT_EQ(s.destinationFileType, c.type) << c.format << "/" << c.codec;
        EXPECT_EQ(s.qtFileType, c.qt) << c.format << "/" << c.codec;
        EXPECT_EQ(s.encoder, c.encoder) << c.format << "/" << c.codec;
        EXPECT_EQ(s.fourcc, c.fourcc) << c.format << "/" << c.codec;
    }
    // The four characters are packed first into the lowest byte, so 'a' (0x61) ends up in the low
    // byte.
    EXPECT_EQ(FourccValue("avc1"), 0x31637661u);
}

TEST(JobMapping, AudioObjectsAndBitrateSnaps)
{
    namespace media = qorvel::media;
    // Tags 1 and 2 select audio objects by class id and 3 to 5 by format tag. 0 and 6 lie outside
    // the table and give no object.
    EXPECT_EQ(AudioFor(1)->clsid, media::CLSID_CQorvelMPEG3AudioFormat);
    EXPECT_EQ(AudioFor(2)->clsid, media::CLSID_CQorvelMPEG4AudioFormat);
    EXPECT_EQ(AudioFor(3)->formatTag, 310);
    EXPECT_EQ(AudioFor(3)->snap, BitrateSnap::None);
    EXPECT_EQ(AudioFor(4)->formatTag, 353);
    EXPECT_EQ(AudioFor(5)->formatTag, 354);
    EXPECT_FALSE(AudioFor(0));
    EXPECT_FALSE(AudioFor(6));

    struct Case {
        BitrateSnap table;
        double in, out;
    };
    const Case cases[] = {
        {BitrateSnap::TenValues, 150, 128},  {BitrateSnap::TenValues, 128, 128},  {BitrateSnap::TenValues, 400, 320},
        {BitrateSnap::TenValues, 50, 64},    {BitrateSnap::FiveValues, 300, 256}, {BitrateSnap::FiveValues, 50, 64},
        {BitrateSnap::FiveValues, 224, 192}, {BitrateSnap::None, 12.2, 12.2},
    };
    // Snaps round down to a listed rate (150 gives 128, 224 gives 192). Small inputs are raised to
    // the lowest listed rate (50 gives 64), and large ones capped at the top rate (400 gives 320).
    // None returns the input unchanged.
    for (const auto& c : cases) EXPECT_EQ(SnappedAudioBitrate(c.in, c.table), c.out) << c.in;
}

TEST(JobMapping, FrameRateSnapsJustBelowNtscRates)
{
    // EXPECT_EQ compares the doubles exactly, so the snapped value must match bit for bit, while
    // 25 comes back as it went in.
    EXPECT_EQ(::SnapFrameRate(23.98), 23.976024627685547);
    EXPECT_EQ(::SnapFrameRate(25), 25);
}

TEST(JobMapping, CatalogueSampleRates)
{
    struct Case {
        const char* name;
        SampleRateInput in;
        int rate;
    };
    const Case cases[] = {
        {"PSP H.264", {5, 1, 8, 2, 44100, 128, 22050}, 48000},
        {"PSP MPEG-4", {5, 1, 1, 2, 44100, 128, 48000}, 24000},
        {"PSP without source audio", {5, 1, 1, 2, 44100, 128, std::nullopt}, 24000},
        {"low source rate kept", {4, 3, 1, 1, 44100, 128, 22050}, 22050},
        {"MP3 at 192 needs 32 kHz", {4, 3, 1, 1, 44100, 192, 22050}, 32000},
        {"profile 12 keeps its rate", {4, 12, 1, 1, 44100, 128, 22050}, 44100},
        {"WMV keeps its rate", {8, 3, 255, 4, 44100, 128, 22050}, 44100},
        {"higher source rate", {4, 3, 1, 1, 44100, 128, 48000}, 44100},
        {"no source audio", {4, 3, 1, 1, 44100, 128, std::nullopt}, 44100},
    };
    // The last field is the source's sample rate, empty when there is no source audio. PSP rows
    // ignore it and pick 48000 or 24000 by codec type. Other rows keep a lower source rate unless
    // a 192 bitrate needs 32 kHz; otherwise they take 44100, as profile 12 and WMV do.
    for (const auto& c : cases) EXPECT_EQ(CatalogueSampleRate(c.in), c.rate) << c.name;
}

TEST(JobMapping, ChannelsAndThreads)
{
    EXPECT_EQ(SimpleModeChannels(2, 1, 1), 1);
    EXPECT_EQ(SimpleModeChannels(2, 1, 255), 2);
    EXPECT_EQ(SimpleModeChannels(2, std::nullopt, 1), 2);
    EXPECT_EQ(SimpleModeChannels(1, 6, 8), 1);

    struct Case {
        bool one, multi, allowed;
        int format;
        bool singleSource, expected;
    };
    const Case cases[] = {
        {true, false, true, 8, false, true},  // "-th:1" even for WMV
        {true, true, true, 4, false, true},
        {false, true, false, 8, true, false},  // "-th:2" on one processor, WMV, demanding source
        {false, false, true, 4, false, false},
        {false, false, false, 4, false, true},
        {false, false, true, 8, false, true},
        {false, false, true, 4, true, true},
    };
    // Forcing one thread wins, even for WMV, and forcing several threads gives false even when
    // that is not allowed. Among the unforced rows, false comes only when threads are allowed, the
    // format is not 8 and the source is not single.
    for (const auto& c : cases)
        EXPECT_EQ(OneThread(c.one, c.multi, c.allowed, c.format, c.singleSource), c.expected)
            << c.one << c.multi << c.allowed << c.format << c.singleSource;
}

TEST(RunProgress, CheckpointEstimate)
{
    struct Step {
        int progress;
        uint32_t elapsed;
        int64_t remaining;
        bool armed;
    };
    struct Case {
        const char* name;
        int64_t remaining;
        bool armed;
        std::vector<Step> steps;
    };
    const Case cases[] = {
        {"nothing in the first second", 0, true, {{500, 1000, 0, true}}},
        {"25 at 5 s", 0, true, {{25, 5000, 0, true}}},
        {"first value 200 at 10 s", 0, true, {{200, 10000, 490000, true}}},
        {"once per band",
         7,
         true,
         {{150, 20000, 7, true},
          {500, 30000, 7, true},
          {1000, 40000, 9000 * 40, false},
          {1020, 41000, 9000 * 40, false}}},
        {"re-armed between bands",
         7,
         false,
         {{960, 20000, 7, false}, {1200, 22000, 7, true}, {2000, 30000, 8000 * 15, false}}},
        {"always from 9400", 7, false, {{9400, 94000, 600 * 10, false}, {9401, 94000, 599 * 9, false}}},
        {"below 30 clears", 7, true, {{29, 9000, 0, true}}},
        {"0 changes nothing", 7, true, {{0, 9000, 7, true}}},
    };
    // Rows trace remaining = (10000 - progress) * (elapsed / progress), with the division in whole
    // milliseconds. 200 at 10 s gives 9800 * 50 = 490000, and 9401 at 94000 ms gives 599 * 9
    // because 94000 / 9401 truncates to 9. Progress below 30 resets the estimate to 0, 0 changes
    // nothing, and nothing is estimated at one second. An existing estimate is refreshed only at
    // points such as 1000 and 2000 and only while armed, which a progress between them sets again;
    // from 9400, every call recomputes.
    for (const auto& c : cases) {
        int64_t remaining = c.remaining;
        bool armed = c.armed;
        for (const auto& s : c.steps) {
            runprogress::CheckpointEstimate(s.progress, s.elapsed, remaining, armed);
            EXPECT_EQ(remaining, s.remaining) << c.name << " at " << s.progress;
            EXPECT_EQ(armed, s.armed) << c.name << " at " << s.progress;
        }
    }
}

TEST(RunProgress, GaugePercentAndErrorTexts)
{
    // The gauge spans 0 to 495 for 0 to 10000 and truncates, so 5000 gives 247, not 248. The
    // percent text shows two decimals, caps at 100.00 and uses the separator passed in.
    EXPECT_EQ(runprogress::GaugePosition(10000), 495);
    EXPECT_EQ(runprogress::GaugePosition(5000), 247);
    EXPECT_EQ(runprogress::PercentText(1234), "12.34 %");
    EXPECT_EQ(runprogress::PercentText(5), "0.05 %");
    EXPECT_EQ(runprogress::PercentText(10000), "100.00 %");
    EXPECT_EQ(runprogress::PercentText(12000), "100.00 %");
    EXPECT_EQ(runprogress::PercentText(1230, ShownNumbers{','}), "12,30 %") << "the separator of the language shown";

    struct Case {
        int code;
        const char* line;
    };
    const Case cases[] = {
        {1, "Internal error. (code: 0x00011001)"},
        {4, "Internal error. (code: 0x00011004)"},
        {10, "Internal error. (code: 0x00011010)"},
        {11, "Internal error. (code: 0x00011011)"},
        {20, "Internal error. (code: 0x00011020)"},
        {30, "Internal error. (code: 0x00011030)"},
        {31, "Internal error. (code: 0x00011031)"},
        {40, "Internal error. (code: 0x00011040)"},
        {42, "Internal error. (code: 0x00011042)"},
        {100, "Internal error. (code: 0x00011100)"},
        {50, ""},
        {5, ""},
        {-1, ""},
    };
    // Only the listed codes have a line; others, such as 50, 5 and -1, give an empty string. A
    // message adds the line after a blank line even when the line is empty, and code 0 gives no
    // message at all. A pattern with %1 is filled with the same code text.
    for (const auto& c : cases) EXPECT_EQ(runprogress::ConverterErrorLine(c.code), c.line) << c.code;
    EXPECT_EQ(runprogress::ConverterErrorMessage(30, "Failed."), "Failed.\n\nInternal error. (code: 0x00011030)");
    EXPECT_EQ(runprogress::ConverterErrorMessage(60, "Failed."), "Failed.\n\n");
    EXPECT_EQ(runprogress::ConverterErrorMessage(0, "Failed."), "");
    // The line in the language shown, and the start codes in it.
    EXPECT_EQ(runprogress::ConverterErrorLine(30, "Interner Fehler. (Code: %1)"),
              "Interner Fehler. (Code: 0x00011030)");
    EXPECT_EQ(runprogress::ConverterErrorMessage(4, "Échec.", "Erreur interne. (code : %1)"),
              "Échec.\n\nErreur interne. (code : 0x00011004)");
    // The start-refused code gives the same text the GUI test expects when Start fails.
    EXPECT_EQ(runprogress::InternalErrorText(runprogress::kInternalErrorPattern, runprogress::kStartRefused),
              "Internal error. (code: 0x00001034)");
}

// The failures a user can act on say what happened in their own text, with no "internal error"
// line under it; the general text keeps the code's line.
TEST(RunProgress, FailuresTheUserCanActOnHaveTheirOwnText)
{
    struct Case {
        int code;
        int textId;
        const char* message;
    } cases[] = {
        {5, 423, "Own."},
        {11, 424, "Own."},
        {12, 425, "Own."},
        {21, 426, "Own."},
        {50, 427, "Own."},
        {51, 428, "Own."},
        {52, 429, "Own."},
        {1, 211, "Own.\n\nInternal error. (code: 0x00011001)"},
        {20, 211, "Own.\n\nInternal error. (code: 0x00011020)"},
        {-1, 211, "Own.\n\n"},
    };
    // Codes with their own text id (423 to 429) drop the internal-error line, even 11, whose line
    // exists in the previous test. The rest use 211 and keep the line, which is empty for -1.
    for (const Case& c : cases) {
        EXPECT_EQ(runprogress::ConverterErrorTextId(c.code), c.textId) << c.code;
        EXPECT_EQ(runprogress::ConverterErrorMessage(c.code, "Own."), c.message) << c.code;
    }
}

TEST(Thumbnails, NameAndTime)
{
    // The extension depends on the frame size: .thm for 320 x 240 and .jpg for 480 x 272. An empty
    // path stays empty.
    EXPECT_EQ(thumbnails::PathFor("/v/name.mp4", 320, 240), "/v/name.thm");
    EXPECT_EQ(thumbnails::PathFor("/v/name.mp4", 480, 272), "/v/name.jpg");
    EXPECT_EQ(thumbnails::PathFor("", 320, 240), "");
    const double twoHours = 7200000;
    // A first argument of 0 with two-hour spans gives 10000 or 1000 depending on the flag. 95000
    // comes back as it is, and a 60000 second argument gives 0.
    EXPECT_EQ(thumbnails::TimeFor(0, twoHours, twoHours, true), 10000);
    EXPECT_EQ(thumbnails::TimeFor(0, twoHours, twoHours, false), 1000);
    EXPECT_EQ(thumbnails::TimeFor(95000, twoHours, twoHours, false), 95000);
    EXPECT_EQ(thumbnails::TimeFor(0, 60000, twoHours, true), 0);
}

TEST(OutputBookkeeping, ListsExistingOutputsOnceWithPspThumbnails)
{
    TempDir dir;
    const std::string a = (dir / "a.mp4").string(), b = (dir / "b.mp4").string();
    writeFile(a, "x");
    writeFile(dir / "a.thm", "t");
    writeFile(dir / "b.thm", "t");
    std::vector<std::string> list;
    // Remember adds only outputs that exist, each one once; for format 5 at 320 x 240 it also adds
    // the .thm beside the output, and for format 4 it adds no thumbnail.
    outputbookkeeping::Remember(list, {a}, 5, 320, 240);
    outputbookkeeping::Remember(list, {a}, 5, 320, 240);
    EXPECT_EQ(list, (std::vector<std::string>{a, (dir / "a.thm").string()}));
    // A stopped job whose output never came lists nothing, not even its thumbnail.
    outputbookkeeping::Remember(list, {b}, 5, 320, 240);
    EXPECT_EQ(list.size(), 2u);

    std::vector<std::string> other;
    outputbookkeeping::Remember(other, {a}, 4, 320, 240);
    EXPECT_EQ(other, std::vector<std::string>{a});

    std::filesystem::create_directory(dir / "folder");
    list.push_back((dir / "folder").string());
    list.push_back((dir / "gone.mp4").string());
    // DeleteListed empties the list: it deletes the listed files, skips the missing one and leaves
    // directories in place. b.thm survives because it was never listed.
    outputbookkeeping::DeleteListed(list);
    EXPECT_TRUE(list.empty());
    EXPECT_FALSE(std::filesystem::exists(a));
    EXPECT_FALSE(std::filesystem::exists(dir / "a.thm"));
    EXPECT_TRUE(std::filesystem::exists(dir / "b.thm"));
    EXPECT_TRUE(std::filesystem::exists(dir / "folder"));
}

}  // namespace
