/*
 * Tests TspSkinData, which loads a skin description and its pictures from an ini file, hands the
 * SKINCONTROLS list to a SkinControlCodec, and writes the skin back as text. KeepEverything is
 * that codec: it makes one control descriptor per entry and, on writing, rebuilds the list while
 * each descriptor saves its own section. SkinFolder puts kSkin and a red picture in a temporary
 * folder. The tests cover lookups by name and class, picture limits, byte-exact round trips,
 * failed loads, entry splitting, resource strings and the lifetime of change listeners.
 */
#include "platform/skin/SkinControlCodec.h"
#include "platform/skin/TspDataSkinKeptControl.h"
#include "platform/skin/TspDataSkinTrackBarControl.h"
#include "platform/skin/TspDataSkinTreeView.h"
#include "platform/skin/TspSkinData.h"
#include "tests/support/TempDir.h"

#include <QImage>

#include <gtest/gtest.h>

using namespace qorvel::skin;

namespace {

// Keeps every entry as read, and "trackbar" entries as track-bar descriptors.
class KeepEverything : public SkinControlCodec {
public:
    void ReadCtrls(TspSkinData& skin, const IniText& file) const override
    {
        for (const auto& [i, value] :
             file.numberedValues("SKINCONTROLS", readInteger(file, "SKINCONTROLS", "count", 0))) {
            std::string name, type;
            // Each entry is name:type. Only the type trackbar gets the typed track-bar descriptor;
            // any other type keeps its section's keys as read, together with its type name.
            TspSkinData::GetObjectTypeName(value, name, type);
            std::unique_ptr<TspDataSkinControl> ctrl;
            if (type == "trackbar") ctrl = std::make_unique<TspDataSkinTrackBarControl>(name);
            else ctrl = std::make_unique<TspDataSkinKeptControl>(name, type);
            // The descriptor reads the section named after the entry's name, so two entries with
            // one name read the same section.
            ctrl->LoadFromFile(file);
            skin.AddCtrl(std::move(ctrl));
        }
    }
    void WriteCtrls(const TspSkinData& skin, IniText& file) const override
    {
        // The old list is erased before rewriting, so entries numbered beyond the new count cannot
        // survive from an earlier file.
        file.eraseSection("SKINCONTROLS");
        writeInteger(file, "SKINCONTROLS", "count", static_cast<int32_t>(skin.CtrlList().size()));
        int i = 0;
        for (const auto& ctrl : skin.CtrlList()) {
            auto* kept = dynamic_cast<const TspDataSkinKeptControl*>(ctrl.get());
            file.writeString("SKINCONTROLS", std::to_string(i++),
                             ctrl->IDName + ":" + (kept ? kept->TypeName() : "trackbar"));
            ctrl->SaveToFile(file);
        }
    }
};

// Picture 2 is absent, and pictures 1 and 3 cannot be loaded, which the lookups below rely on. The
// track-bar section lists every key, and futurekey appears twice; the test expects both to save
// back unchanged.
const std::string kSkin =
    "[VERSION]\nname=test\n\n"
    "[PICTURES]\ncount=4\n0=red.png\n1=../outside.png\n3=missing.png\n\n"
    "[SKINCONTROLS]\ncount=2\n0=button:button\n1=htrackbar:trackbar\n\n"
    "[button]\npictureindex=0\nskinrect=0,0,4,4\nlefttoppoint=1,1\nfuturekey=anything at all\nfuturekey=twice\n\n"
    "[htrackbar]\npictureindex=0\nmaskpictureindex=-1\ncursorindex=-1\nskinrect=0,0,4,2\nlefttoppoint=0,0\n"
    "righttoppoint=0,0\nleftbottompoint=0,0\nrightbottompoint=0,0\nclientrect=0,0,0,0\nstretcheffect=0\n"
    "leftstretch=0\ntopstretch=0\nrightstretch=0\nbottomstretch=0\nstretchtype=0\nactiveskinrect=0,0,0,0\n"
    "disableSkinRect=0,0,0,0\ntrackarea=1,0,3,2\nbuttonrect=0,0,0,0\nactivebuttonrect=0,0,0,0\n"
    "disablebuttonrect=0,0,0,0\nvertical=0\nbuttontransparent=1\nbuttontransparentcolor=16711935\n";

struct SkinFolder {
    SkinFolder()
    {
        QImage red(4, 4, QImage::Format_ARGB32);
        red.fill(Qt::red);
        EXPECT_TRUE(red.save(QString::fromStdString((dir / "red.png").string())));
        testsupport::writeFile(dir / "skin.ini", kSkin);
    }
    testsupport::TempDir dir;
};

TEST(TspSkinData, LoadsPicturesAndControlsAndWritesTheSkinBackUnchanged)
{
    SkinFolder folder;
    KeepEverything codec;
    TspSkinData skin(codec);
    int announced = 0;
    // The returned registration must stay alive for the listener to be called, and each successful
    // load announces once.
    auto listening = skin.AddChangeListener([&] { ++announced; });
    ASSERT_TRUE(skin.LoadFromFile(folder.dir / "skin.ini"));
    EXPECT_EQ(announced, 1);

    ASSERT_EQ(skin.CtrlList().size(), 2u);
    EXPECT_EQ(skin.GetControlIndex("button"), 0);
    EXPECT_EQ(skin.GetControlIndex("htrackbar"), 1);
    // Lookup compares names exactly, and -1 means no control of that name.
    EXPECT_EQ(skin.GetControlIndex("Button"), -1) << "names are case-sensitive";
    EXPECT_EQ(skin.GetControlIndex("FormShadow"), -1);

    const auto* track = skin.FindCtrl<TspDataSkinTrackBarControl>("htrackbar");
    ASSERT_TRUE(track);
    EXPECT_EQ(track->TrackArea, (Rect{1, 0, 3, 2}));
    EXPECT_EQ(track->ButtonTransparentColor, 0xFF00FF);
    // FindCtrl gives null when the named control exists but is of another class, so callers need
    // no cast of their own.
    EXPECT_FALSE(skin.FindCtrl<TspDataSkinTreeView>("htrackbar")) << "a look of another class counts as none";

    const auto* button = skin.FindCtrl<TspDataSkinKeptControl>("button");
    ASSERT_TRUE(button);
    EXPECT_EQ(button->SkinRect, (Rect{0, 0, 4, 4}));
    EXPECT_EQ(button->LTPoint, (Point{1, 1}));
    // Keys with no field in the descriptor are kept as text. With futurekey given twice, a read
    // returns the first value.
    EXPECT_EQ(button->ReadString("futurekey"), "anything at all");

    EXPECT_EQ(skin.Picture(0).pixelColor(2, 2), QColor(Qt::red));
    // Index 1 names ../outside.png, which leaves the skin's folder and is refused. Index 3 names a
    // file that does not exist.
    EXPECT_TRUE(skin.Picture(1).isNull()) << "a path out of the skin's folder is refused";
    EXPECT_TRUE(skin.Picture(3).isNull());
    EXPECT_TRUE(skin.Picture(-1).isNull());
    // The rectangle {1, 1, 3, 4} gives a 2 by 3 image, so right and bottom are exclusive.
    EXPECT_EQ(skin.PicturePart(0, {1, 1, 3, 4}).size(), QSize(2, 3));

    EXPECT_EQ(skin.SaveToText(), kSkin);
}

TEST(TspSkinData, TwoEntriesWithOneNameShareTheSectionAndTheLaterOneWritesIt)
{
    KeepEverything codec;
    TspSkinData skin(codec);
    // Both entries read the section [same], and the index lookup returns the first match.
    skin.LoadFromText("[SKINCONTROLS]\ncount=2\n0=same:button\n1=same:trackbar\n[same]\npictureindex=3\nextra=1\n", {});
    ASSERT_EQ(skin.CtrlList().size(), 2u);
    EXPECT_EQ(skin.GetControlIndex("same"), 0);
    EXPECT_EQ(skin.Ctrl(1)->PictureIndex, 3);
    // Controls are written in list order, so the track bar saves last. Its section replaces the
    // button's, which drops the key extra that only the button kept.
    const auto saved = IniText::fromText(skin.SaveToText());
    EXPECT_FALSE(saved.valueExists("same", "extra")) << "only the track bar's keys are left";
    EXPECT_TRUE(saved.valueExists("same", "trackarea"));
}

TEST(TspSkinData, AFileThatCannotBeReadLeavesAnEmptySkin)
{
    SkinFolder folder;
    KeepEverything codec;
    TspSkinData skin(codec);
    ASSERT_TRUE(skin.LoadFromFile(folder.dir / "skin.ini"));
    // A failed load does not keep the earlier skin: its controls and pictures are gone.
    EXPECT_FALSE(skin.LoadFromFile(folder.dir / "nothing.ini"));
    EXPECT_TRUE(skin.Empty());
    EXPECT_EQ(skin.GetControlIndex("button"), -1);
    EXPECT_TRUE(skin.Picture(0).isNull());
}

TEST(TspSkinData, SplitsEntriesAtTheFirstColon)
{
    const std::vector<std::tuple<std::string, std::string, std::string>> cases = {
        {"ZEZMultyTrim:multytrim", "ZEZMultyTrim", "multytrim"},
        {"a:b:c", "a", "b:c"},
        {":selection", "", "selection"},
        {"name:", "name", ""},
        {"no colon", "", ""},
        {"", "", ""},
    };
    for (const auto& [entry, name, type] : cases) {
        // The outputs start non-empty to show that every case overwrites both, even when there is
        // no colon.
        std::string n = "x", t = "y";
        TspSkinData::GetObjectTypeName(entry, n, t);
        EXPECT_EQ(n, name) << entry;
        EXPECT_EQ(t, type) << entry;
    }
}

TEST(TspSkinData, ResourceStringsDefaultToTheBuiltInEnglishTexts)
{
    KeepEverything codec;
    TspSkinData skin(codec);
    // A skin given no other strings holds 120 built-in English texts.
    EXPECT_EQ(skin.ResourceStrData().ResStrings().size(), 120u);
    EXPECT_EQ(skin.ResourceStrData().GetResStr("MSG_BTN_YES"), "&Yes");
    EXPECT_EQ(skin.ResourceStrData().GetCharSet(), TspResourceStrData::CharSet::Default);

    TspResourceStrData japanese;
    japanese.SetCharSet(TspResourceStrData::CharSet::ShiftJis);
    // The skin now reads through the object passed in, so its character set shows. That new
    // object, given only a character set, still answers PRNDLG_WARNING in English.
    skin.SetResourceStrData(&japanese);
    EXPECT_EQ(skin.ResourceStrData().GetCharSet(), TspResourceStrData::CharSet::ShiftJis);
    EXPECT_EQ(skin.ResourceStrData().GetResStr("PRNDLG_WARNING"), "There are no printers in your system!");
}

}  // namespace

TEST(TspSkinData, AListenerRegistrationIsSafeWhicheverSideGoesFirst)
{
    KeepEverything codec;
    // The skin data goes first: the registration hears of it once, then finds it gone.
    SkinListener outliving;
    int heard = 0;
    // seen starts non-null, so the final check can only pass if the callback itself stored
    // nullptr.
    TspSkinData* seen = reinterpret_cast<TspSkinData*>(1);
    {
        auto skin = std::make_unique<TspSkinData>(codec);
        // Destroying the skin data calls each listener one last time, and by then the registration
        // already reports no data.
        outliving = skin->AddChangeListener([&] {
            ++heard;
            seen = outliving.Data();
        });
        EXPECT_EQ(outliving.Data(), skin.get());
    }
    EXPECT_EQ(heard, 1);
    EXPECT_EQ(seen, nullptr) << "the last call already finds the skin data gone";
    EXPECT_EQ(outliving.Data(), nullptr);
    // Reset on a registration whose skin data is gone must do nothing.
    outliving.Reset();  // nothing left to remove

    // The registration goes first, or is moved away: the skin data never calls it again.
    TspSkinData skin(codec);
    int kept = 0, dropped = 0;
    SkinListener moved;
    {
        auto first = skin.AddChangeListener([&] { ++kept; });
        auto second = skin.AddChangeListener([&] { ++dropped; });
        // Moving a registration carries the listener with it and leaves the source empty. second
        // is destroyed at the end of the block, so only the moved listener runs on the next load.
        moved = std::move(first);
        EXPECT_EQ(first.Data(), nullptr);
    }
    skin.LoadFromText("[SKINCONTROLS]\ncount=0\n", {});
    EXPECT_EQ(kept, 1);
    EXPECT_EQ(dropped, 0);

    // A listener may end another's registration while the skin announces a load.
    SkinListener other;
    // The test expects that when ender resets other during an announcement, the skin does not call
    // other in that same announcement.
    SkinListener ender = skin.AddChangeListener([&] { other.Reset(); });
    other = skin.AddChangeListener([&] { ++dropped; });
    skin.LoadFromText("[SKINCONTROLS]\ncount=0\n", {});
    EXPECT_EQ(dropped, 0);
}
