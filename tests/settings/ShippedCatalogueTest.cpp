/*
 * Loads the shipped preset catalogue once and checks it against rules the rest of the program
 * leans on: each profile sits at the position its Device id maps to, edition profiles are found by
 * model name, categories, write-onto kinds and hand-over rules agree for each device, category
 * descriptions match the captions in the language file, and every profile and quality level stays
 * within the device and codec limits read from a limits listing. Every test reads through
 * shipped(), which loads all profiles on its first call and indexes them by Device.
 */
#include "settings/CVideoSettings.h"

#include "tests/support/CatalogueLimits.h"
#include "tests/support/Process.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <set>
#include <sstream>

namespace {

// Profile id -> catalogue position of the built-in profile (-1: no profile), as the wizard
// counts usage and selects edition profiles.
constexpr int kCataloguePosition[35] = {29, 0, 27, 28, 32, -1, 30, 31, 3,  12, 18, 21, 17, 8,  9,  7,  1, 25,
                                        26, 2, 4,  5,  6,  10, 11, 13, 14, 15, 16, -1, 19, 20, 22, 23, 24};

// The catalogue sits in the presets folder beside the built program, the same file the tool test
// dumps.
std::filesystem::path cataloguePath()
{
    return std::filesystem::path(testsupport::builtProgram("presets")) / "preset.xml";
}

// profiles keeps the catalogue order, which the position table indexes; byId points into it by
// Device id.
struct Catalogue {
    std::vector<std::unique_ptr<CVideoSettings>> profiles;
    // unique_ptr keeps each profile's address fixed while the vector grows, so these pointers stay
    // valid; a later profile with the same Device replaces the earlier entry.
    std::map<int, const CVideoSettings*> byId;
};

const Catalogue& shipped()
{
    // A function-local static is built once, on the first call, so a failed load is reported in
    // whichever test calls shipped() first and later tests reuse the same objects.
    static const Catalogue catalogue = [] {
        Catalogue c;
        // Each position is then loaded separately by index; a profile that fails to load is still
        // kept, so the position checks still line up.
        int count = CVideoSettings::CountCatalogueProfiles(cataloguePath());
        for (int i = 0; i < count; ++i) {
            auto p = std::make_unique<CVideoSettings>();
            std::string error;
            EXPECT_TRUE(p->LoadPresetFromFile(cataloguePath(), i, &error)) << error;
            c.byId[p->Device] = p.get();
            c.profiles.push_back(std::move(p));
        }
        return c;
    }();
    return catalogue;
}

using Limit = testsupport::CatalogueLimit;
// Each limit is a key/value map; lines with a "codec" key give a codec's limits for one device id,
// the others the device's own limits.
std::vector<Limit> limitLines() { return testsupport::catalogueLimitLines(cataloguePath().string()); }

TEST(ShippedCatalogue, LoadsCompletelyWithEachProfileAtItsPosition)
{
    const Catalogue& c = shipped();
    // The position table has 35 ids, two of them marked -1, which leaves 33 profiles.
    ASSERT_EQ(c.profiles.size(), 33u);
    // E.g. id 1 maps to position 0, so profiles[0] must carry Device 1, as the tool test also sees
    // at position 0.
    for (int id = 0; id < 35; ++id) {
        if (kCataloguePosition[id] < 0) {
            EXPECT_EQ(c.byId.count(id), 0u) << id;
            continue;
        }
        const CVideoSettings& p = *c.profiles.at(kCataloguePosition[id]);
        EXPECT_EQ(p.Device, id) << p.Name;
        EXPECT_TRUE(p.Use) << p.Name;
        // Each profile carries the size of the whole catalogue, 33.
        EXPECT_EQ(p.PresetCount, 33) << p.Name;
        EXPECT_GT(p.ResolutionCount(), 0) << p.Name;
        EXPECT_EQ(p.Quality, 1) << p.Name;
        EXPECT_FALSE(p.Description.empty()) << p.Name;
        EXPECT_GE(p.ImageIndex, 0) << p.Name;
        EXPECT_LT(p.ImageIndex, 32) << p.Name;
        EXPECT_NE(p.ImageIndex, 5) << p.Name;  // the user preset picture
    }
    std::set<std::string> names;
    // insert() returns false in .second for a name already seen, so any repeated Name fails here.
    for (const auto& p : c.profiles) EXPECT_TRUE(names.insert(p->Name).second) << p->Name;
}

TEST(ShippedCatalogue, EditionsFindTheirModels)
{
    const Catalogue& c = shipped();
    struct Edition {
        int id;
        const char* model;
    };
    for (Edition e : {Edition{19, "Apple iPod Classic"}, Edition{1, "Sony PSP Handheld"}, Edition{10, "Creative Zen"},
                      Edition{9, "Archos 404"}, Edition{12, "BlackBerry 81xx Series (Pearl)"},
                      Edition{14, "Sony PlayStation 3"}, Edition{15, "Microsoft Xbox 360"}}) {
        // ASSERT stops the test here, since the lookups below need the id to exist.
        ASSERT_EQ(c.byId.count(e.id), 1u) << e.model;
        EXPECT_NE(c.byId.at(e.id)->Name.find(e.model), std::string::npos) << e.model;
        // Sorted by name, the edition's own profile is the first that holds the model name.
        std::vector<std::string> holders;
        for (const auto& p : c.profiles)
            if (p->Name.find(e.model) != std::string::npos) holders.push_back(p->Name);
        // min_element on strings compares them by character code, so "A..." sorts before "a...".
        EXPECT_EQ(*std::min_element(holders.begin(), holders.end()), c.byId.at(e.id)->Name) << e.model;
    }
}

TEST(ShippedCatalogue, CategoriesWriteOntoAndHandOverAgree)
{
    const Catalogue& c = shipped();
    std::set<std::string> used;
    for (const auto& p : c.profiles) {
        EXPECT_FALSE(p->Categories.empty()) << p->Name;
        for (const auto& k : p->Categories) {
            // Category keys are texts that must parse as numbers from 1 to 10; std::stoi throws on
            // a key with no leading number.
            EXPECT_GE(std::stoi(k), 1) << p->Name;
            EXPECT_LE(std::stoi(k), 10) << p->Name;
            used.insert(k);
        }
        // The stored write-onto kind must be one the device's list offers.
        int id = p->Device;
        // Later rules override earlier ones, so e.g. id 14 allows kinds 2 and 4, id 0 only 4, and
        // any id named nowhere only 1.
        std::set<int> kinds = {1};
        if (id == 1 || id == 6 || id == 7 || id == 12) kinds = {2};
        if (id == 14 || id == 15) kinds = {2, 4};
        if (id == 0 || id == 2) kinds = {4};
        EXPECT_EQ(kinds.count(p->DriveType), 1u) << p->Name;
        EXPECT_EQ(p->FilesCount, 1) << p->Name;

        // The first hand-over rule that matches must be the device's own.
        auto upload = [&]() {
            // Rules are tried in order and the first that matches wins, so the codec rules beat
            // the id rules: ids 6 and 7 also appear in the rule giving 9, yet expect 6, so their
            // CodecNum must be 2 or 3.
            if (id == 14 || id == 15) return id;
            if (p->CodecNum == 5) return 1;
            if (p->CodecNum == 2 || p->CodecNum == 3) return 6;
            if (p->CodecNum == 6) return 8;
            if (id == 9 || (id >= 23 && id <= 29) || id == 6 || id == 7) return 9;
            if (id == 10 || id == 30 || id == 31) return 10;
            if (id == 11 || id >= 32) return 11;
            if (id == 12 || id == 17 || id == 18) return id;
            return 0;  // the disc burner
        }();
        // Only the CodecNum 6 rule yields 8, so ids 8, 13 and 19 to 22 must use that container
        // number.
        std::map<int, int> expected = {{1, 1},   {6, 6},   {7, 6},   {8, 8},   {19, 8},  {20, 8},  {21, 8},
                                       {22, 8},  {13, 8},  {9, 9},   {23, 9},  {24, 9},  {25, 9},  {26, 9},
                                       {27, 9},  {28, 9},  {10, 10}, {30, 10}, {31, 10}, {11, 11}, {32, 11},
                                       {33, 11}, {34, 11}, {12, 12}, {14, 14}, {15, 15}, {17, 17}, {18, 18}};
        // Ids missing from the map, such as 0, 2, 3, 4 and 16, must fall through every rule to 0.
        EXPECT_EQ(upload, expected.count(id) ? expected[id] : 0) << p->Name;
    }
    // Every one of the ten categories is used by at least one profile.
    EXPECT_EQ(used.size(), 10u);
}

TEST(ShippedCatalogue, CategoriesDescriptionsUseTheTreeCaptions)
{
    // The English captions IDS_251 .. IDS_260 of the device tree's categories 1 .. 10.
    std::map<std::string, std::string> captions;
    // Each line is read as "IDS_<number>", a tab, the caption and optionally a further tab and
    // more fields.
    std::istringstream language(testsupport::readFile(testsupport::builtProgram("Cliprunner.sib")));
    for (std::string line; std::getline(language, line);) {
        auto tab = line.find('\t');
        // rfind with start position 0 is a prefix test for "IDS_2".
        if (tab == std::string::npos || line.rfind("IDS_2", 0) != 0) continue;
        // The number is the text between "IDS_" and the tab; e.g. "IDS_253\tX" has the tab at 7,
        // so substr(4, 3) gives "253".
        int id = std::stoi(line.substr(4, tab - 4));
        if (id < 251 || id > 260) continue;
        auto next = line.find('\t', tab + 1);
        // Keys are id minus 250 as text, "253" giving "3", to match the Categories keys; the
        // caption runs to the next tab, or to the end when there is none.
        captions[std::to_string(id - 250)] = line.substr(tab + 1, next == std::string::npos ? next : next - tab - 1);
    }
    ASSERT_EQ(captions.size(), 10u);
    for (const auto& p : shipped().profiles) {
        std::string expected;
        // Captions are joined with ", " in the order of the profile's own Categories, not sorted.
        for (const auto& k : p->Categories) expected += (expected.empty() ? "" : ", ") + captions[k];
        EXPECT_EQ(p->CategoriesDescription, expected) << p->Name;
    }
}

TEST(ShippedCatalogue, EveryProfileLiesWithinItsDeviceLimits)
{
    const Catalogue& c = shipped();
    std::map<int, Limit> device;
    std::map<std::pair<int, std::string>, Limit> codec;
    for (const Limit& l : limitLines()) {
        int id = std::stoi(l.at("id"));
        // A line without a codec key is the device's own line.
        if (l.count("codec")) codec[{id, l.at("codec")}] = l;
        else device[id] = l;
    }
    // Exactly one device line for each of the 33 profiles.
    ASSERT_EQ(device.size(), 33u);

    const std::map<std::string, int> audioTypes = {{"mp3", 1}, {"aac", 2}, {"amr", 3}, {"wma", 4}};
    // The limit text is "WxH"; e.g. "320x240" admits 320x240 and anything smaller, while a zero or
    // negative side always fails.
    auto frameWithin = [](int32_t w, int32_t h, const std::string& limit) {
        auto x = limit.find('x');
        return w > 0 && h > 0 && w <= std::stoi(limit.substr(0, x)) && h <= std::stoi(limit.substr(x + 1));
    };
    for (const auto& p : c.profiles) {
        int id = p->Device;
        SCOPED_TRACE(p->Name);
        ASSERT_EQ(device.count(id), 1u);
        const Limit& d = device[id];
        EXPECT_EQ(p->CodecNum, std::stoi(d.at("container")));
        EXPECT_LE(p->FrameRate, std::stod(d.at("fps")));
        EXPECT_EQ(p->AudioType, audioTypes.at(d.at("audio")));
        EXPECT_LE(p->AudioBitrate, std::stod(d.at("kbps")));
        if (!p->CustomBitrate) {
            EXPECT_LE(192.0, std::stod(d.at("kbps")));  // the size-based choice may reach 192
        }
        EXPECT_LE(p->Frequency, std::stoi(d.at("hz")));
        EXPECT_LE(p->Channels, std::stoi(d.at("channels")));

        bool usesH264 = false, usesMpeg4 = false;
        for (int r = 0; r < p->ResolutionCount(); ++r) {
            const tResolution& row = p->Resolutions[r];
            // ImageSize is the larger of the NTSC and PAL areas, and rows must not grow; e.g.
            // 480x272 for both gives 130560.
            EXPECT_EQ(row.ImageSize, std::max(row.NtscWidth * row.NtscHeight, row.PalWidth * row.PalHeight)) << r;
            if (r > 0) {
                EXPECT_LE(row.ImageSize, p->Resolutions[r - 1].ImageSize) << r;
            }
            for (int q = 0; q < 3; ++q) {
                const tPreset& level = *p->QualityLevel(r, q);
                // CodecType 8 is checked as h264, 255 as wmv and any other value as mpeg4.
                std::string name = level.CodecType == 8 ? "h264" : level.CodecType == 255 ? "wmv" : "mpeg4";
                usesH264 |= name == "h264";
                usesMpeg4 |= name == "mpeg4";
                // Each codec a level uses needs a limit line for this device; ASSERT stops here,
                // since the lookups below need it.
                ASSERT_EQ(codec.count({id, name}), 1u) << name << " " << r << " " << q;
                const Limit& l = codec[{id, name}];
                EXPECT_TRUE(frameWithin(row.NtscWidth, row.NtscHeight, l.at("frame"))) << r;
                EXPECT_TRUE(frameWithin(row.PalWidth, row.PalHeight, l.at("frame"))) << r;
                EXPECT_LE(level.VBitrate, std::stoi(l.at("kbps"))) << r << " " << q;
                if (name == "h264") {
                    EXPECT_LE(level.LevelIDC, std::stoi(l.at("level"))) << r << " " << q;
                }
                if (name == "mpeg4") {
                    EXPECT_FALSE(level.GlobalMotionCompensation);
                    if (l.at("profile") == "simple") {
                        EXPECT_FALSE(level.UseBVOP) << r << " " << q;
                        EXPECT_EQ(level.QuantizationType, 0) << r << " " << q;
                    }
                }
            }
        }
        // Profile-wide codec settings are checked only when some level uses that codec; below the
        // "high" profile the 8x8 switches must be off, and "baseline" also needs Cabac and
        // BVOPMaxFrames at 0.
        if (usesH264 && codec[{id, "h264"}].at("profile") != "high") {
            EXPECT_EQ(p->H264.DCT8x8, 0);
            EXPECT_EQ(p->H264.I8x8, 0);
            if (codec[{id, "h264"}].at("profile") == "baseline") {
                EXPECT_EQ(p->H264.Cabac, 0);
                EXPECT_EQ(p->H264.BVOPMaxFrames, 0);
            }
        }
        if (usesMpeg4) {
            EXPECT_FALSE(p->Xvid.QuarterPixel);
            bool simple = codec[{id, "mpeg4"}].at("profile") == "simple";
            // BVOPMaxFrames must be exactly 0 for the "simple" profile and exactly 1 for any
            // other.
            EXPECT_EQ(p->Xvid.BVOPMaxFrames, simple ? 0 : 1);
        }
    }
}

}  // namespace
