/*
 * Round-trips CVideoSettings through SavePreset and LoadUserPreset, each test in a fresh TempDir.
 * The profilefields tables name each codec field with a member and a uses mask; fillFields writes
 * generated values through them and expectSameFields compares only the fields whose mask matches,
 * so a field added to a table is covered by these loops. Other tests pin the writer's exact
 * element order against golden text, the 32-bit coding of Device and FileSize, and the per-save
 * uid. They also cover replacement on save, tolerant reading of missing elements, and refusal of
 * damaged files with an error naming the bad path.
 */
#include "settings/CVideoSettings.h"
#include "settings/ProfileFields.h"

#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <span>

namespace {

using testsupport::readFile;
using testsupport::TempDir;
using testsupport::writeFile;

// Gives every listed field a distinct value away from its default (flags alternate).
void fillFields(CVideoSettings& profile, std::span<const profilefields::Field> fields, int seed)
{
    // Worked example for seed 2: an int field gets 2, the next gets 3 turned into -3, the next 4;
    // a bool field takes i % 2 instead, so flags alternate. refer yields a variant of pointers,
    // and the bool* alternative marks a flag.
    int i = seed;
    for (const auto& field : fields) {
        auto ref = profilefields::refer(profile, field.member);
        profilefields::store(ref, std::holds_alternative<bool*>(ref) ? i % 2 : (i % 3 == 0 ? -i : i));
        ++i;
    }
}

// uses is a bit mask; a field is compared only when its own mask shares a bit with it, and a
// mismatch reports the field's name.
void expectSameFields(CVideoSettings& a, CVideoSettings& b, std::span<const profilefields::Field> fields, uint8_t uses)
{
    for (const auto& field : fields) {
        if (!(field.uses & uses)) continue;
        EXPECT_EQ(profilefields::valueOf(profilefields::refer(a, field.member)),
                  profilefields::valueOf(profilefields::refer(b, field.member)))
            << field.name;
    }
}

// EXPECT rather than ASSERT keeps the test running after a failed save or load, so its later
// checks still report; both steps share one error string.
CVideoSettings* roundTrip(CVideoSettings& saved, const TempDir& dir, CVideoSettings& loaded)
{
    std::string error;
    EXPECT_TRUE(saved.SavePreset(dir / "p.xml", &error)) << error;
    EXPECT_TRUE(loaded.LoadUserPreset(dir / "p.xml", &error)) << error;
    return &loaded;
}

void fillScalars(CVideoSettings& p)
{
    // The name holds & and < so the writer must escape them, and the description holds a newline
    // that must survive reading.
    p.Name = "Mine & yours <1>";
    p.Description = "Two\nlines";
    p.CategoriesDescription = "cat";
    p.AudioType = 2;
    p.Frequency = 22050;
    p.Channels = 1;
    p.AudioBitrate = 12.2;
    p.CodecNum = 7;
    p.FilesCount = 2;
    p.FileSize = 1234;
    p.VideoBitrate = 1500;
    p.FrameSize = "1920*1080";
    p.FrameRate = 23.976;
    p.Device = 1;
}

void expectScalars(const CVideoSettings& p)
{
    EXPECT_EQ(p.Name, "Mine & yours <1>");
    EXPECT_EQ(p.Description, "Two\nlines");
    EXPECT_EQ(p.CategoriesDescription, "cat");
    EXPECT_EQ(p.AudioType, 2);
    EXPECT_EQ(p.Frequency, 22050);
    EXPECT_EQ(p.Channels, 1);
    EXPECT_DOUBLE_EQ(p.AudioBitrate, 12.2);
    EXPECT_EQ(p.CodecNum, 7);
    EXPECT_EQ(p.FilesCount, 2);
    EXPECT_EQ(p.FileSize, 1234);
    EXPECT_EQ(p.VideoBitrate, 1500);
    EXPECT_EQ(p.FrameSize, "1920*1080");
    EXPECT_EQ(p.FrameRate, 23.976);
    EXPECT_EQ(p.Device, 1);
    // Constants of the writer and fields a user preset does not carry.
    EXPECT_EQ(p.ImageIndex, 5);
    EXPECT_TRUE(p.Use);
    // The H.264 test saves DriveType 4 and Quality 2, yet both still read back as 1 and -1.
    EXPECT_EQ(p.DriveType, 1);
    EXPECT_EQ(p.Quality, -1);
    EXPECT_TRUE(p.CustomBitrate);
    EXPECT_TRUE(p.Categories.empty());
    EXPECT_EQ(p.ResolutionCount(), 0);
}

TEST(UserPresetFile, H264RoundTrip)
{
    TempDir dir;
    CVideoSettings saved, loaded;
    fillScalars(saved);
    fillFields(saved, profilefields::h264Fields(), 2);
    // These overrides come after fillFields so they win over its generated values.
    saved.H264.PSub16x16 = -1;
    saved.H264.PSub8x8 = 0;
    saved.H264.BVOPMaxFrames = 3;
    saved.H264.CurveComp = 60;
    saved.Preset.CodecType = 8;
    saved.Preset.LevelIDC = 30;
    saved.Preset.Plugin = 20;
    saved.DriveType = 4;
    saved.Quality = 2;
    roundTrip(saved, dir, loaded);
    expectScalars(loaded);
    expectSameFields(saved, loaded, profilefields::h264Fields(), profilefields::InUserPreset);
    EXPECT_EQ(loaded.H264.PSub16x16, -1);
    EXPECT_EQ(loaded.H264.PSub8x8, 0);
    EXPECT_EQ(loaded.H264.BVOPMaxFrames, 3);
    EXPECT_EQ(loaded.Preset.CodecType, 8);
    EXPECT_EQ(loaded.Preset.LevelIDC, 30);
    // Plugin 20 reads back as 1, the value the writer puts out, as the golden file below shows;
    // the H.264 fields checked after it also come back with fixed values rather than the generated
    // ones.
    EXPECT_EQ(loaded.Preset.Plugin, 1);
    EXPECT_EQ(loaded.H264.DesiredQuant, 0);
    EXPECT_EQ(loaded.H264.NumPass, 1);
    EXPECT_EQ(loaded.H264.LevelIDC, 51);
    EXPECT_EQ(loaded.H264.VideoMaxBitrate, 700);
    // Saving stamps saved.Uid, so equality shows the stamp written is the one read back.
    EXPECT_EQ(loaded.Uid, saved.Uid);
}

TEST(UserPresetFile, Mpeg4RoundTrip)
{
    // Codec types 1 and 262 both take the MPEG-4 path.
    for (int codecType : {1, 262}) {
        TempDir dir;
        CVideoSettings saved, loaded;
        fillScalars(saved);
        fillFields(saved, profilefields::userPresetMpeg4Fields(), 3);
        saved.Xvid.CPUFlags = 0x0B;
        saved.Xvid.QuantizationType = 1;
        saved.Preset.QuantizationType = 1;
        saved.Preset.CodecType = codecType;
        roundTrip(saved, dir, loaded);
        expectScalars(loaded);
        expectSameFields(saved, loaded, profilefields::userPresetMpeg4Fields(), profilefields::InUserPreset);
        EXPECT_EQ(loaded.Preset.CodecType, codecType);
        EXPECT_EQ(loaded.Xvid.CPUFlags, 0x0B);
        // The file carries one QuantizationType, taken from Preset, so Xvid.QuantizationType reads
        // back as 0 while Preset's 1 survives; no element name contains H264.
        EXPECT_EQ(loaded.Xvid.QuantizationType, 0);
        EXPECT_EQ(loaded.Preset.QuantizationType, 1);
        EXPECT_EQ(readFile(dir / "p.xml").find("H264"), std::string::npos);
    }
}

TEST(UserPresetFile, WmvRoundTrip)
{
    TempDir dir;
    CVideoSettings saved, loaded;
    fillScalars(saved);
    saved.Preset.CodecType = 255;
    saved.WMV.ColorSpace = -2147483584;
    saved.WMV.MaxBitrate = 1000000;
    saved.WMV.HasSMPTE = 1;
    saved.WMV.IsVBR = 1;
    saved.WMV.Quality = 85;
    roundTrip(saved, dir, loaded);
    expectScalars(loaded);
    expectSameFields(saved, loaded, profilefields::wmvFields(), profilefields::InUserPreset);
    EXPECT_EQ(loaded.WMV.ColorSpace, -2147483584);
    EXPECT_EQ(loaded.WMV.MaxBitrate, 1000000);
}

TEST(UserPresetFile, OtherCodecTypeCarriesOnlyTheScalars)
{
    TempDir dir;
    CVideoSettings saved, loaded;
    fillScalars(saved);
    saved.Preset.CodecType = 2;
    saved.H264.QPMin = 33;
    saved.WMV.Quality = 33;
    roundTrip(saved, dir, loaded);
    expectScalars(loaded);
    EXPECT_EQ(loaded.Preset.CodecType, 2);
    // With codec type 2 no codec fields are written, so QPMin and the WMV quality come back as the
    // reader's 10 and 100 rather than 33.
    EXPECT_EQ(loaded.H264.QPMin, 10);
    EXPECT_EQ(loaded.WMV.Quality, 100);
}

TEST(UserPresetFile, DeviceAndFileSizeCoding)
{
    struct Case {
        uint8_t device;
        int64_t fileSize;
        uint8_t deviceBack;
        int64_t fileSizeBack;
    };
    // FileSize keeps 32 bits: 5,000,000,000 minus 2^32 gives 705,032,704, and 3,000,000,000 minus
    // 2^32 gives -1,294,967,296 as a signed value. Device 255 is written as -1 and read back as
    // 255, and Device 0 also reads back as 255.
    for (Case c : {Case{255, 700, 255, 700}, Case{0, 0, 255, 0}, Case{1, 5'000'000'000, 1, 705'032'704},
                   Case{34, 3'000'000'000, 34, -1'294'967'296}}) {
        TempDir dir;
        CVideoSettings saved, loaded;
        saved.Device = c.device;
        saved.FileSize = c.fileSize;
        roundTrip(saved, dir, loaded);
        EXPECT_EQ(loaded.Device, c.deviceBack) << int(c.device);
        EXPECT_EQ(loaded.FileSize, c.fileSizeBack) << c.fileSize;
        if (c.device == 255) {
            EXPECT_NE(readFile(dir / "p.xml").find("<Device>-1</Device>"), std::string::npos);
        }
    }
}

TEST(UserPresetFile, WriterOrderIsFixed)
{
    TempDir dir;
    CVideoSettings p;
    p.Name = "N";
    p.Preset.CodecType = 8;
    p.Preset.LevelIDC = 30;
    ASSERT_TRUE(p.SavePreset(dir / "p.xml"));
    std::string text = readFile(dir / "p.xml");
    // The uid changes on every save, so it is replaced by U before comparing with the golden text;
    // the 5 skips the characters uid=" themselves.
    auto uid = text.find("uid=\"") + 5;
    text.replace(uid, text.find('"', uid) - uid, "U");
    const char* golden = R"(<presets>
  <preset uid="U">
    <Device>
      <Name>N</Name>
      <Description></Description>
      <Categories>0</Categories>
      <CategoriesDescription></CategoriesDescription>
      <ImageIndex>5</ImageIndex>
      <Use>true</Use>
    </Device>
    <AudioSettings>
      <Type>1</Type>
      <Frequency>44100</Frequency>
      <Channels>2</Channels>
      <Bitrate>128</Bitrate>
    </AudioSettings>
    <VideoSettings>
      <CodecSettings>
        <CodecType>8</CodecType>
        <EncodingType>0</EncodingType>
        <Plugin>1</Plugin>
        <Fast1Pass>0</Fast1Pass>
        <UpdateStats>-1</UpdateStats>
        <VideoBitrate>2500</VideoBitrate>
        <DesiredQuant>26</DesiredQuant>
        <NumThreads>1</NumThreads>
        <NoiseReduction>0</NoiseReduction>
        <RefMax>1</RefMax>
        <MaxKeyInterval>250</MaxKeyInterval>
        <MinKeyInterval>25</MinKeyInterval>
        <SceneCutThreshold>40</SceneCutThreshold>
        <QPMin>10</QPMin>
        <QPMax>51</QPMax>
        <QPStep>4</QPStep>
        <DeblockingFilter>-1</DeblockingFilter>
        <Strength>0</Strength>
        <Threshold>0</Threshold>
        <Cabac>-1</Cabac>
        <Trellis>-1</Trellis>
        <ChromaME>-1</ChromaME>
        <KeyframeBoost>40</KeyframeBoost>
        <BFrameReduction>30</BFrameReduction>
        <CurveComp>60</CurveComp>
        <BVOPMaxFrames>0</BVOPMaxFrames>
        <BVOPWeightedBipredictional>-1</BVOPWeightedBipredictional>
        <BVOPReference>0</BVOPReference>
        <BVOPAdaptive>-1</BVOPAdaptive>
        <BVOPBidirectionalME>0</BVOPBidirectionalME>
        <BVOPBias>0</BVOPBias>
        <DirectMode>1</DirectMode>
        <PartitionDecision>4</PartitionDecision>
        <MEMethod>1</MEMethod>
        <MERange>16</MERange>
        <BSub16x16>-1</BSub16x16>
        <PSub16x16>-1</PSub16x16>
        <PSub8x8>0</PSub8x8>
        <I4x4>-1</I4x4>
        <I8x8>-1</I8x8>
        <DCT8x8>0</DCT8x8>
        <MixedRef>0</MixedRef>
        <LevelIDC>30</LevelIDC>
      </CodecSettings>
      <CodecNum>0</CodecNum>
      <Device>-1</Device>
      <FilesCount>1</FilesCount>
      <FileSize>0</FileSize>
      <Bitrate>900</Bitrate>
      <FrameSize>352*288</FrameSize>
      <FrameRate>23.976</FrameRate>
      <DriveType>1</DriveType>
    </VideoSettings>
  </preset>
</presets>
)";
    EXPECT_EQ(text, golden);

    // namesOf lists the opening tag names from CodecType up to the end of CodecSettings, so the
    // two checks below pin the element order of the MPEG-4 and WMV writers.
    auto namesOf = [&](int codecType) {
        CVideoSettings q;
        q.Preset.CodecType = codecType;
        EXPECT_TRUE(q.SavePreset(dir / "q.xml"));
        std::string file = readFile(dir / "q.xml");
        auto from = file.find("<CodecType>"), to = file.find("</CodecSettings>");
        std::string names;
        // The scan stops at the first '<' past the closing CodecSettings tag; closing tags are
        // skipped and each name runs to the next '>'.
        for (auto open = file.find('<', from); open < to; open = file.find('<', open + 1))
            if (file[open + 1] != '/') names += file.substr(open + 1, file.find('>', open) - open - 1) + " ";
        return names;
    };
    EXPECT_EQ(namesOf(1),
              "CodecType EncoderQuant MaxKeyInterval GrayscaleEnabled InterlacingEnabled LumimaskingEnabled "
              "BVOPMaxFrames BVOPQuantRatio BVOPQuantOffset BVOPGlobalPacket BVOPClosedGOP FrameDropRatio "
              "TwoPassBitrateEnabled ProfileLevel CartoonMode TurboMode HalfPixel QuarterPixel BufferDeep Plugin "
              "MotionSearchType VHQMode TrellisQuantisation ChromaMotion ChromaOptimizer QuantizationType CPUFlags "
              "UseBVOP GlobalMotionCompensation ");
    EXPECT_EQ(namesOf(255),
              "CodecType BufferWindow ColorSpace Format HasSMPTE IsVBR KeyInterval MaxBitrate "
              "MaxBuffer Mode Quality ");
}

TEST(UserPresetFile, EachSaveRenewsTheUid)
{
    TempDir dir;
    CVideoSettings p;
    ASSERT_TRUE(p.SavePreset(dir / "a.xml"));
    int64_t first = p.Uid;
    ASSERT_TRUE(p.SavePreset(dir / "b.xml"));
    // Each save writes a new, larger Uid into the object itself.
    EXPECT_GT(p.Uid, first);
    // Milliseconds since 30 December 1899: after 2020 and before 2200.
    EXPECT_GT(first, int64_t{43831} * 86'400'000);
    EXPECT_LT(first, int64_t{109575} * 86'400'000);
    CVideoSettings back;
    ASSERT_TRUE(back.LoadUserPreset(dir / "a.xml"));
    // Loading a.xml gives the first uid, so each file keeps the uid of its own save.
    EXPECT_EQ(back.Uid, first);
}

TEST(UserPresetFile, SaveReplacesAtomicallyAndReportsFailure)
{
    TempDir dir;
    CVideoSettings p;
    p.Name = "old";
    ASSERT_TRUE(p.SavePreset(dir / "p.xml"));
    p.Name = "new";
    ASSERT_TRUE(p.SavePreset(dir / "p.xml"));
    CVideoSettings back;
    ASSERT_TRUE(back.LoadUserPreset(dir / "p.xml"));
    EXPECT_EQ(back.Name, "new");

    std::string error;
    // A missing parent directory makes the save fail with an error naming it, and the directory is
    // not created.
    EXPECT_FALSE(p.SavePreset(dir / "missing" / "p.xml", &error));
    EXPECT_NE(error.find("missing"), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(dir / "missing"));

    // A target that cannot be replaced stays as it was, and nothing is left beside it.
    writeFile(dir / "taken.xml" / "keep", "x");
    // taken.xml is a directory holding keep, so no file can replace it; the entry count afterwards
    // shows no temporary file was left behind.
    EXPECT_FALSE(p.SavePreset(dir / "taken.xml", &error));
    EXPECT_EQ(readFile(dir / "taken.xml" / "keep"), "x");
    int entries = 0;
    for ([[maybe_unused]] auto& e : std::filesystem::directory_iterator(dir.path())) ++entries;
    EXPECT_EQ(entries, 2);  // p.xml and taken.xml
}

TEST(UserPresetFile, LenientReading)
{
    TempDir dir;
    writeFile(dir / "p.xml",
              "<presets><preset><AudioSettings><Type>2</Type><Bitrate>96.5</Bitrate></AudioSettings>"
              "<VideoSettings><CodecSettings><CodecType>8</CodecType></CodecSettings>"
              "<FrameSize>Original</FrameSize></VideoSettings></preset><preset uid=\"5\"/></presets>");
    CVideoSettings p;
    p.Name = "kept";
    p.Description = "kept too";
    ASSERT_TRUE(p.LoadUserPreset(dir / "p.xml"));
    // Missing elements either leave a field as it was (Name, Description) or set the reader's
    // value (Frequency 0, Device 255); a decimal bitrate and the word Original are accepted. Only
    // the first preset is read, so the uid 5 on the second is ignored and Uid is 0.
    EXPECT_EQ(p.Uid, 0);
    EXPECT_EQ(p.Name, "kept");
    EXPECT_EQ(p.Description, "kept too");
    EXPECT_DOUBLE_EQ(p.AudioBitrate, 96.5);
    EXPECT_EQ(p.Frequency, 0);
    EXPECT_EQ(p.Device, 255);
    EXPECT_EQ(p.FrameSize, "Original");
}

TEST(UserPresetFile, DamagedPresetsAreRefused)
{
    // audio and codec are the smallest well-formed parts, so each case damages exactly one thing.
    const std::string audio = "<AudioSettings/>";
    const std::string codec = "<CodecSettings><CodecType>1</CodecType></CodecSettings>";
    struct Case {
        const char* what;
        std::string text;
        const char* named;
    };
    for (const Case& c : std::vector<Case>{
             {"not xml", "<presets><preset>", ""},
             {"empty file", "", ""},
             {"no preset", "<presets/>", "presets/preset"},
             {"no audio", "<presets><preset><VideoSettings>" + codec + "</VideoSettings></preset></presets>",
              "AudioSettings"},
             {"no video", "<presets><preset>" + audio + "</preset></presets>", "VideoSettings"},
             {"no codec", "<presets><preset>" + audio + "<VideoSettings/></preset></presets>", "CodecSettings"},
             {"bad uid", "<presets><preset uid=\"12x\">" + audio + "</preset></presets>", "preset@uid"},
             {"bad number",
              "<presets><preset><AudioSettings><Channels>two</Channels></AudioSettings></preset></presets>",
              "AudioSettings/Channels"},
             {"bad flag",
              "<presets><preset>" + audio +
                  "<VideoSettings><CodecSettings><CodecType>1</CodecType>"
                  "<TurboMode>maybe</TurboMode></CodecSettings></VideoSettings></preset></presets>",
              "CodecSettings/TurboMode"},
             {"bad frame size",
              "<presets><preset>" + audio + "<VideoSettings>" + codec +
                  "<FrameSize>640x480</FrameSize></VideoSettings></preset></presets>",
              "FrameSize"},
             {"bad frame rate",
              "<presets><preset>" + audio + "<VideoSettings>" + codec +
                  "<FrameSize>1*1</FrameSize><FrameRate>nan</FrameRate></VideoSettings></preset></presets>",
              "FrameRate"},
         }) {
        TempDir dir;
        writeFile(dir / "p.xml", c.text);
        CVideoSettings p;
        std::string error;
        EXPECT_FALSE(p.LoadUserPreset(dir / "p.xml", &error)) << c.what;
        // For the not-xml and empty-file cases named is empty, and finding an empty string always
        // succeeds, so only the false result is checked there.
        EXPECT_NE(error.find(c.named), std::string::npos) << c.what << ": " << error;
    }
    CVideoSettings p;
    // A path that does not exist is refused too.
    EXPECT_FALSE(p.LoadUserPreset("/nonexistent/p.xml"));
}

}  // namespace
