/*
 * Loads the shipped skin description from the build output through TspSkinData, using the
 * program's SkinControls factory, and checks it. One test pins the exact list of 83 looks and
 * their type names in file order. Another shows that saving gives the file's text back and that
 * the saved text loads to the same list. A third checks that every picture rectangle a look names
 * lies inside its picture. The last spot-checks the trim bar look and a few platform looks.
 * `namesAndTypes` flattens a loaded skin to (name, type name) pairs, so a whole list compares in
 * one assertion.
 */
#include "app/SkinControls.h"
#include "app/descriptors/TNCTMultyTrimSkinData.h"
#include "platform/skin/TspDataSkinKeptControl.h"
#include "platform/skin/TspSkinData.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>

using namespace qorvel::skin;

namespace shipped_skin_test {

const std::filesystem::path kSkinFile = std::filesystem::path(CLIPRUNNER_BUILD_BIN_DIR) / "skin" / "skin.ini";

std::vector<std::pair<std::string, std::string>> namesAndTypes(const TspSkinData& skin)
{
    std::vector<std::pair<std::string, std::string>> out;
    // `TypeNameOf` maps each loaded descriptor back to the type name it would be written with. A
    // look whose class is unknown to it would show an empty type here.
    for (const auto& ctrl : skin.CtrlList()) out.emplace_back(ctrl->IDName, SkinControls::TypeNameOf(*ctrl));
    return out;
}

TEST(ShippedSkin, HoldsTheProgramsEightyThreeLooksInTheirOrder)
{
    TspSkinData skin(SkinControls::Instance());
    ASSERT_TRUE(skin.LoadFromFile(kSkinFile));
    const std::vector<std::pair<std::string, std::string>> expected = {
        {"button", "button"},
        {"toolpanel", "panel"},
        {"toolbutton", "button"},
        {"checkbox", "checkradio"},
        {"gauge", "gauge"},
        {"vgauge", "gauge"},
        {"radiobox", "checkradio"},
        {"panel", "panel"},
        {"label", "label"},
        {"trackbar", "trackbar"},
        {"htrackbar", "trackbar"},
        {"grid", "grid"},
        {"tab", "tab"},
        {"edit", "edit"},
        {"memo", "memo"},
        {"hscrollbar", "scrollbar"},
        {"vscrollbar", "scrollbar"},
        {"listbox", "listbox"},
        {"combobox", "combobox"},
        {"checklistbox", "checklistbox"},
        {"spinedit", "spinedit"},
        {"groupbox", "panel"},
        {"stdlabel", "stdlabel"},
        {"statuspanel", "label"},
        {"statusbar", "panel"},
        {"buttonedit", "edit"},
        {"vupdown", "updown"},
        {"hupdown", "updown"},
        {"captionlistbox", "listbox"},
        {"captionchecklistbox", "checklistbox"},
        {"captioncombobox", "combobox"},
        {"controlbar", "controlbar"},
        {"mainmenubar", "mainmenubar"},
        {"vsplitter", "splitter"},
        {"hsplitter", "splitter"},
        {"resizebutton", "button"},
        {"bothhscrollbar", "scrollbar"},
        {"bigtoolpanel", "panel"},
        {"bigtoolbutton", "button"},
        {"toolmenubutton", "menubutton"},
        {"toolmenutrackbutton", "menubutton"},
        {"bigtoolmenubutton", "menubutton"},
        {"bigtoolmenutrackbutton", "menubutton"},
        {"scrollbox", "scrollbox"},
        {"listview", "listview"},
        {"treeview", "treeview"},
        {"statusgauge", "gauge"},
        {"richedit", "richedit"},
        {"expanel", "expanel"},
        {"slider", "slider"},
        {"bevel", "bevel"},
        {"statusedit", "edit"},
        {"statusbuttonedit", "edit"},
        {"statusspinedit", "spinedit"},
        {"statuscombobox", "combobox"},
        {"toolspinedit", "spinedit"},
        {"toolcombobox", "combobox"},
        {"tooledit", "edit"},
        {"toolbuttonedit", "edit"},
        {"resizetoolpanel", "panel"},
        {"resizetoolbutton", "button"},
        {"htracktoolbutton", "button"},
        {"vtracktoolbutton", "button"},
        {"QorvelSelection", "selection"},
        {"QorvelAudioSelection", "audioselection"},
        {"QorvelGroupLine", "groupline"},
        {"QorvelLine", "line"},
        {"QorvelScaleSlider", "scaleslider"},
        {"ZEZMultyTrim", "multytrim"},
        {"StoryBoard", "storyboard"},
        {"QorvelVolBar", "trackbar"},
        {"QorvelTimeline", "timeline"},
        {"groupbox2", "panel"},
        {"volume_ac", "frameregulator"},
        {"volume_player", "frameregulator"},
        {"QorvelEnvelope", "envelope"},
        {"QorvelScaleSlider3", "scaleslider3"},
        {"ZEZDiscInfo", "diskinfo"},
        {"ZEZRelationTV_big", "relationTV"},
        {"ZEZRelationTV", "relationTV"},
        {"blue_toolbutton", "button"},
        {"ZEZThumbnailItems", "thumbnailbrowser"},
        {"ZEZDiskInfoView", "diskinfoview"},
    };
    // The literal table is counted first, so an edit to it cannot quietly stop matching the count
    // the test name promises.
    ASSERT_EQ(expected.size(), 83u);
    EXPECT_EQ(namesAndTypes(skin), expected);
    // `GetControlIndex` answers -1 for a name not in the list. The form shadow looks must not be
    // among the shipped entries.
    EXPECT_EQ(skin.GetControlIndex("FormShadow"), -1);
    EXPECT_EQ(skin.GetControlIndex("FormNoShadow"), -1);
}

TEST(ShippedSkin, WritesBackExactlyAsShipped)
{
    TspSkinData skin(SkinControls::Instance());
    ASSERT_TRUE(skin.LoadFromFile(kSkinFile));
    const auto shipped = IniText::fromFile(kSkinFile);
    ASSERT_TRUE(shipped);
    // Both sides go through IniText's text form. The check is therefore that saving reproduces
    // every section, key and value the shipped file holds, in its order.
    EXPECT_EQ(skin.SaveToText(), shipped->toText());

    testsupport::TempDir dir;
    // A second round trip through a real file shows that the saved text is itself loadable and
    // gives the same list of looks and types.
    testsupport::writeFile(dir / "skin.ini", skin.SaveToText());
    TspSkinData again(SkinControls::Instance());
    ASSERT_TRUE(again.LoadFromFile(dir / "skin.ini"));
    EXPECT_EQ(namesAndTypes(again), namesAndTypes(skin));
}

TEST(ShippedSkin, EveryPicturePartLiesInsideItsPicture)
{
    TspSkinData skin(SkinControls::Instance());
    ASSERT_TRUE(skin.LoadFromFile(kSkinFile));
    // Indices 0 to 6 are the pictures looks refer to through PictureIndex. A missing picture would
    // make the containment checks below meaningless.
    for (int i = 0; i < 7; ++i) EXPECT_FALSE(skin.Picture(i).isNull()) << "picture " << i;

    IniText written;
    // Saving through the generic writer gives every look's keys and values in one uniform form,
    // whatever descriptor class holds them.
    skin.SaveToCustomIniFile(written);
    int parts = 0;
    for (const auto& ctrl : skin.CtrlList()) {
        if (ctrl->PictureIndex < 0) continue;
        const QImage& picture = skin.Picture(ctrl->PictureIndex);
        for (const auto& entry : written.entries(ctrl->IDName)) {
            // Keys are compared case-folded, so "SkinRect" and "skinrect" are both treated as
            // rectangles.
            const std::string key = foldCase(entry.key);
            // Client rectangles are relative to their part; every other rectangle is a place in the picture.
            if (key.find("rect") == std::string::npos || key.find("cl") != std::string::npos) continue;
            const auto rect = parseRect(entry.value);
            // Values that do not parse as a rectangle, and empty rectangles, name no part of the
            // picture and are not counted.
            if (!rect || rect->isEmpty()) continue;
            ++parts;
            // `QRect::contains` with a rectangle requires the whole part, not just a corner, to
            // lie within the picture's bounds.
            EXPECT_TRUE(picture.rect().contains(rect->toQRect()))
                << ctrl->IDName << " " << entry.key << "=" << entry.value;
        }
    }
    // The count guard keeps the test from passing if the filters above ever skip nearly
    // everything.
    EXPECT_GT(parts, 300);
}

TEST(ShippedSkin, TheTrimBarLookHasItsPicturesAndTransparentColour)
{
    TspSkinData skin(SkinControls::Instance());
    ASSERT_TRUE(skin.LoadFromFile(kSkinFile));
    const auto* trim = skin.FindCtrl<TNCTMultyTrimSkinData>("ZEZMultyTrim");
    ASSERT_TRUE(trim);
    // Index 6 is the picture whose pixel is sampled at the end of this block.
    EXPECT_EQ(trim->PictureIndex, 6);
    EXPECT_EQ(trim->SelectionRect, (Rect{109, 252, 208, 260}));
    EXPECT_EQ(trim->ClSelRect, (Rect{1, 1, 98, 7}));
    EXPECT_EQ(trim->LTSelPoint, (Point{1, 1}));
    EXPECT_EQ(trim->RTSelPoint, (Point{97, 1}));
    EXPECT_EQ(trim->LBSelPoint, (Point{1, 6}));
    EXPECT_EQ(trim->RBSelPoint, (Point{97, 6}));
    EXPECT_EQ(trim->TransparentColor, 16711935);
    EXPECT_FALSE(trim->SkinRect.isEmpty()) << "an empty scale picture would mean the built-in look";
    EXPECT_FALSE(trim->ButtonRect.isEmpty());
    EXPECT_FALSE(trim->FadeRect.isEmpty());
    // Outside the parts the trim bar's picture is the transparent colour.
    EXPECT_EQ(skin.Picture(6).pixelColor(250, 100), QColor(255, 0, 255));

    // A platform look kept as raw keys is queried by key name through `ReadRect`, rather than
    // through typed fields.
    const auto* button = skin.FindCtrl<TspDataSkinKeptControl>("button");
    ASSERT_TRUE(button);
    EXPECT_FALSE(button->ReadRect("activeskinrect").isEmpty());
    EXPECT_FALSE(button->ReadRect("downskinrect").isEmpty());
    EXPECT_FALSE(skin.FindCtrl<TspDataSkinKeptControl>("checkbox")->ReadRect("checkimagerect").isEmpty());
}

}  // namespace shipped_skin_test
