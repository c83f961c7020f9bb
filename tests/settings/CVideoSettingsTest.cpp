/*
 * Tests CVideoSettings, an encoding profile with device, audio and codec fields and an optional
 * table of resolutions with three quality levels each. giveTable fills that table with values
 * derived from each level's position, so a test can tell which level was copied. The tests check a
 * new profile's defaults, how Assign copies another profile with or without taking its level from
 * the table, how CopyAll also copies the table, and how ParseResolution reads a width*height text.
 */
#include "settings/CVideoSettings.h"

#include <gtest/gtest.h>

namespace {

// A catalogue-like profile with `rows` resolutions whose levels carry distinct values.
void giveTable(CVideoSettings& profile, int rows)
{
    // Row r owns levels 3r to 3r+2, so a cell is found as ResolutionIndex * 3 + Quality.
    profile.Resolutions.assign(rows, tResolution{});
    profile.PresetQuals.assign(rows * 3, tPreset{});
    for (int i = 0; i < rows * 3; ++i) {
        tPreset& level = profile.PresetQuals[i];
        level.CodecType = 8;
        // Level i gets VBitrate 100(i+1), LevelIDC 20+i, MotionSearchType i mod 7 and UseBVOP when
        // i is odd. Level 5, for example, has VBitrate 600, LevelIDC 25, MotionSearchType 5 and
        // UseBVOP true.
        level.VBitrate = 100 * (i + 1);
        level.LevelIDC = 20 + i;
        level.MotionSearchType = i % 7;
        level.UseBVOP = i % 2 == 1;
    }
    for (int r = 0; r < rows; ++r) profile.Resolutions[r] = {320 + r, 240 + r, 320 + r, 240 + r, 76800};
}

TEST(CVideoSettings, NewProfileCarriesTheDefaults)
{
    CVideoSettings p;
    EXPECT_EQ(p.Quality, -1);
    EXPECT_EQ(p.Device, 255);
    EXPECT_EQ(p.ImageIndex, -1);
    EXPECT_EQ(p.FrameSize, "352*288");
    EXPECT_DOUBLE_EQ(p.FrameRate, 23.976);
    EXPECT_DOUBLE_EQ(p.AudioBitrate, 128.0);
    EXPECT_EQ(p.VideoBitrate, 900);
    EXPECT_EQ(p.AudioType, 1);
    EXPECT_EQ(p.Frequency, 44100);
    EXPECT_EQ(p.Channels, 2);
    EXPECT_TRUE(p.CustomBitrate);
    EXPECT_TRUE(p.Use);
    EXPECT_EQ(p.FilesCount, 1);
    EXPECT_EQ(p.FileSize, 0);
    EXPECT_EQ(p.CodecNum, 0);
    EXPECT_EQ(p.Uid, 0);
    EXPECT_EQ(p.ProcessorCount, 1);
    EXPECT_EQ(p.DriveType, 1);
    EXPECT_EQ(p.H264.VideoBitrate, 2500);
    EXPECT_EQ(p.H264.VideoMaxBitrate, 700);
    EXPECT_EQ(p.H264.BVOPMaxFrames, 0);
    EXPECT_EQ(p.H264.DCT8x8, 0);
    EXPECT_EQ(p.H264.LevelIDC, 51);
    EXPECT_EQ(p.Xvid.BufferDeep, 1500);
    EXPECT_EQ(p.Xvid.MaxKeyInterval, 300);
    EXPECT_EQ(p.WMV.ColorSpace, -2147483584);
    EXPECT_EQ(p.WMV.MaxBitrate, 1000000);
    EXPECT_EQ(p.Preset.CodecType, 1);
    EXPECT_EQ(p.Preset.VBitrate, 8000);
    EXPECT_EQ(p.Preset.LevelIDC, 13);
    EXPECT_EQ(p.ResolutionCount(), 0);
    EXPECT_TRUE(p.PresetQuals.empty());
    EXPECT_TRUE(p.Categories.empty());
}

TEST(CVideoSettings, AssignFromTableTakesTheChosenLevelButNotItsBitrate)
{
    CVideoSettings source;
    giveTable(source, 2);
    source.ResolutionIndex = 1;
    source.Quality = 2;
    source.Name = "Device";
    source.FrameRate = 29.97;
    source.CodecNum = 6;

    CVideoSettings target;
    // ResolutionIndex 1 and Quality 2 pick cell 1*3+2 = 5 of the source table.
    target.Assign(source, true);
    EXPECT_EQ(target.Preset.LevelIDC, 25);  // level 5 of the table
    EXPECT_EQ(target.Preset.MotionSearchType, 5);
    EXPECT_TRUE(target.Preset.UseBVOP);
    EXPECT_EQ(target.Preset.CodecType, 8);
    // The level's VBitrate of 600 is not taken; the target keeps its default 8000.
    EXPECT_EQ(target.Preset.VBitrate, 8000);
    EXPECT_EQ(target.Quality, 2);
    EXPECT_EQ(target.Name, "Device");
    EXPECT_DOUBLE_EQ(target.FrameRate, 29.97);
    EXPECT_EQ(target.CodecNum, 6);
    EXPECT_EQ(target.ResolutionCount(), 0);  // the table stays with the source
    EXPECT_EQ(target.ResolutionIndex, 0);
}

TEST(CVideoSettings, AssignFromTableNeverReadsOutsideIt)
{
    struct Case {
        int rows, resolutionIndex, quality;
    };
    // The cases are an empty table, a row equal to the row count, a negative row, quality 3 or -1,
    // and one row with quality 5, whose cell 0*3+5 is past the three levels.
    for (Case c : {Case{0, 0, 0}, Case{2, 2, 0}, Case{2, -1, 1}, Case{2, 1, 3}, Case{2, 1, -1}, Case{1, 0, 5}}) {
        CVideoSettings source;
        giveTable(source, c.rows);
        source.ResolutionIndex = c.resolutionIndex;
        source.Quality = c.quality;
        source.Preset.LevelIDC = 77;
        CVideoSettings target;
        target.Assign(source, true);
        // When the chosen cell lies outside the table, Assign takes the source's own Preset, whose
        // LevelIDC 77 marks it.
        EXPECT_EQ(target.Preset.LevelIDC, 77) << c.rows << " " << c.resolutionIndex << " " << c.quality;
    }
}

TEST(CVideoSettings, AssignKeepsTheDestinationsOwnFields)
{
    CVideoSettings source;
    source.Use = false;
    source.CustomBitrate = false;
    source.ProcessorCount = 8;
    source.Categories = {"1", "2"};
    source.ResolutionIndex = 3;
    source.PresetCount = 9;
    source.H264.NumPass = 2;
    source.H264.LevelIDC = 30;
    source.H264.VideoMaxBitrate = 1500;
    source.H264.QPMin = 20;
    source.Xvid.QuantizationType = 1;
    source.Xvid.CPUFlags = 0x0B;
    source.WMV.Quality = 75;
    source.Preset.VBitrate = 1234;
    source.Preset.Plugin = 20;

    CVideoSettings target;
    giveTable(target, 1);
    target.Categories = {"7"};
    // Both modes must leave the same fields alone. With fromTable true the source has no table, so
    // its own Preset is taken.
    for (bool fromTable : {false, true}) {
        target.Assign(source, fromTable);
        // Use, CustomBitrate, ProcessorCount, Categories, the table, ResolutionIndex and
        // PresetCount belong to the destination and are kept.
        EXPECT_TRUE(target.Use);
        EXPECT_TRUE(target.CustomBitrate);
        EXPECT_EQ(target.ProcessorCount, 1);
        EXPECT_EQ(target.Categories, std::vector<std::string>{"7"});
        EXPECT_EQ(target.ResolutionCount(), 1);
        EXPECT_EQ(target.ResolutionIndex, 0);
        EXPECT_EQ(target.PresetCount, 0);
        // Within the codec groups only some fields are kept: H264 NumPass, LevelIDC and
        // VideoMaxBitrate, and Xvid QuantizationType. H264 QPMin, Xvid CPUFlags and WMV Quality
        // are copied.
        EXPECT_EQ(target.H264.NumPass, 1);
        EXPECT_EQ(target.H264.LevelIDC, 51);
        EXPECT_EQ(target.H264.VideoMaxBitrate, 700);
        EXPECT_EQ(target.H264.QPMin, 20);
        EXPECT_EQ(target.Xvid.QuantizationType, 0);
        EXPECT_EQ(target.Xvid.CPUFlags, 0x0B);
        EXPECT_EQ(target.WMV.Quality, 75);
        // Preset fields are copied except VBitrate, as Plugin 20 and VBitrate 8000 show.
        EXPECT_EQ(target.Preset.VBitrate, 8000);
        EXPECT_EQ(target.Preset.Plugin, 20);
    }
}

TEST(CVideoSettings, CopyAllTakesTableAndCategoriesAsSeparateCopies)
{
    CVideoSettings source;
    giveTable(source, 2);
    source.Categories = {"1", "3"};
    source.Preset.LevelIDC = 99;
    source.Use = false;
    source.CustomBitrate = false;

    CVideoSettings target;
    target.Categories = {"9"};
    target.CopyAll(source);
    EXPECT_EQ(target.ResolutionCount(), 2);
    ASSERT_EQ(target.PresetQuals.size(), 6u);
    // Level 4 holds 100 * 5 = 500.
    EXPECT_EQ(target.PresetQuals[4].VBitrate, 500);
    EXPECT_EQ(target.Resolutions[1].NtscWidth, 321);
    EXPECT_EQ(target.Categories, source.Categories);
    EXPECT_EQ(target.Preset.LevelIDC, 13);  // with a table the current level is not touched
    EXPECT_TRUE(target.Use);
    EXPECT_TRUE(target.CustomBitrate);
    // Changing the source afterwards leaves the target as it was, so the table is copied, not
    // shared.
    source.PresetQuals[4].VBitrate = 1;
    EXPECT_EQ(target.PresetQuals[4].VBitrate, 500);

    CVideoSettings plain;
    plain.Preset.LevelIDC = 42;
    plain.Preset.VBitrate = 42;
    // CopyAll from a profile without a table clears the target's table and categories. It then
    // takes the source's level, again without its VBitrate.
    target.CopyAll(plain);
    EXPECT_EQ(target.ResolutionCount(), 0);
    EXPECT_TRUE(target.PresetQuals.empty());
    EXPECT_TRUE(target.Categories.empty());
    EXPECT_EQ(target.Preset.LevelIDC, 42);
    EXPECT_EQ(target.Preset.VBitrate, 8000);
}

TEST(CVideoSettings, ParseResolutionKeepsAllDigits)
{
    struct Case {
        const char* text;
        bool ok;
        int32_t width, height;
    };
    for (Case c :
         {Case{"720*480", true, 720, 480}, Case{"1280*1024", true, 1280, 1024}, Case{"1920*1080", true, 1920, 1080},
          Case{" 352 * 288 ", true, 352, 288}, Case{"0", false, 0, 0}, Case{"", false, 0, 0},
          Case{"720x480", false, 0, 0}, Case{"720*", false, 0, 0}, Case{"*480", false, 0, 0},
          Case{"72a*480", false, 0, 0}, Case{"-720*480", false, 0, 0}, Case{"99999999999*1", false, 0, 0}}) {
        int32_t width = -7, height = -7;
        // A resolution needs digits on both sides of a '*' and allows spaces around the parts.
        // Signs, other separators and numbers beyond 32 bits are rejected. Outputs are checked
        // only on success.
        EXPECT_EQ(CVideoSettings::ParseResolution(c.text, width, height), c.ok) << c.text;
        if (c.ok) {
            EXPECT_EQ(width, c.width) << c.text;
            EXPECT_EQ(height, c.height) << c.text;
        }
    }
}

}  // namespace
