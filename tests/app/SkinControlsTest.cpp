/*
 * Exercises how SkinControls turns the [SKINCONTROLS] list of a skin text into descriptor objects
 * and back. Each numbered entry has the form "name:type". TspSkinData asks SkinControls to create
 * a descriptor for the type and keeps the ones it can create, in entry order. On saving,
 * SkinControls writes the list again. The tests cover malformed entries and counts, duplicate and
 * skipped numbers, round trips for every known type, the type name each class is written with, and
 * that writing replaces an older, longer list.
 */
#include "app/SkinControls.h"
#include "app/descriptors/TNCTMultyTrimSkinData.h"
#include "app/descriptors/TNCTTreeViewSkinData.h"
#include "app/descriptors/TQorvelAudioSelectionSkinData.h"
#include "platform/skin/TspDataSkinKeptControl.h"
#include "platform/skin/TspSkinData.h"

#include <gtest/gtest.h>

using namespace qorvel::skin;

namespace skin_controls_test {

std::vector<std::pair<std::string, std::string>> namesAndTypes(const TspSkinData& skin)
{
    std::vector<std::pair<std::string, std::string>> out;
    for (const auto& ctrl : skin.CtrlList()) out.emplace_back(ctrl->IDName, SkinControls::TypeNameOf(*ctrl));
    return out;
}

TEST(SkinControls, ReadsOneDescriptorPerKnownEntryInEntryOrder)
{
    TspSkinData skin(SkinControls::Instance());
    // Entries 0 to 11 are read because count is 12, so entry 12 is never reached. Entry 8 is
    // absent and simply skipped.
    skin.LoadFromText(
        "[SKINCONTROLS]\n"
        "count=12\n"
        "0=ZEZMultyTrim:multytrim\n"
        "1=two:colons:multytrim\n"
        "2=capital:Multytrim\n"
        "3=blank: multytrim\n"
        "4=no colon at all\n"
        "5=button:button\n"
        "6=ZEZRelationTV:relationTV\n"
        "7=lower:relationtv\n"
        "9=:selection\n"
        "10=toolmenubutton:menubutton\n"
        "11=unknown:frobnicator\n"
        "12=beyond the count:line\n"
        "[ZEZMultyTrim]\n"
        "SelectionRect=109,252,208,260\n",
        {});
    // Traced: entry 1 has two colons, entry 2's type is capitalised, entry 3's type starts with a
    // blank, entry 4 has no colon, entry 7 lower-cases relationTV and entry 11's type is unknown.
    // All of these are dropped. The empty name of entry 9 is kept. Type names are therefore
    // matched exactly and case-sensitively.
    const std::vector<std::pair<std::string, std::string>> expected = {
        {"ZEZMultyTrim", "multytrim"},    {"button", "button"}, {"ZEZRelationTV", "relationTV"}, {"", "selection"},
        {"toolmenubutton", "menubutton"},
    };
    EXPECT_EQ(namesAndTypes(skin), expected);
    const auto* trim = skin.FindCtrl<TNCTMultyTrimSkinData>("ZEZMultyTrim");
    ASSERT_TRUE(trim);
    // The look's own section, named like the look, is read into the created descriptor's fields.
    EXPECT_EQ(trim->SelectionRect, (Rect{109, 252, 208, 260}));
}

TEST(SkinControls, CountsThatAreMissingNegativeOrHugeCannotHurt)
{
    // The first five cases have no usable count and read nothing, even though entry 0 is present.
    // The last two show that gaps in the numbering are skipped. They also show that the largest
    // int count neither fails nor stops entry 2000000000 from being read.
    const std::vector<std::pair<std::string, std::size_t>> cases = {
        {"[SKINCONTROLS]\n0=button:button\n", 0},
        {"[SKINCONTROLS]\ncount=0\n0=button:button\n", 0},
        {"[SKINCONTROLS]\ncount=-3\n0=button:button\n", 0},
        {"[SKINCONTROLS]\ncount=many\n0=button:button\n", 0},
        {"[other]\ncount=3\n", 0},
        {"[SKINCONTROLS]\ncount=5\n0=button:button\n3=edit:edit\n", 2},
        {"[SKINCONTROLS]\ncount=2147483647\n0=button:button\n2000000000=edit:edit\n", 2},
    };
    for (const auto& [text, size] : cases) {
        TspSkinData skin(SkinControls::Instance());
        skin.LoadFromText(text, {});
        EXPECT_EQ(skin.CtrlList().size(), size) << text;
    }
}

// A hand-made list may name a number twice (the first entry counts, as for any key named twice),
// skip numbers, name a look after the list's own section (not read: its look would be the list)
// or with spaces around it (dropped, as around a section's name). What is read is written
// numbered from 0 and reads back as the same list.
TEST(SkinControls, AListReadSavedAndReadAgainStaysTheSame)
{
    // Traced for the first case: 9 gives trackbar, the first 11 gives htrackbar, the second 11
    // (grid) is ignored and 12 gives tab. In the last case, " a " trims to "a", "\t" trims to an
    // empty name, and " SKINCONTROLS\t" trims to the list's own section name, so it is dropped.
    const std::vector<std::pair<std::string, std::vector<std::string>>> cases = {
        {"[SKINCONTROLS]\ncount=13\n9=trackbar:trackbar\n11=htrackbar:trackbar\n11=grid:grid\n12=tab:tab\n",
         {"trackbar", "htrackbar", "tab"}},
        {"[SKINCONTROLS]\ncount=8\n5=skincontrols:button\n6=:scrollbar\n", {""}},
        {"[SKINCONTROLS]\ncount=3\n0=SkinControls:edit\n1=a:button\n2=b:timeline\n", {"a", "b"}},
        {"[SKINCONTROLS]\ncount=3\n0=\t:relationTV", {""}},
        {"[SKINCONTROLS]\ncount=3\n0=\t:relationTV\n1= a :button\n2= SKINCONTROLS\t:edit\n[a]\nskinrect=1,2,3,4\n",
         {"", "a"}},
    };
    for (const auto& [text, names] : cases) {
        TspSkinData skin(SkinControls::Instance());
        skin.LoadFromText(text, {});
        std::vector<std::string> read;
        for (const auto& ctrl : skin.CtrlList()) read.push_back(ctrl->IDName);
        EXPECT_EQ(read, names) << text;
        const std::string saved = skin.SaveToText();
        TspSkinData again(SkinControls::Instance());
        again.LoadFromText(saved, {});
        EXPECT_EQ(namesAndTypes(again), namesAndTypes(skin)) << text;
        // Saving the reloaded list must give the same text, so a save followed by a load and a
        // save is stable.
        EXPECT_EQ(again.SaveToText(), saved) << text;
    }
}

TEST(SkinControls, EveryKnownTypeRoundTripsWithItsClassNameAndOrder)
{
    std::string list;
    int i = 0;
    // Own type names come first, then the platform's. The loop numbers all 54 consecutively.
    for (const auto& names : {SkinControls::OwnTypeNames(), SkinControls::PlatformTypeNames()})
        for (auto type : names) {
            // Each look gets a distinct name, look0 to look53, so no two entries share a section.
            list += std::to_string(i) + "=look" + std::to_string(i) + ":" + std::string(type) + "\n";
            ++i;
        }
    ASSERT_EQ(i, 54);

    TspSkinData skin(SkinControls::Instance());
    skin.LoadFromText("[SKINCONTROLS]\ncount=54\n" + list, {});
    ASSERT_EQ(skin.CtrlList().size(), 54u);
    const std::string written = skin.SaveToText();

    TspSkinData again(SkinControls::Instance());
    again.LoadFromText(written, {});
    ASSERT_EQ(again.CtrlList().size(), 54u);
    for (std::size_t k = 0; k < 54; ++k) {
        const auto& read = *again.CtrlList()[k];
        const auto& original = *skin.CtrlList()[k];
        // `typeid` on the dereferenced descriptors compares dynamic types. The reload must
        // therefore create the same class, not just report the same type name.
        EXPECT_EQ(typeid(read), typeid(original)) << k;
        EXPECT_EQ(again.CtrlList()[k]->IDName, skin.CtrlList()[k]->IDName);
    }
    EXPECT_EQ(namesAndTypes(again), namesAndTypes(skin));
    EXPECT_EQ(again.SaveToText(), written);
}

TEST(SkinControls, DerivedClassesAreWrittenWithTheirOwnTypeNames)
{
    EXPECT_EQ(SkinControls::TypeNameOf(TQorvelAudioSelectionSkinData("a")), "audioselection");
    EXPECT_EQ(SkinControls::TypeNameOf(TNCTMultyTrimSkinData("a")), "multytrim");
    // The tree view descriptor is written as "exttreeview", not as the platform's "treeview", so
    // `TypeNameOf` picks the name of the object's own class.
    EXPECT_EQ(SkinControls::TypeNameOf(TNCTTreeViewSkinData("a")), "exttreeview");
    EXPECT_EQ(SkinControls::TypeNameOf(TspDataSkinKeptControl("a", "menubutton")), "menubutton");
    EXPECT_EQ(SkinControls::TypeNameOf(TspDataSkinTrackBarControl("a")), "trackbar");
    EXPECT_EQ(SkinControls::TypeNameOf(TspDataSkinTreeView("a")), "treeview");
    // A class with no registered name gives an empty string rather than a base class's name.
    EXPECT_EQ(SkinControls::TypeNameOf(TspDataSkinCustomControl("a")), "") << "a class no test knows";
    for (auto own : SkinControls::OwnTypeNames())
        EXPECT_EQ(SkinControls::TypeNameOf(*SkinControls::CreateCtrl(own, "x")), own);
    // Creation matches type names case-sensitively, so the capitalised spelling creates nothing.
    EXPECT_FALSE(SkinControls::CreateCtrl("Multytrim", "x"));
}

TEST(SkinControls, WritingReplacesTheWholeOldList)
{
    IniText file = IniText::fromText(
        "[SKINCONTROLS]\ncount=10\n0=a:button\n1=b:button\n2=c:button\n3=d:button\n"
        "4=e:button\n5=f:button\n6=g:button\n7=h:button\n8=i:button\n9=j:button\n");
    TspSkinData skin(SkinControls::Instance());
    skin.LoadFromText("[SKINCONTROLS]\ncount=3\n0=x:edit\n1=y:multytrim\n2=z:formshadow\n", {});
    // The file already holds ten entries. After writing, only count=3 and entries 0 to 2 remain,
    // so entries 3 to 9 of the old list are removed and not left behind.
    SkinControls::Instance().WriteCtrls(skin, file);
    std::vector<std::string> keys;
    for (const auto& entry : file.entries("SKINCONTROLS")) keys.push_back(entry.key + "=" + entry.value);
    // "formshadow" is written back like the others, because it is a type SkinControls can create.
    EXPECT_EQ(keys, (std::vector<std::string>{"count=3", "0=x:edit", "1=y:multytrim", "2=z:formshadow"}));
}

}  // namespace skin_controls_test
