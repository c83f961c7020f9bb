/*
 * Tests the device catalogue functions: counting and loading profiles from the shipped preset XML,
 * mapping device ids to catalogue positions and usage-counter lines, laying profiles out in
 * category rows, ordering names, and looking up editions. The helpers give the shipped file's
 * path, build bare profiles, and copy the shipped XML with one preset's `Use` switched off. The
 * tests compare what LoadDeviceProfiles returns with the fixed table CataloguePositionOfProfile
 * and check that dropping a preset renumbers the later ones.
 */
#include "wizard/device/DeviceCatalogue.h"
#include "wizard/device/ProfileCataloguePosition.h"

#include "settings/CVideoSettings.h"
#include "tests/support/Process.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <set>

namespace {

using namespace devicecatalogue;

// Path of preset.xml inside the directory that testsupport::builtProgram gives for "presets".
std::filesystem::path shippedCatalogue()
{
    return std::filesystem::path(testsupport::builtProgram("presets")) / "preset.xml";
}

// The device defaults to 255, which CataloguePositionOfProfile maps to -1, so such a profile has
// no fixed position.
std::unique_ptr<CVideoSettings> profile(const std::string& name, std::vector<std::string> categories, int device = 255)
{
    auto p = std::make_unique<CVideoSettings>();
    p->Name = name;
    p->Categories = std::move(categories);
    p->Device = static_cast<uint8_t>(device);
    return p;
}

// The shipped catalogue with the `Use` of preset element `index` turned off.
std::string withOneDropped(int index)
{
    std::string text = testsupport::readFile(shippedCatalogue());
    size_t at = 0;
    // Each pass finds the next "<preset>" after the previous match, so after index + 1 passes `at`
    // is the start of element `index` counting from 0; for index 4 that is the fifth preset.
    for (int i = 0; i <= index; ++i) at = text.find("<preset>", at + 1);
    at = text.find("<Use>true</Use>", at);
    // 15 is the length of "<Use>true</Use>", so the whole tag is swapped; only the first such tag
    // at or after that preset's start changes.
    text.replace(at, 15, "<Use>false</Use>");
    return text;
}

TEST(DeviceCatalogue, ShippedProfilesStandWhereTheFixedTableSays)
{
    const int32_t count = GetPresetCount(shippedCatalogue());
    // Starting at -1 shows whether LoadDeviceProfiles writes the dropped count, since the expected
    // value is 0.
    int32_t dropped = -1;
    const Catalogue catalogue = LoadDeviceProfiles(shippedCatalogue(), count, 4, &dropped);
    ASSERT_EQ(count, 33);
    EXPECT_EQ(dropped, 0);
    ASSERT_EQ(catalogue.size(), 33u);
    // Ids 0 to 34 take in the ids the fixed table places and some it rejects, such as 5 and 29.
    for (int id = 0; id < 35; ++id) {
        SCOPED_TRACE(id);
        const int32_t position = BuiltInPositionOfProfile(catalogue, count, id);
        EXPECT_EQ(position, CataloguePositionOfProfile(id));
        // Counting by the row's own position gives the same line as the fixed table.
        if (position >= 0) {
            // The built-in count and the total are both the full count here, so every built-in row
            // keeps its own position as its line.
            EXPECT_EQ(UsageLineOf(position, count, count), CataloguePositionOfProfile(id));
        }
    }
    // The processor count passed to LoadDeviceProfiles is set on every loaded profile.
    for (const auto& p : catalogue) EXPECT_EQ(p->ProcessorCount, 4);
}

TEST(DeviceCatalogue, ADroppedProfileMovesTheLaterOnesUpAndKeepsOneLineEach)
{
    testsupport::TempDir dir;
    testsupport::writeFile(dir / "preset.xml", withOneDropped(4));
    const int32_t count = GetPresetCount(dir / "preset.xml");
    int32_t dropped = 0;
    const Catalogue catalogue = LoadDeviceProfiles(dir / "preset.xml", count, 1, &dropped);
    // The untouched catalogue is loaded for comparison; the dropped-count pointer is left out.
    const Catalogue shipped = LoadDeviceProfiles(shippedCatalogue(), count, 1);
    EXPECT_EQ(dropped, 1);
    ASSERT_EQ(catalogue.size(), 32u);
    // The profile after the dropped one moves up one place, while earlier ones stay where they
    // were.
    EXPECT_EQ(catalogue[4]->Name, shipped[5]->Name);
    EXPECT_EQ(catalogue[3]->Name, shipped[3]->Name);
    // Every kept device still has a line of its own.
    std::set<int32_t> lines;
    for (size_t p = 0; p < catalogue.size(); ++p) {
        // Looking a kept device up by its id gives its new index, so positions are renumbered
        // after the drop, with 32 passed as the built-in count.
        const int32_t position = BuiltInPositionOfProfile(catalogue, 32, catalogue[p]->Device);
        EXPECT_EQ(position, static_cast<int32_t>(p));
        lines.insert(UsageLineOf(position, 32, 32));
    }
    // 32 distinct lines means no two kept devices share a usage counter.
    EXPECT_EQ(lines.size(), 32u);
    // The dropped preset's device id no longer has a position.
    EXPECT_EQ(BuiltInPositionOfProfile(catalogue, 32, shipped[4]->Device), -1);
}

TEST(DeviceCatalogue, MissingOrBrokenFileGivesAnEmptyCatalogue)
{
    testsupport::TempDir dir;
    testsupport::writeFile(dir / "broken.xml", "<presets><preset>");
    // A missing file and a malformed one both count as zero presets, and loading a missing file
    // gives nothing even when three are expected.
    EXPECT_EQ(GetPresetCount(dir / "missing.xml"), 0);
    EXPECT_EQ(GetPresetCount(dir / "broken.xml"), 0);
    EXPECT_TRUE(LoadDeviceProfiles(dir / "missing.xml", 3, 1).empty());
}

TEST(DeviceCatalogue, UsageLineIsTheBuiltInPositionOnly)
{
    // Positions below the built-in count of 3 keep their own number; position 3 and -1 get no
    // line, and a third argument of 2 leaves position 2 without one.
    EXPECT_EQ(UsageLineOf(0, 3, 5), 0);
    EXPECT_EQ(UsageLineOf(2, 3, 5), 2);
    EXPECT_EQ(UsageLineOf(3, 3, 5), -1) << "a user preset has no counter";
    EXPECT_EQ(UsageLineOf(-1, 3, 5), -1);
    EXPECT_EQ(UsageLineOf(2, 3, 2), -1);
    EXPECT_EQ(CataloguePositionOfProfile(5), -1);
    EXPECT_EQ(CataloguePositionOfProfile(29), -1);
    EXPECT_EQ(CataloguePositionOfProfile(35), -1);
    EXPECT_EQ(CataloguePositionOfProfile(255), -1);
}

TEST(DeviceCatalogue, TreeLayoutListsEachProfileUnderItsCategoriesInNameOrder)
{
    Catalogue c;
    c.push_back(profile("zeta player", {"7"}));
    c.push_back(profile("Alpha phone", {"3", "7"}));
    c.push_back(profile("beta box", {"3"}));
    c.push_back(profile("Mid", {}));
    // The flags mark profiles for the most-used row 0; with none set, row 0 stays empty. Row
    // numbers follow the category strings, and row 11 lists every profile: Alpha(1), beta(2),
    // Mid(3), zeta(0), ignoring letter case. A profile with no categories appears only in row 11.
    const TreeLayout layout = BuildTreeLayout(c, {false, false, false, false});
    EXPECT_FALSE(layout.hasMostUsed);
    EXPECT_TRUE(layout.rows[0].empty());
    EXPECT_EQ(layout.rows[3], (std::vector<int32_t>{1, 2}));
    EXPECT_EQ(layout.rows[7], (std::vector<int32_t>{1, 0}));
    EXPECT_EQ(layout.rows[11], (std::vector<int32_t>{1, 2, 3, 0}));
    for (int k : {1, 2, 4, 5, 6, 8, 9, 10}) EXPECT_TRUE(layout.rows[static_cast<size_t>(k)].empty()) << k;
}

TEST(DeviceCatalogue, MostUsedCategoryKeepsCatalogueOrder)
{
    Catalogue c;
    c.push_back(profile("c", {"1"}));
    c.push_back(profile("a", {"1"}));
    c.push_back(profile("b", {"1"}));
    const TreeLayout layout = BuildTreeLayout(c, {true, false, true});
    EXPECT_TRUE(layout.hasMostUsed);
    // Row 0 takes the flagged profiles 0 and 2 in catalogue order, while category row 1 is sorted
    // by name: a(1), b(2), c(0).
    EXPECT_EQ(layout.rows[0], (std::vector<int32_t>{0, 2}));
    EXPECT_EQ(layout.rows[1], (std::vector<int32_t>{1, 2, 0}));
}

TEST(DeviceCatalogue, NameOrderIgnoresLetterCaseAndIsStable)
{
    // Comparison ignores letter case, a name sorts before a longer name it begins, and equal names
    // are not less.
    EXPECT_TRUE(NameLess("apple", "Banana"));
    EXPECT_TRUE(NameLess("Apple", "banana"));
    EXPECT_FALSE(NameLess("banana", "Apple"));
    EXPECT_TRUE(NameLess("iPod", "iPod nano"));
    EXPECT_FALSE(NameLess("same", "same"));
    Catalogue c;
    c.push_back(profile("Same", {}));
    c.push_back(profile("Other", {}));
    c.push_back(profile("Same", {}));
    // The two profiles named "Same" keep their catalogue order, 0 before 2, behind "Other" at 1.
    EXPECT_EQ(InNameOrder(c, {0, 1, 2}), (std::vector<int32_t>{1, 0, 2}));
}

TEST(DeviceCatalogue, Editions)
{
    struct Case {
        int mode;
        int id;
        std::string_view model;
    };
    // Each case gives a mode, its edition's profile id and its model name; modes -1, 3 and 0 have
    // no edition, so they give id -1 and an empty name.
    const Case cases[] = {
        {1, 19, "Apple iPod Classic"},
        {2, 1, "Sony PSP Handheld"},
        {5, 10, "Creative Zen"},
        {6, 9, "Archos 404"},
        {7, 12, "BlackBerry 81xx Series (Pearl)"},
        {8, 14, "Sony PlayStation 3"},
        {9, 15, "Microsoft Xbox 360"},
        {-1, -1, ""},
        {3, -1, ""},
        {0, -1, ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(GetEditionProfileId(c.mode), c.id) << c.mode;
        EXPECT_EQ(EditionModelName(c.mode), c.model) << c.mode;
    }
    const std::vector<std::string> names = {"Apple iPod nano", "Sony PSP Handheld (slim)", "Sony PSP Handheld"};
    // Index 1 is returned: the first name that holds the model's text, not the exact one at index
    // 2. Lower-case text finds nothing, so letter case counts, and an empty model finds nothing.
    EXPECT_EQ(FindModel(names, "Sony PSP Handheld"), 1);
    EXPECT_EQ(FindModel(names, "sony psp"), -1);
    EXPECT_EQ(FindModel(names, ""), -1);
}

TEST(DeviceCatalogue, EveryShippedEditionFindsItsDevice)
{
    const int32_t count = GetPresetCount(shippedCatalogue());
    const Catalogue catalogue = LoadDeviceProfiles(shippedCatalogue(), count, 1);
    std::vector<std::string> names;
    for (const auto& p : catalogue) names.push_back(p->Name);
    // These are the modes that have editions in the table above. Each one's profile id must have a
    // built-in position in the shipped catalogue, and its model name must be among the loaded
    // names.
    for (int mode : {1, 2, 5, 6, 7, 8, 9}) {
        SCOPED_TRACE(mode);
        const int32_t position = BuiltInPositionOfProfile(catalogue, count, GetEditionProfileId(mode));
        ASSERT_GE(position, 0);
        EXPECT_GE(FindModel(names, EditionModelName(mode)), 0);
    }
}

}  // namespace
