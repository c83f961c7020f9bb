/*
 * Tests the device-format rules. They decode write-onto codes into a destination kind and a file
 * count, build the write-onto and capacity lists and their captions, reserve space by duration,
 * and choose an audio rate by size or by quality. They also search a profile's resolution table
 * and combine all of these in CalcDeviceFormatBySize and CalcDeviceFormatByQuality. SnapRecorder
 * gives the rules a snap function that leaves the rate unchanged and records how it was called,
 * and tableProfile gives a three-row profile whose levels most of the expected numbers come from.
 * The calculations write the chosen row back into the profile's ResolutionIndex.
 */
#include "wizard/device/DeviceFormat.h"

#include "settings/CVideoSettings.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

using namespace deviceformat;

// Hands back what it gets, so the rules' own choices stay visible; records how it was asked.
struct SnapRecorder {
    // Number of snap calls, and the table flags passed on the most recent call.
    int calls = 0;
    bool ten = false, five = false;
    SnapAudio fn()
    {
        // The lambda captures `this`, so the recorder must outlive every function it hands out; it
        // never changes the rate it is given.
        return [this](double&, bool t, bool f) {
            ++calls;
            ten = t;
            five = f;
        };
    }
};

// A quality level with only its video rate set.
tPreset level(int32_t vbitrate)
{
    tPreset p;
    p.VBitrate = vbitrate;
    return p;
}

// Three rows from the largest frame down; levels 0 .. 2 with falling caps.
std::unique_ptr<CVideoSettings> tableProfile()
{
    auto p = std::make_unique<CVideoSettings>();
    p->FrameRate = 25;
    p->CustomBitrate = false;
    // Each row holds a 16:9 size, a 4:3 size and then the row's image size, e.g. 480 * 272 =
    // 130560 in row 1.
    p->Resolutions = {{640, 360, 640, 480, 307200}, {480, 272, 320, 240, 130560}, {320, 180, 176, 144, 57600}};
    // Three levels per row, read as entry row * 3 + quality: row 1 at quality 2 is entry 5, 400
    // kbps.
    p->PresetQuals = {level(1500), level(1000), level(600), level(900), level(600),
                      level(400),  level(300),  level(200), level(100)};
    return p;
}

TEST(DeviceFormat, WriteOntoCodes)
{
    struct Case {
        uint16_t code;
        uint8_t kind, count;
    };
    // The high byte is the kind and the low byte the count, e.g. 0x402 is kind 4 with two files. A
    // kind of 0 or 8 reads as 1, and a count of 0 or 3 reads as 1.
    const Case cases[] = {{0x101, 1, 1}, {0x102, 1, 2}, {0x201, 2, 1}, {0x401, 4, 1}, {0x402, 4, 2},
                          {0x001, 1, 1}, {0x400, 4, 1}, {0x103, 1, 1}, {0x801, 1, 1}, {0x0002, 1, 2}};
    for (const Case& c : cases) {
        EXPECT_EQ(DestinationKindOf(c.code), c.kind) << std::hex << c.code;
        EXPECT_EQ(DestinationFileCountOf(c.code), c.count) << std::hex << c.code;
    }
}

// The list's codes in item order.
std::vector<int32_t> codesOf(const WriteOntoList& list)
{
    std::vector<int32_t> codes;
    for (const ListItem& item : list.items) codes.push_back(item.code);
    return codes;
}

TEST(DeviceFormat, WriteOntoListsByProfileId)
{
    struct Case {
        int id;
        std::vector<int32_t> codes;
        bool ownSize;
    };
    // Ids 1, 6, 7 and 12 offer only 0x201, ids 14 and 15 add 0x401 and 0x402, and ids 0 and 2
    // offer those two alone. Ids 19, 255 and -1 get 0x101 and 0x102 and mark the profile's own
    // size.
    const Case cases[] = {
        {1, {0x201}, false},
        {6, {0x201}, false},
        {7, {0x201}, false},
        {12, {0x201}, false},
        {14, {0x201, 0x401, 0x402}, false},
        {15, {0x201, 0x401, 0x402}, false},
        {0, {0x401, 0x402}, false},
        {2, {0x401, 0x402}, false},
        {19, {0x101, 0x102}, true},
        {255, {0x101, 0x102}, true},
        {-1, {0x101, 0x102}, true},
    };
    for (const Case& c : cases) {
        const WriteOntoList list = WriteOntoItems(c.id);
        EXPECT_EQ(codesOf(list), c.codes) << c.id;
        EXPECT_EQ(list.ownSize, c.ownSize) << c.id;
    }
    EXPECT_STREQ(WriteOntoItems(14).items[2].caption, "2 CDs");
    EXPECT_EQ(WriteOntoItems(14).items[0].textId, 56);
    EXPECT_EQ(WriteOntoItems(19).items[1].textId, 58);
}

TEST(DeviceFormat, StoredKindAndCountFindTheirItem)
{
    struct Case {
        int id;
        uint16_t stored;
        int index;
    };
    // A stored code the list lacks, such as 0x101 for id 1, falls back to the first item; an empty
    // list gives -1.
    const Case cases[] = {
        {14, 0x402, 2},                                 // two CDs
        {14, 0x401, 1}, {14, 0x201, 0}, {1, 0x101, 0},  // the profile's own size is not offered: first item
        {19, 0x102, 1}, {0, 0x201, 0},  {0, 0x402, 1},
    };
    for (const Case& c : cases) EXPECT_EQ(FindWriteOntoItem(codesOf(WriteOntoItems(c.id)), c.stored), c.index) << c.id;
    EXPECT_EQ(FindWriteOntoItem({}, 0x101), -1);
}

TEST(DeviceFormat, CapacityLists)
{
    // The memory-card list has five items with the second, 1024, preselected; its "4 GB" item
    // carries 4072. The CD list preselects 700, and the own-size kind has no items.
    const CapacityList memory = CapacityItems(kMemoryCard);
    ASSERT_EQ(memory.items.size(), 5u);
    EXPECT_EQ(memory.selected, 1);
    EXPECT_EQ(memory.items[1].code, 1024);
    EXPECT_STREQ(memory.items[3].caption, "4 GB");
    EXPECT_EQ(memory.items[3].code, 4072);
    const CapacityList cd = CapacityItems(kCompactDisc);
    ASSERT_EQ(cd.items.size(), 3u);
    EXPECT_EQ(cd.items[static_cast<size_t>(cd.selected)].code, 700);
    EXPECT_TRUE(CapacityItems(kOwnSize).items.empty());
}

// A capacity reads its number with the unit the language file gives; an item the file does not
// word keeps its English caption.
TEST(DeviceFormat, ItemCaptionsTakeTheLanguagesWords)
{
    // Only text ids 440, 441 and 443 have words here; every other id gives an empty string.
    const auto french = [](int id) -> std::string {
        switch (id) {
            case 440: return "Mo";
            case 441: return "Go";
            case 443: return "2 CD";
            default: return "";
        }
    };
    const auto noFile = [](int) { return std::string(); };
    const CapacityList memory = CapacityItems(kMemoryCard);
    const CapacityList cd = CapacityItems(kCompactDisc);
    const WriteOntoList discs = WriteOntoItems(14);
    struct Case {
        ListItem item;
        std::string french, withoutFile;
    } cases[] = {
        {memory.items[0], "512 Mo", "512 MB"}, {memory.items[3], "4 Go", "4 GB"}, {memory.items[4], "8 Go", "8 GB"},
        {cd.items[1], "700 Mo", "700 MB"},     {discs.items[1], "1 CD", "1 CD"},  {discs.items[2], "2 CD", "2 CDs"},
    };
    // Every case is also run with a lookup that finds nothing and with no lookup at all, and both
    // must give the English caption.
    for (const Case& c : cases) {
        EXPECT_EQ(ItemCaption(c.item, french), c.french) << c.item.caption;
        EXPECT_EQ(ItemCaption(c.item, noFile), c.withoutFile) << c.item.caption;
        EXPECT_EQ(ItemCaption(c.item, nullptr), c.withoutFile) << c.item.caption;
    }
}

TEST(DeviceFormat, SizeReserve)
{
    struct Case {
        int64_t ms, mb;
    };
    // Every case fits rounding the duration up to whole 180000 ms steps, taking one off and going
    // no lower than 0: 5400000 ms is 30 steps, so 29 MB, and one more millisecond makes 31 steps,
    // so 30 MB.
    const Case cases[] = {{5400000, 29}, {8100000, 44}, {5400001, 30}, {5399999, 29}, {2700000, 14},
                          {180000, 0},   {180001, 1},   {1, 0},        {0, 0},        {-5, 0}};
    for (const Case& c : cases) EXPECT_EQ(SizeReserveMegabytes(c.ms), c.mb) << c.ms;
}

TEST(DeviceFormat, AudioBySizeFollowsTheBudgetPerMinute)
{
    auto p = tableProfile();
    p->CodecNum = 1;
    SnapRecorder snap;
    // Over 6,600,000 ms the rate is the budget's megabytes.
    const struct {
        int64_t mb;
        double kbps;
    } cases[] = {{925, 128}, {926, 160}, {1275, 160}, {1276, 192}, {0, 128}};
    for (const auto& c : cases)
        EXPECT_EQ(AudioBitrateBySize(*p, 320, c.mb * 1048576, 6600000, snap.fn()), c.kbps) << c.mb;
    EXPECT_EQ(snap.calls, 0);
    // Below the source's own track: lowered to it and snapped to the ten-value table.
    EXPECT_EQ(AudioBitrateBySize(*p, 150, 1276 * 1048576LL, 6600000, snap.fn()), 150);
    EXPECT_EQ(snap.calls, 1);
    EXPECT_TRUE(snap.ten);
    EXPECT_FALSE(snap.five);
    // A source without sound gives 112 kbps; with no duration the budget cannot be spread and the
    // rate is 128.
    EXPECT_EQ(AudioBitrateBySize(*p, 0, 1276 * 1048576LL, 6600000, snap.fn()), 112);
    EXPECT_EQ(AudioBitrateBySize(*p, 320, 1276 * 1048576LL, 0, snap.fn()), 128) << "no duration";
    // With codec 3 the profile's own audio rate is used unchanged.
    p->CodecNum = 3;
    p->AudioBitrate = 12.2;
    EXPECT_EQ(AudioBitrateBySize(*p, 0, 1276 * 1048576LL, 6600000, snap.fn()), 12.2);
}

TEST(DeviceFormat, AudioByQualityAndCustomBitrate)
{
    auto p = tableProfile();
    SnapRecorder snap;
    // By quality, a 256 kbps source is held to 192, and a silent source gets 112. With AudioType
    // 2, the 150 kbps source is kept and snapped with the five-value flag.
    EXPECT_EQ(AudioBitrateByQuality(*p, 256, snap.fn()), 192);
    EXPECT_EQ(AudioBitrateByQuality(*p, 0, snap.fn()), 112);
    p->AudioType = 2;
    EXPECT_EQ(AudioBitrateByQuality(*p, 150, snap.fn()), 150);
    EXPECT_FALSE(snap.ten);
    EXPECT_TRUE(snap.five);

    // With a custom rate, AudioType 1 keeps the profile's 160 kbps by quality and by size.
    // AudioType 2 is held to the source's rate, so a silent source gives 0 rather than 112.
    p->CustomBitrate = true;
    p->AudioBitrate = 160;
    p->AudioType = 1;
    EXPECT_EQ(AudioBitrateByQuality(*p, 96, snap.fn()), 160) << "MP3 keeps its own rate";
    EXPECT_EQ(AudioBitrateBySize(*p, 0, 0, 0, snap.fn()), 160);
    p->AudioType = 2;
    EXPECT_EQ(AudioBitrateByQuality(*p, 96, snap.fn()), 96) << "AAC never above the source";
    EXPECT_EQ(AudioBitrateByQuality(*p, 0, snap.fn()), 0);
}

TEST(DeviceFormat, ResolutionSearch)
{
    struct Case {
        const char* name;
        int32_t aspectX, width, height, kbps;
        int quality;
        int32_t row, outWidth, outHeight, outKbps;
    };
    // In every case the output rate is the smaller of the kbps argument and the chosen row's level
    // rate, e.g. 1300 against 1500. A class of 16 only takes a row's first size, 4 only its
    // second, and 0 either one.
    const Case cases[] = {
        {"wide, exact, rich", 16, 640, 360, 5000, 0, 0, 640, 360, 1500},
        {"standard, exact", 4, 640, 480, 5000, 1, 0, 640, 480, 1000},
        {"wide never takes the second size", 16, 640, 480, 5000, 0, 0, 640, 360, 1500},
        {"standard never takes the first size", 4, 480, 272, 5000, 0, 1, 320, 240, 900},
        {"other ratio takes either", 0, 320, 240, 5000, 0, 1, 320, 240, 900},
        {"exact but too poor: a larger error that qualifies", 16, 640, 360, 500, 1, 2, 320, 180, 200},
        {"bits per pixel enough without the level's rate", 16, 640, 360, 1300, 0, 0, 640, 360, 1300},
        {"nothing qualifies: last row, first size", 16, 640, 360, 10, 2, 2, 320, 180, 10},
        {"nothing qualifies, standard: last row, second size", 4, 640, 480, 10, 2, 2, 176, 144, 10},
        {"no quality levels read as level 0", 16, 640, 360, 5000, -1, 0, 640, 360, 1500},
        {"level out of range read as level 0", 16, 640, 360, 5000, 7, 0, 640, 360, 1500},
        {"source without a size", 0, 0, 0, 5000, 0, 2, 320, 180, 300},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto p = tableProfile();
        // The search is given its rate as an argument, and the first SourceVideo field is left at
        // 0.
        const auto choice = SearchResolution(*p, c.quality, c.kbps, SourceVideo{0, c.aspectX, c.width, c.height});
        ASSERT_TRUE(choice);
        EXPECT_EQ(choice->row, c.row);
        EXPECT_EQ(choice->width, c.outWidth);
        EXPECT_EQ(choice->height, c.outHeight);
        EXPECT_EQ(choice->videoKbps, c.outKbps);
    }
}

// Readers give a display size; the search wants 16, 4 or a value that names no class.
TEST(DeviceFormat, AspectClassFromTheDisplaySize)
{
    struct Case {
        int32_t width, height, expected;
    };
    // A shape near 16:9 gives 16 and one near 4:3 gives 4; any other shape gives back its width,
    // e.g. 720 for 720x480 and 640 for 640x0.
    const Case cases[] = {
        {1920, 1080, 16}, {853, 480, 16},                                   // a 16:9 NTSC DVD: 720 pixels 32:27 wide
        {1024, 576, 16},  {640, 480, 4},     {320, 240, 4}, {768, 576, 4},  // a 4:3 PAL DVD
        {720, 480, 720},  {1920, 800, 1920}, {16, 9, 16},   {4, 3, 4},     {0, 0, 0}, {640, 0, 640},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(AspectClass(c.width, c.height), c.expected) << c.width << "x" << c.height;
    }
    // A 16:9 DVD (720x480 stored) must not get the 4:3 frame its stored size is nearer to.
    auto p = tableProfile();
    // The stored 720x480 frame is searched with the class of its 853x480 display size, and the
    // result is checked as exactly 16:9 by cross-multiplying.
    const auto wide = SearchResolution(*p, 0, 5000, SourceVideo{0, AspectClass(853, 480), 720, 480});
    ASSERT_TRUE(wide);
    EXPECT_EQ(wide->width * 9, wide->height * 16);
}

TEST(DeviceFormat, ResolutionSearchTieKeepsTheLaterRowAndSkipsEmptySizes)
{
    auto p = tableProfile();
    // Row 0 now matches row 1's first size exactly, so both rows tie and the later one, row 1, is
    // kept.
    p->Resolutions[0] = {480, 272, 0, 0, 130560};  // the same frame as row 1, and no 4:3 size
    const auto tie = SearchResolution(*p, 0, 5000, SourceVideo{0, 0, 480, 272});
    ASSERT_TRUE(tie);
    EXPECT_EQ(tie->row, 1);
    // A zero frame rate and a zero image size still give a choice; a profile with no resolution
    // rows gives none.
    p->FrameRate = 0;
    p->Resolutions[2].ImageSize = 0;
    EXPECT_TRUE(SearchResolution(*p, 2, 1, SourceVideo{0, 4, 640, 480}));
    CVideoSettings empty;
    EXPECT_FALSE(SearchResolution(empty, 0, 5000, SourceVideo{0, 16, 640, 360}));
}

// The video bitrate is in bits per second (2000000 stands for 2000 kbps), the audio in kbps and
// the duration in milliseconds; std::nullopt means the source states no rate.
SourceInfo source(std::optional<int64_t> bitrate, int32_t aspect, int32_t w, int32_t h, double audio, int64_t ms)
{
    SourceInfo s;
    s.video = SourceVideo{bitrate, aspect, w, h};
    s.audioKbps = audio;
    s.durationMs = ms;
    return s;
}

TEST(DeviceFormat, BySizeTakesTheBudgetButNeverMoreThanTheSource)
{
    auto p = tableProfile();
    // Every level is raised to 8000, so the budget or the source sets the video rate, not the
    // level.
    for (tPreset& q : p->PresetQuals) q.VBitrate = 8000;
    SnapRecorder snap;
    // 700 MB over 90 minutes with 128 kbps sound leaves 905 kbps of video.
    auto r = CalcDeviceFormatBySize(*p, 1, 734003200, 5400000, source(2000000, 16, 640, 360, 320, 5400000), snap.fn());
    ASSERT_TRUE(r);
    EXPECT_EQ(r->audioKbps, 128);
    EXPECT_EQ(r->videoKbps, 905);
    // 905 kbps is too little for 640x360 at 25 fps, enough for the next row.
    EXPECT_EQ(r->width, 480);
    // The chosen row is written back into the profile.
    EXPECT_EQ(p->ResolutionIndex, 1);
    // A 500 kbps source is below the 905 kbps budget, so the source rate is kept, and it still
    // caps the rate when the duration is zero.
    r = CalcDeviceFormatBySize(*p, 1, 734003200, 5400000, source(500000, 16, 640, 360, 320, 5400000), snap.fn());
    EXPECT_EQ(r->videoKbps, 500);
    r = CalcDeviceFormatBySize(*p, 1, 734003200, 0, source(500000, 16, 640, 360, 320, 0), snap.fn());
    ASSERT_TRUE(r) << "no duration divides nothing";
    EXPECT_EQ(r->videoKbps, 500);
    // A source that does not tell its rate limits nothing: the budget decides, as for a source
    // of a high rate, and without a duration the level.
    r = CalcDeviceFormatBySize(*p, 1, 734003200, 5400000, source(std::nullopt, 16, 640, 360, 320, 5400000), snap.fn());
    ASSERT_TRUE(r);
    EXPECT_EQ(r->videoKbps, 905);
    EXPECT_EQ(r->width, 480);
    // With neither a duration nor a source rate, the level's 8000 kbps decides, and row 0 at 640
    // wide qualifies.
    r = CalcDeviceFormatBySize(*p, 1, 734003200, 0, source(std::nullopt, 16, 640, 360, 320, 0), snap.fn());
    ASSERT_TRUE(r);
    EXPECT_EQ(r->videoKbps, 8000);
    EXPECT_EQ(r->width, 640);
}

TEST(DeviceFormat, SelectionResults)
{
    auto p = tableProfile();
    SnapRecorder snap;
    // At quality 2 the 4:3 320x240 source lands in row 1, whose level of 400 is below the source's
    // 450 kbps. The record's rate matches the chosen rate.
    const auto r = CalcDeviceFormatByQuality(*p, 2, source(450000, 4, 320, 240, 128, 60000), snap.fn());
    ASSERT_TRUE(r);
    EXPECT_EQ(r->videoKbps, 400);
    EXPECT_EQ(r->record.VBitrate, 400);
    EXPECT_EQ(p->ResolutionIndex, 1);
    // A default SourceInfo has no video format, so both calculations give no result.
    EXPECT_FALSE(CalcDeviceFormatByQuality(*p, 0, SourceInfo{}, snap.fn())) << "no video format";
    EXPECT_FALSE(CalcDeviceFormatBySize(*p, 0, 1 << 30, 60000, SourceInfo{}, snap.fn()));

    // Without a table, the size is read from FrameSize "400*224" and the rate from Preset.
    // ResolutionIndex is reset from 3 to 0, and quality -1 is passed.
    CVideoSettings plain;  // no table: its own level and frame size
    plain.FrameSize = "400*224";
    plain.Preset.VBitrate = 777;
    plain.ResolutionIndex = 3;
    const auto own =
        CalcDeviceFormatBySize(plain, -1, 1 << 30, 60000, source(900000, 16, 640, 360, 0, 60000), snap.fn());
    ASSERT_TRUE(own);
    EXPECT_EQ(own->width, 400);
    EXPECT_EQ(own->height, 224);
    EXPECT_EQ(own->record.VBitrate, 777);
    EXPECT_EQ(plain.ResolutionIndex, 0);

    // A source that does not tell its rate gets its level's rate, from a table or the profile's own.
    const auto level = CalcDeviceFormatByQuality(*p, 2, source(std::nullopt, 4, 320, 240, 128, 60000), snap.fn());
    ASSERT_TRUE(level);
    EXPECT_EQ(level->videoKbps, 400);
    const auto plainLevel =
        CalcDeviceFormatByQuality(plain, -1, source(std::nullopt, 16, 640, 360, 0, 60000), snap.fn());
    ASSERT_TRUE(plainLevel);
    EXPECT_EQ(plainLevel->videoKbps, 777);
}

}  // namespace
