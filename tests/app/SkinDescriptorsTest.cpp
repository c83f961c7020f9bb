/*
 * Checks the app's own skin descriptor classes one by one: which keys each writes, in what order,
 * with what defaults, and that reading its written section restores every field. `written` saves a
 * descriptor into a fresh IniText and returns its section as ordered key/value pairs. `create`
 * builds a descriptor by type name through SkinControls. `otherValue` derives a changed value of
 * the same shape for a key. `kFamilies` records, per type, how many leading keys come from the
 * platform base and how many follow. The first test uses those counts to split a section into its
 * base and own parts.
 */
#include "app/SkinControls.h"
#include "app/descriptors/TNCTDiskInfoSkinData.h"
#include "app/descriptors/TNCTFormShadowSkinData.h"
#include "app/descriptors/TNCTMultyTrimSkinData.h"
#include "app/descriptors/TNCTTreeViewSkinData.h"
#include "app/descriptors/TQorvelAudioSelectionSkinData.h"
#include "app/descriptors/TQorvelGroupLineSkinData.h"
#include "app/descriptors/TQorvelLineSkinData.h"
#include "platform/skin/TspDataSkinControl.h"

#include <gtest/gtest.h>

#include <map>
#include <set>

using namespace qorvel::skin;

namespace {

using Section = std::vector<std::pair<std::string, std::string>>;

Section sectionOf(const IniText& file, const std::string& name)
{
    Section out;
    for (const auto& e : file.entries(name)) out.emplace_back(e.key, e.value);
    return out;
}

// The section written is the one named after the descriptor's IDName.
Section written(const TspDataSkinControl& ctrl)
{
    IniText file;
    ctrl.SaveToFile(file);
    return sectionOf(file, ctrl.IDName);
}

std::unique_ptr<TspDataSkinControl> create(std::string_view type, std::string name = "look")
{
    // A type SkinControls cannot create is recorded as a non-fatal failure naming the type.
    auto ctrl = SkinControls::CreateCtrl(type, std::move(name));
    EXPECT_TRUE(ctrl) << type;
    return ctrl;
}

// A value of the same kind as `text` that differs from it, so a round trip shows every field.
std::string otherValue(const std::string& key, const std::string& text, int seed)
{
    // The shape is judged by commas: three mean a rectangle and one means a point. For example,
    // seed 10 turns "0,0,0,0" into "10,11,12,13".
    const auto commas = std::count(text.begin(), text.end(), ',');
    const std::string n = std::to_string(seed);
    static const std::set<std::string> flags = {"stretcheffect", "leftstretch", "topstretch",       "rightstretch",
                                                "bottomstretch", "vertical",    "buttontransparent"};
    // Keys in the flags set always get "1", whatever their current value.
    if (flags.count(key)) return "1";
    // A value containing "fs", or a key containing "tyle" (Style or style), is treated as a font
    // style set.
    if (text.find("fs") != std::string::npos || key.find("tyle") != std::string::npos) return "fsbold,fsunderline";
    if (commas == 3)
        return n + "," + std::to_string(seed + 1) + "," + std::to_string(seed + 2) + "," + std::to_string(seed + 3);
    if (commas == 1) return n + "," + std::to_string(seed + 1);
    // A value ending in a digit becomes the bare seed. Any other non-empty text, and an empty one,
    // becomes a name such as "name10".
    if (!text.empty() && (std::isdigit(static_cast<unsigned char>(text.back())) || text == "-1")) return n;
    return "name" + n;
}

struct Family {
    std::string_view type;
    // The number of leading keys written by the platform base before the class's own. It is 15 for
    // most types, 24 for multytrim and 9 for exttreeview.
    std::size_t baseKeys;
    std::size_t ownKeys;  // with those inherited from "selection"
};

const Family kFamilies[] = {
    {"multytrim", 24, 35},        {"formshadow", 15, 5},   {"boundlessslider", 15, 4}, {"selection", 15, 5},
    {"audioselection", 15, 30},   {"line", 15, 26},        {"groupline", 15, 12},      {"timeline", 15, 7},
    {"envelope", 15, 6},          {"scaleslider", 15, 12}, {"scaleslider3", 15, 30},   {"storyboard", 15, 46},
    {"thumbnailbrowser", 15, 60}, {"relationTV", 15, 26},  {"videodevice", 15, 5},     {"diskinfo", 15, 16},
    {"diskinfoview", 15, 2},      {"traffgraphic", 15, 8}, {"exttreeview", 9, 23},     {"panellistview", 15, 10},
    {"qorvelslider", 15, 9},
};

TEST(SkinDescriptors, EachClassWritesItsBaseKeysThenItsOwnAndReadsThemBack)
{
    // Guards the table's length, so a dropped family shows up here rather than going untested.
    ASSERT_EQ(std::size(kFamilies), 21u);
    for (const auto& family : kFamilies) {
        SCOPED_TRACE(std::string(family.type));
        auto fresh = create(family.type);
        const Section defaults = written(*fresh);
        // The fresh descriptor's section fixes both the key count and the default values used
        // below.
        ASSERT_EQ(defaults.size(), family.baseKeys + family.ownKeys);
        EXPECT_EQ(defaults.front().first, "pictureindex") << "the platform base comes first";

        // Every key changed to another value reads back into its own field and writes again.
        IniText file;
        int seed = 3;
        // `seed += 7` runs before each use, so the keys get 10, 17, 24 and so on. Two fields read
        // into each other's places would then show as a mismatch.
        for (const auto& [key, value] : defaults) file.writeString("look", key, otherValue(key, value, seed += 7));
        auto loaded = create(family.type);
        loaded->LoadFromFile(file);
        // Comparing whole sections checks key names, their order and every value at once.
        EXPECT_EQ(written(*loaded), sectionOf(file, "look"));

        // A section with only the base's keys reads as the constructor's defaults.
        IniText baseOnly;
        // The first baseKeys entries of the default section are exactly the base's keys.
        for (std::size_t i = 0; i < family.baseKeys; ++i)
            baseOnly.writeString("look", defaults[i].first, defaults[i].second);
        auto fromBase = create(family.type);
        fromBase->LoadFromFile(baseOnly);
        // diskinfo is left out because it reads a missing font height as 14, while its constructor
        // gives 12, as the next test shows.
        if (family.type != "diskinfo") {
            EXPECT_EQ(written(*fromBase), defaults);
        }
    }
}

TEST(SkinDescriptors, DefaultsThatAreNotZero)
{
    const std::vector<std::tuple<std::string_view, std::string, std::string>> cases = {
        {"formshadow", "FormImageIndex", "-1"},
        {"formshadow", "BottomSpacing", "0"},
        {"exttreeview", "SkinHeaderName", "resizebutton"},
        {"exttreeview", "SkinVScrollName", "vscrollbar"},
        {"exttreeview", "SkinHScrollName", "hscrollbar"},
        {"exttreeview", "LineColor", "8421504"},
        {"exttreeview", "ActiveLineColor", "-16777197"},
        {"exttreeview", "Transparent", "16711935"},
        {"exttreeview", "FontActiveColor", "16711680"},
        {"panellistview", "SkinCheckBoxName", "checkbox"},
        {"panellistview", "FontName", "Arial"},
        {"panellistview", "FontHeight", "12"},
        {"panellistview", "ItemColor", "16777215"},
        {"panellistview", "ItemSecondColor", "8421504"},
        {"thumbnailbrowser", "ButtonSkinDataName", "button"},
        {"thumbnailbrowser", "PLFontName", "Arial"},
        {"thumbnailbrowser", "PLFontName1", "Arial"},
        {"thumbnailbrowser", "PTFontHeight", "14"},
        {"traffgraphic", "AxisColor", "32768"},
        {"traffgraphic", "AxisWidth", "1"},
        {"traffgraphic", "GridColor", "8421504"},
        {"traffgraphic", "GridWidth", "1"},
        {"traffgraphic", "FontHeight", "14"},
        {"traffgraphic", "FontName", "Arial"},
        {"storyboard", "CaptionFontName", "Arial"},
        {"qorvelslider", "MaskButtonPicture", "-1"},
        {"qorvelslider", "OrientationType", "-1"},
        {"diskinfo", "fontheight", "12"},
    };
    // Each case is checked twice: on a fresh descriptor and on one loaded from an empty file.
    // Reading must not replace a non-zero default with zero.
    for (const auto& [type, key, value] : cases) {
        // Freshly constructed, and read from a section that holds none of the class's own keys.
        IniText empty;
        auto read = create(type);
        read->LoadFromFile(empty);
        const auto fresh = create(type);
        for (const auto* ctrl : {fresh.get(), read.get()}) {
            const Section section = written(*ctrl);
            auto it = std::find_if(section.begin(), section.end(), [&](const auto& kv) { return kv.first == key; });
            ASSERT_NE(it, section.end()) << type << " " << key;
            // This is the one case where reading a missing key differs from the constructor's
            // default.
            if (ctrl == read.get() && key == "fontheight")
                EXPECT_EQ(it->second, "14") << "diskinfo reads a missing font height as 14";
            else EXPECT_EQ(it->second, value) << type << " " << key;
        }
    }
}

TEST(SkinDescriptors, FormShadowWritesTheBaseThenItsFiveKeys)
{
    // The stale key and the second save test two different things. The first save must erase the
    // section, and the second must not duplicate keys. That leaves 15 base keys plus 5 own.
    IniText file = IniText::fromText("[FormShadow]\nstale=1\n");
    TNCTFormShadowSkinData("FormShadow").SaveToFile(file);
    TNCTFormShadowSkinData("FormShadow").SaveToFile(file);
    const Section section = sectionOf(file, "FormShadow");
    ASSERT_EQ(section.size(), 20u) << "erased first, one copy of each key";
    EXPECT_EQ(Section(section.end() - 5, section.end()), (Section{{"FormImageIndex", "-1"},
                                                                  {"LeftSpacing", "0"},
                                                                  {"TopSpacing", "0"},
                                                                  {"RightSpacing", "0"},
                                                                  {"BottomSpacing", "0"}}));
}

TEST(SkinDescriptors, MultyTrimFromBaseKeysOnlyIsAllZero)
{
    // Only base keys are present. PictureIndex and TrackArea are read from them, and every one of
    // the 35 own keys stays zero.
    IniText file = IniText::fromText("[ZEZMultyTrim]\npictureindex=6\nskinrect=0,0,10,12\ntrackarea=1,2,9,10\n");
    TNCTMultyTrimSkinData trim("ZEZMultyTrim");
    trim.LoadFromFile(file);
    EXPECT_EQ(trim.PictureIndex, 6);
    EXPECT_EQ(trim.TrackArea, (Rect{1, 2, 9, 10}));
    const Section section = written(trim);
    ASSERT_EQ(section.size(), 24u + 35u);
    // Index 24 is the first own key, right after the 24 base keys.
    for (std::size_t i = 24; i < section.size(); ++i)
        EXPECT_TRUE(section[i].second == "0" || section[i].second == "0,0" || section[i].second == "0,0,0,0")
            << section[i].first;
}

TEST(SkinDescriptors, SelectionFamilyKeepsEveryFieldApart)
{
    // Sections "l" and "g" sit in one file. Each descriptor reads only the section named after
    // itself.
    IniText file = IniText::fromText(
        "[l]\nRightLineRect=1,2,3,4\nDisRightLineRect=5,6,7,8\nSelRightLineRect=9,10,11,12\n"
        "ActivedRect=1,1,2,2\nDrawOffset=4\n"
        "[g]\nFadeColor=255\nHeaderRect=1,2,3,4\n");
    TQorvelLineSkinData line("l");
    line.LoadFromFile(file);
    EXPECT_EQ(line.RightLineRect, (Rect{1, 2, 3, 4}));
    EXPECT_EQ(line.DisRightLineRect, (Rect{5, 6, 7, 8}));
    EXPECT_EQ(line.SelRightLineRect, (Rect{9, 10, 11, 12}));
    EXPECT_EQ(line.ActivedRect, (Rect{1, 1, 2, 2}));
    EXPECT_EQ(line.DrawOffset, 4);
    // The left line rectangle is absent from the section, so it keeps the empty default.
    EXPECT_EQ(line.LeftLineRect, Rect{});

    TQorvelGroupLineSkinData group("g");
    group.LoadFromFile(file);
    EXPECT_EQ(group.FadeColor, 255);
    EXPECT_EQ(group.HeaderRect, (Rect{1, 2, 3, 4}));
    EXPECT_EQ(group.OpenHeaderRect, Rect{});
    // DrawOffset=4 is set only in section "l", so the group line stays at 0.
    EXPECT_EQ(group.DrawOffset, 0);

    TQorvelAudioSelectionSkinData audio("a");
    // Fields are set directly, saved and loaded into a second object, so the save and load key
    // names must agree.
    audio.SelectFadeColor = 7;
    audio.RBROPoint = {3, 4};
    audio.WaveColor = 0x123456;
    TQorvelAudioSelectionSkinData back("a");
    IniText out;
    audio.SaveToFile(out);
    back.LoadFromFile(out);
    EXPECT_EQ(back.SelectFadeColor, 7);
    EXPECT_EQ(back.RBROPoint, (Point{3, 4}));
    EXPECT_EQ(back.WaveColor, 0x123456);
}

TEST(SkinDescriptors, ColoursStylesAndDamagedValues)
{
    IniText file = IniText::fromText(
        "[t]\nActiveLineColor=0xFF000013\nfontstyle=fsitalic,fsbold\nExpand=1,2\n"
        "NotExpand=3,4,5,6\nLineColor=grey\n");
    TNCTTreeViewSkinData tree("t");
    tree.LoadFromFile(file);
    // The hex value 0xFF000013 has low byte 0x13, which is 19, and is read as system colour 19.
    EXPECT_EQ(tree.ActiveLineColor, systemColor(19));
    // Style names may come in any order. They combine into one flag set.
    EXPECT_EQ(tree.FontStyle, fsBold | fsItalic);
    EXPECT_EQ(tree.Expand, Rect{}) << "a damaged rectangle takes its default and loading goes on";
    EXPECT_EQ(tree.NotExpand, (Rect{3, 4, 5, 6}));
    // "grey" is not a number. The field is expected to hold 0x808080 and loading continues.
    EXPECT_EQ(tree.LineColor, 0x808080);

    const Section section = written(tree);
    const std::map<std::string, std::string> values(section.begin(), section.end());
    // The colour is written back as the same 32-bit value in signed decimal. 0xFF000013 becomes
    // -16777197.
    EXPECT_EQ(values.at("ActiveLineColor"), "-16777197");
    // Flags are written in a fixed order, fsbold before fsitalic, whatever order the file used.
    EXPECT_EQ(values.at("fontstyle"), "fsbold,fsitalic");
}

}  // namespace
