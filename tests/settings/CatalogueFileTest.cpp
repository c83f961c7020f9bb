/*
 * Tests how CVideoSettings reads a profile catalogue: an XML file whose presets root holds one
 * preset element per profile. Each preset has Device and AudioSettings sections and a
 * VideoSettings section, which holds Codec elements, a QualParams table and scalar values.
 * PresetText builds one preset from replaceable text sections. The fixture writes a list of them
 * to preset.xml in a temporary folder, and loadOne returns the error text of LoadPresetFromFile,
 * so a successful load compares equal to "". The tests cover each section, indexing by position,
 * unreadable files, the category bit set, missing elements, codec families, value syntax, locale
 * independence and error messages.
 */
#include "settings/CVideoSettings.h"

#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <clocale>
#include <locale>
#include <string>
#include <vector>

namespace {

using testsupport::TempDir;

// Each resolution has three presetqual levels. The first resolution's second level has VBitrate 0,
// and its third level spells its flags as false, TRUE, 1 and 0.
const char* const kQualParams = R"(
  <QualParams>
    <resolution ntsc="640*360" pal="640*480" imagesize="307200">
      <presetqual CodecType="8" VBitrate="1500" LevelIDC="30" MotionSearchType="1"/>
      <presetqual CodecType="8" VBitrate="0" LevelIDC="21"/>
      <presetqual CodecType="1" MotionSearchType="4" VHQMode="1" TrellisQuantisation="false"
                  ChromaOptimizer="TRUE" QuantizationType="1" UseBVOP="1" GlobalMotionCompensation="0"/>
    </resolution>
    <resolution ntsc="1920*1080" pal="1280*1024" imagesize="2073600">
      <presetqual CodecType="8" VBitrate="8000" LevelIDC="41"/>
      <presetqual CodecType="8" VBitrate="6000" LevelIDC="40"/>
      <presetqual CodecType="8" VBitrate="4000" LevelIDC="31"/>
    </resolution>
  </QualParams>)";

// One preset element; each section can be replaced or left out.
struct PresetText {
    std::string device =
        "<Device><Categories>11</Categories><Name>Player</Name><Description>A player</Description>"
        "<CategoriesDescription>Players</CategoriesDescription><ImageIndex>3</ImageIndex>"
        "<Use>true</Use></Device>";
    std::string audio =
        "<AudioSettings><Type>2</Type><Frequency>48000</Frequency><Channels>2</Channels>"
        "<Bitrate>160</Bitrate><CustomBitrate>false</CustomBitrate></AudioSettings>";
    std::string codecs =
        "<Codec><CodecType>8</CodecType><DesiredQuant>30</DesiredQuant><QPMin>12</QPMin>"
        "<Cabac>0</Cabac><LevelIDC>30</LevelIDC><NumPass>2</NumPass></Codec>";
    std::string qualParams = kQualParams;
    std::string scalars =
        "<CodecNum>6</CodecNum><FilesCount>1</FilesCount><FileSize>700</FileSize>"
        "<FrameRate>29.97</FrameRate><Quality>1</Quality><DriveType>2</DriveType>"
        "<Device>19</Device>";
    // With video false the preset has no VideoSettings element at all.
    bool video = true;

    std::string xml() const
    {
        // Sections are joined as given, so an empty string leaves that element out.
        std::string text = "<preset>" + device + audio;
        if (video)
            text += "<VideoSettings><CodecSettings>" + codecs + qualParams + "</CodecSettings>" + scalars +
                    "</VideoSettings>";
        return text + "</preset>";
    }
};

class CatalogueFile : public ::testing::Test {
protected:
    // Every call rewrites the same file, so a test that writes twice reads only the latest
    // catalogue.
    std::filesystem::path write(const std::vector<PresetText>& presets)
    {
        std::string text = "<presets>";
        for (const auto& p : presets) text += p.xml();
        testsupport::writeFile(dir_ / "preset.xml", text + "</presets>");
        return dir_ / "preset.xml";
    }
    // Loads profile 0 of a one-profile catalogue; the error text when it fails.
    std::string loadOne(const PresetText& preset, CVideoSettings& profile)
    {
        std::string error;
        return profile.LoadPresetFromFile(write({preset}), 0, &error) ? std::string() : error;
    }
    TempDir dir_;
};

TEST_F(CatalogueFile, ReadsEverySectionOfAProfile)
{
    CVideoSettings p;
    ASSERT_EQ(loadOne(PresetText{}, p), "");
    EXPECT_EQ(p.Name, "Player");
    EXPECT_EQ(p.Description, "A player");
    EXPECT_EQ(p.CategoriesDescription, "Players");
    EXPECT_EQ(p.ImageIndex, 3);
    EXPECT_TRUE(p.Use);
    // Categories 11 is binary 1011, bits 0, 1 and 3, which become categories 1, 2 and 4.
    EXPECT_EQ(p.Categories, (std::vector<std::string>{"1", "2", "4"}));
    EXPECT_EQ(p.AudioType, 2);
    EXPECT_EQ(p.Frequency, 48000);
    EXPECT_DOUBLE_EQ(p.AudioBitrate, 160.0);
    EXPECT_FALSE(p.CustomBitrate);
    EXPECT_EQ(p.CodecNum, 6);
    EXPECT_EQ(p.FileSize, 700);
    EXPECT_DOUBLE_EQ(p.FrameRate, 29.97);
    EXPECT_EQ(p.Quality, 1);
    EXPECT_EQ(p.DriveType, 2);
    EXPECT_EQ(p.Device, 19);
    EXPECT_EQ(p.PresetCount, 1);
    // The catalogue carries no frame size or video bitrate of its own.
    EXPECT_EQ(p.FrameSize, "352*288");
    EXPECT_EQ(p.VideoBitrate, 900);

    EXPECT_EQ(p.H264.QPMin, 12);
    EXPECT_EQ(p.H264.Cabac, 0);
    EXPECT_EQ(p.H264.LevelIDC, 30);
    // The Codec element gives DesiredQuant 30 and NumPass 2, yet the expected 0 and 1, and the
    // kept VideoMaxBitrate 700, show these keys are not taken from it.
    EXPECT_EQ(p.H264.DesiredQuant, 0);
    EXPECT_EQ(p.H264.NumPass, 1);
    EXPECT_EQ(p.H264.VideoMaxBitrate, 700);
    EXPECT_EQ(p.H264.RefMax, 0);  // a key missing from a Codec element reads as 0

    ASSERT_EQ(p.ResolutionCount(), 2);
    EXPECT_EQ(p.Resolutions[0].NtscWidth, 640);
    EXPECT_EQ(p.Resolutions[0].NtscHeight, 360);
    // PalHeight comes from pal="640*480", the second number of that attribute.
    EXPECT_EQ(p.Resolutions[0].PalHeight, 480);
    EXPECT_EQ(p.Resolutions[0].ImageSize, 307200);
    EXPECT_EQ(p.Resolutions[1].NtscWidth, 1920);
    EXPECT_EQ(p.Resolutions[1].NtscHeight, 1080);
    EXPECT_EQ(p.Resolutions[1].PalHeight, 1024);

    const tPreset& h264 = p.PresetQuals[0];
    EXPECT_EQ(h264.VBitrate, 1500);
    EXPECT_EQ(h264.LevelIDC, 30);
    // Plugin is 1 for both the CodecType 8 and the CodecType 1 levels here.
    EXPECT_EQ(h264.Plugin, 1);
    EXPECT_EQ(h264.MotionSearchType, 6);  // not read for an H.264 level
    EXPECT_TRUE(h264.ChromaMotion);
    EXPECT_EQ(p.PresetQuals[1].VBitrate, 8000);  // 0 keeps the default

    const tPreset& mpeg4 = p.PresetQuals[2];
    // This level gives no VBitrate and keeps 8000. ChromaMotion is false for it, unlike the
    // CodecType 8 level.
    EXPECT_EQ(mpeg4.VBitrate, 8000);
    EXPECT_EQ(mpeg4.Plugin, 1);
    EXPECT_FALSE(mpeg4.ChromaMotion);
    EXPECT_EQ(mpeg4.MotionSearchType, 4);
    EXPECT_EQ(mpeg4.VHQMode, 1);
    EXPECT_FALSE(mpeg4.TrellisQuantisation);
    EXPECT_TRUE(mpeg4.ChromaOptimizer);
    EXPECT_EQ(mpeg4.QuantizationType, 1);
    EXPECT_TRUE(mpeg4.UseBVOP);
    EXPECT_FALSE(mpeg4.GlobalMotionCompensation);
    // With no LevelIDC attribute the default 13 stays. Cell 5, the second row's third level,
    // carries 31.
    EXPECT_EQ(mpeg4.LevelIDC, 13);
    EXPECT_EQ(p.PresetQuals[5].LevelIDC, 31);
}

TEST_F(CatalogueFile, IndexesCountThePresetElements)
{
    // Three identical presets, addressed 0 to 2 by their position in the file.
    auto path = write({PresetText{}, PresetText{}, PresetText{}});
    EXPECT_EQ(CVideoSettings::CountCatalogueProfiles(path), 3);
    for (int i = 0; i < 3; ++i) {
        CVideoSettings p;
        EXPECT_TRUE(p.LoadPresetFromFile(path, i)) << i;
        EXPECT_EQ(p.PresetCount, 3);
    }
    CVideoSettings beyond;
    EXPECT_FALSE(beyond.LoadPresetFromFile(path, 3));
    // PresetCount is set from the file even when the index is out of range and the load fails.
    EXPECT_EQ(beyond.PresetCount, 3);
    EXPECT_FALSE(beyond.LoadPresetFromFile(path, -1));
}

TEST_F(CatalogueFile, UnreadableFilesGiveNoProfile)
{
    struct Case {
        const char* name;
        const char* text;
    };
    // Broken XML, a root other than presets, a presets element with no preset, and an empty file
    // each fail with a non-empty error and count as no profiles.
    for (Case c : {Case{"broken", "<presets><preset>"}, Case{"other root", "<catalogue><preset/></catalogue>"},
                   Case{"empty", "<presets/>"}, Case{"nothing", ""}}) {
        testsupport::writeFile(dir_ / "x.xml", c.text);
        CVideoSettings p;
        std::string error;
        EXPECT_FALSE(p.LoadPresetFromFile(dir_ / "x.xml", 0, &error)) << c.name;
        EXPECT_FALSE(error.empty()) << c.name;
        EXPECT_EQ(CVideoSettings::CountCatalogueProfiles(dir_ / "x.xml"), 0) << c.name;
        // A failed load leaves Name at its empty default.
        EXPECT_EQ(p.Name, "") << c.name;
    }
    CVideoSettings p;
    EXPECT_FALSE(p.LoadPresetFromFile(dir_ / "missing.xml", 0));
}

TEST_F(CatalogueFile, CategoriesAreABitSetOfThirtyCategories)
{
    struct Case {
        std::string element;
        std::vector<std::string> categories;
    };
    std::vector<std::string> all;
    for (int k = 1; k <= 30; ++k) all.push_back(std::to_string(k));
    // Category k is bit k-1 of the value. 5 sets bits 0 and 2, giving 1 and 3, and 536870912 is
    // bit 29, giving 30. 1073741825 is bit 30 plus bit 0, so only 1 remains, while 2147483647 sets
    // bits 0 to 30 and gives all thirty. A negative value gives none.
    for (const Case& c :
         {Case{"<Categories>5</Categories>", {"1", "3"}}, Case{"<Categories>0</Categories>", {}}, Case{"", {}},
          Case{"<Categories>-3</Categories>", {}}, Case{"<Categories>536870912</Categories>", {"30"}},
          // Beyond the thirty categories: the high bits are ignored, quickly.
          Case{"<Categories>2147483647</Categories>", all}, Case{"<Categories>1073741825</Categories>", {"1"}}}) {
        PresetText preset;
        preset.device = "<Device>" + c.element + "<Use>1</Use></Device>";
        CVideoSettings p;
        ASSERT_EQ(loadOne(preset, p), "") << c.element;
        EXPECT_EQ(p.Categories, c.categories) << c.element;
    }
}

TEST_F(CatalogueFile, MissingElementsReadAsZero)
{
    PresetText noName;
    noName.device = "<Device><Use>true</Use></Device>";
    CVideoSettings a;
    ASSERT_EQ(loadOne(noName, a), "");
    // A missing Name element reads as the text "0", the zero value used for missing elements.
    EXPECT_EQ(a.Name, "0");
    EXPECT_EQ(a.ImageIndex, 0);

    PresetText noUse;
    noUse.device = "<Device><Name>X</Name></Device>";
    CVideoSettings b;
    ASSERT_EQ(loadOne(noUse, b), "");
    // A missing Use element reads as zero, so false replaces the true default.
    EXPECT_FALSE(b.Use);

    PresetText noDevice;
    noDevice.device = "";
    noDevice.scalars = "<CodecNum>1</CodecNum>";
    CVideoSettings c;
    ASSERT_EQ(loadOne(noDevice, c), "");
    // With no Device element, its fields keep their defaults: empty Name and Use true. Scalars
    // missing from a VideoSettings that is present read as 0, FrameRate included.
    EXPECT_EQ(c.Name, "");
    EXPECT_TRUE(c.Use);
    EXPECT_EQ(c.Device, 0);
    EXPECT_EQ(c.FilesCount, 0);
    EXPECT_DOUBLE_EQ(c.FrameRate, 0.0);

    PresetText noVideo;
    noVideo.video = false;
    CVideoSettings d;
    ASSERT_EQ(loadOne(noVideo, d), "");
    // Without VideoSettings nothing under it is read, so Device and FrameRate keep their defaults.
    EXPECT_EQ(d.Device, 255);
    EXPECT_DOUBLE_EQ(d.FrameRate, 23.976);
    EXPECT_EQ(d.ResolutionCount(), 0);

    PresetText noTable;
    noTable.qualParams = "<QualParams/>";
    CVideoSettings e;
    ASSERT_EQ(loadOne(noTable, e), "");
    // An empty QualParams gives no table rather than an error.
    EXPECT_EQ(e.ResolutionCount(), 0);
    EXPECT_TRUE(e.PresetQuals.empty());
}

TEST_F(CatalogueFile, CodecElementsFillTheirFamily)
{
    PresetText preset;
    // CodecType 8 fills H264, 262 fills Xvid and 255 fills WMV. The CodecType 2 element reaches
    // none of these groups, as QPMin 99 and MaxKeyInterval 1 show. When two elements fill one
    // group, the later one wins, giving QPMin 14.
    preset.codecs =
        "<Codec><CodecType>8</CodecType><QPMin>12</QPMin></Codec>"
        "<Codec><CodecType>2</CodecType><QPMin>99</QPMin><MaxKeyInterval>1</MaxKeyInterval></Codec>"
        "<Codec><CodecType>8</CodecType><QPMin>14</QPMin></Codec>"
        "<Codec><CodecType>262</CodecType><MaxKeyInterval>250</MaxKeyInterval><CartoonMode>true</CartoonMode>"
        "<QuantizationType>1</QuantizationType><CPUFlags>11</CPUFlags><BVOPClosedGOP>0</BVOPClosedGOP></Codec>"
        "<Codec><CodecType>255</CodecType><HasSMPTE>true</HasSMPTE><IsVBR>5</IsVBR>"
        "<ColorSpace>-2147483584</ColorSpace><Quality>90</Quality></Codec>";
    CVideoSettings p;
    ASSERT_EQ(loadOne(preset, p), "");
    EXPECT_EQ(p.H264.QPMin, 14);
    EXPECT_EQ(p.Xvid.MaxKeyInterval, 250);
    EXPECT_TRUE(p.Xvid.CartoonMode);
    EXPECT_FALSE(p.Xvid.BVOPClosedGOP);
    EXPECT_EQ(p.Xvid.QuantizationType, 1);
    EXPECT_EQ(p.Xvid.CPUFlags, 11);
    // Keys absent from a group's element read as 0 and replace defaults such as 1500 and 1000000.
    EXPECT_EQ(p.Xvid.BufferDeep, 0);
    EXPECT_EQ(p.WMV.HasSMPTE, 1);
    // IsVBR 5 is stored as 1.
    EXPECT_EQ(p.WMV.IsVBR, 1);
    EXPECT_EQ(p.WMV.ColorSpace, -2147483584);
    EXPECT_EQ(p.WMV.Quality, 90);
    EXPECT_EQ(p.WMV.MaxBitrate, 0);
}

TEST_F(CatalogueFile, TypedValues)
{
    struct Case {
        std::string scalars;
        int device;
        int driveType;
    };
    // Device 300 gives 44, which is 300 - 256, and -1 gives 255, the same as an empty element.
    // DriveType accepts -1, a plus sign and surrounding spaces.
    for (const Case& c : {Case{"<Device>300</Device><DriveType>-1</DriveType>", 44, -1},
                          Case{"<Device></Device><DriveType> 4 </DriveType>", 255, 4},
                          Case{"<Device>-1</Device><DriveType>+2</DriveType>", 255, 2}}) {
        PresetText preset;
        preset.scalars = c.scalars;
        CVideoSettings p;
        ASSERT_EQ(loadOne(preset, p), "") << c.scalars;
        EXPECT_EQ(p.Device, c.device) << c.scalars;
        EXPECT_EQ(p.DriveType, c.driveType) << c.scalars;
    }
    // Flags read true for true in any case and for any non-zero number, including -1 and 2.5.
    for (const char* use : {"TRUE", "True", "1", "-1", "2.5"}) {
        PresetText preset;
        preset.device = std::string("<Device><Use>") + use + "</Use></Device>";
        CVideoSettings p;
        ASSERT_EQ(loadOne(preset, p), "") << use;
        EXPECT_TRUE(p.Use) << use;
    }
    // false in any case and zero, also written 0.0, read as false. Other words, such as yes, are
    // errors, as the last test shows.
    for (const char* use : {"false", "FALSE", "0", "0.0"}) {
        PresetText preset;
        preset.device = std::string("<Device><Use>") + use + "</Use></Device>";
        CVideoSettings p;
        ASSERT_EQ(loadOne(preset, p), "") << use;
        EXPECT_FALSE(p.Use) << use;
    }
}

// std::locale takes ownership of the facet created with new, so the test never deletes it.
struct CommaPunct : std::numpunct<char> {
    char do_decimal_point() const override { return ','; }
};

TEST_F(CatalogueFile, DecimalsIgnoreTheUsersLocale)
{
    // A C++ global locale with a decimal comma always; a C locale with one when installed.
    const char* previous = std::setlocale(LC_ALL, nullptr);
    // setlocale returns a pointer that later calls may overwrite, so the name is copied before the
    // locale changes.
    std::string saved = previous ? previous : "C";
    // The loop stops at the first installed comma locale; if none is installed, the C locale stays
    // as it was.
    for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "ru_RU.UTF-8"})
        if (std::setlocale(LC_ALL, name)) break;
    std::locale savedGlobal = std::locale::global(std::locale(std::locale::classic(), new CommaPunct));
    PresetText preset;
    preset.scalars = "<FrameRate>29.97</FrameRate>";
    preset.audio = "<AudioSettings><Bitrate>12.2</Bitrate></AudioSettings>";
    CVideoSettings p;
    std::string error = loadOne(preset, p);
    // Both locales are restored before any ASSERT, because a failing ASSERT returns at once and
    // would leave the comma locale for later tests.
    std::locale::global(savedGlobal);
    std::setlocale(LC_ALL, saved.c_str());
    ASSERT_EQ(error, "");
    // 29.97 and 12.2 come through intact under comma locales, so the reader does not take its
    // decimal point from the C or C++ locale.
    EXPECT_DOUBLE_EQ(p.FrameRate, 29.97);
    EXPECT_DOUBLE_EQ(p.AudioBitrate, 12.2);
}

TEST_F(CatalogueFile, BadValueDropsOnlyItsProfileAndNamesTheElement)
{
    struct Case {
        const char* what;
        PresetText preset;
        const char* named;
    };
    std::vector<Case> cases;
    // Each case starts from a good preset changed in one element by its lambda, so only that
    // element can cause the failure.
    auto add = [&](const char* what, const char* named, auto change) {
        PresetText p;
        change(p);
        cases.push_back({what, p, named});
    };
    add("frame rate", "preset/VideoSettings/FrameRate",
        [](PresetText& p) { p.scalars = "<FrameRate>29,97</FrameRate>"; });
    add("integer", "preset/AudioSettings/Frequency",
        [](PresetText& p) { p.audio = "<AudioSettings><Frequency>abc</Frequency></AudioSettings>"; });
    // 70000 does not fit in 16 bits.
    add("16-bit", "preset/VideoSettings/DriveType", [](PresetText& p) { p.scalars = "<DriveType>70000</DriveType>"; });
    add("flag", "preset/Device/Use", [](PresetText& p) { p.device = "<Device><Use>yes</Use></Device>"; });
    // 1099511627776 is 2 to the power 40, too large for 32 bits.
    add("categories", "preset/Device/Categories",
        [](PresetText& p) { p.device = "<Device><Categories>1099511627776</Categories></Device>"; });
    // A resolution without its pal attribute.
    add("no pal", "resolution@pal", [](PresetText& p) {
        p.qualParams = "<QualParams><resolution ntsc=\"320*240\" imagesize=\"1\"/></QualParams>";
    });
    // A resolution with a single level, where the good table has three per resolution.
    add("short row", "presetqual", [](PresetText& p) {
        p.qualParams =
            "<QualParams><resolution ntsc=\"320*240\" pal=\"320*240\" imagesize=\"1\">"
            "<presetqual CodecType=\"8\"/></resolution></QualParams>";
    });
    add("level", "resolution/presetqual@VBitrate", [](PresetText& p) {
        p.qualParams =
            "<QualParams><resolution ntsc=\"320*240\" pal=\"320*240\" imagesize=\"1\">"
            "<presetqual CodecType=\"8\" VBitrate=\"x\"/><presetqual/><presetqual/>"
            "</resolution></QualParams>";
    });
    add("codec key", "Codec/Cabac",
        [](PresetText& p) { p.codecs = "<Codec><CodecType>8</CodecType><Cabac>65535</Cabac></Codec>"; });

    for (const Case& c : cases) {
        PresetText good;
        // The bad preset sits at index 1 between two good ones. A bad profile must not stop its
        // neighbours from loading, and its error must name both the element path and preset 1.
        auto path = write({good, c.preset, good});
        CVideoSettings first, bad, last;
        std::string error;
        EXPECT_TRUE(first.LoadPresetFromFile(path, 0)) << c.what;
        EXPECT_FALSE(bad.LoadPresetFromFile(path, 1, &error)) << c.what;
        EXPECT_NE(error.find(c.named), std::string::npos) << c.what << ": " << error;
        EXPECT_NE(error.find("preset 1"), std::string::npos) << c.what << ": " << error;
        EXPECT_TRUE(last.LoadPresetFromFile(path, 2)) << c.what;
    }
}

}  // namespace
