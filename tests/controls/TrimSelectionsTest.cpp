/*
 * Checks the trim control's selection and marker models. A selection holds Begin, End and two fade
 * bounds kept in the order Begin ≤ FadeIn ≤ FadeOut ≤ End. Without fades, the fade bounds follow
 * Begin and End. Setters refuse values that would break the order without any signal, and fire the
 * change callback only when a value changes. The list hands its callback and fade flag to the
 * selections it inserts, and splits one selection into two. The marker list notifies in the same
 * way.
 */
#include "controls/TNCTMTMarkers.h"
#include "controls/TNCTMTSelections.h"

#include <gtest/gtest.h>

#include <array>
#include <tuple>

namespace {

using qorvel::controls::TNCTMTMarkers;
using qorvel::controls::TNCTMTSelection;
using qorvel::controls::TNCTMTSelections;

// A comparable snapshot of a selection's four values, so EXPECT_EQ can check them all at once.
struct Bounds {
    int begin, end, fadeIn, fadeOut;
    bool operator==(const Bounds&) const = default;
};

Bounds boundsOf(const TNCTMTSelection& s) { return {s.Begin(), s.End(), s.FadeIn(), s.FadeOut()}; }

// Lets a failure print as "[begin, end | fadeIn, fadeOut]".
std::ostream& operator<<(std::ostream& out, const Bounds& b)
{
    return out << "[" << b.begin << ", " << b.end << " | " << b.fadeIn << ", " << b.fadeOut << "]";
}

TEST(TrimSelection, SettersKeepTheOrderAndRefuseSilently)
{
    TNCTMTSelection s;
    int changes = 0;
    s.SetOnChange([&] { ++changes; });
    s.SetBounds(10, 20, 10, 20);
    ASSERT_EQ(changes, 1);

    // Refused: the values stay the same and no callback fires.
    s.SetBegin(21);  // past End without fades
    EXPECT_EQ(boundsOf(s), (Bounds{10, 20, 10, 20}));
    // Without fades, both fade bounds follow Begin here: 20,20,20,20.
    s.SetBegin(20);  // a selection of length 0 is fine
    EXPECT_EQ(boundsOf(s), (Bounds{20, 20, 20, 20}));
    s.SetEnd(19);
    EXPECT_EQ(s.End(), 20);
    s.SetEnd(30);
    EXPECT_EQ(boundsOf(s), (Bounds{20, 30, 20, 30}));
    // Only SetBounds, SetBegin(20) and SetEnd(30) counted; the refused 21 and 19 did not.
    EXPECT_EQ(changes, 3);

    // The fade setters do nothing without fades; an unchanged value fires nothing.
    s.SetFadeIn(25);
    s.SetFadeOut(25);
    s.SetBegin(20);
    EXPECT_EQ(changes, 3);
    EXPECT_EQ(boundsOf(s), (Bounds{20, 30, 20, 30}));
}

TEST(TrimSelection, WithFadesTheEdgesStopAtTheFadeBounds)
{
    TNCTMTSelection s;
    s.SetUseFade(true);
    s.SetBounds(0, 100, 20, 80);
    // With fades, Begin may not pass FadeIn (20), and End may not fall below FadeOut (80).
    s.SetBegin(21);
    EXPECT_EQ(s.Begin(), 0);
    s.SetBegin(20);
    EXPECT_EQ(boundsOf(s), (Bounds{20, 100, 20, 80}));
    s.SetEnd(79);
    EXPECT_EQ(s.End(), 100);
    s.SetEnd(80);
    EXPECT_EQ(boundsOf(s), (Bounds{20, 80, 20, 80}));
    s.SetFadeIn(81);  // above FadeOut
    EXPECT_EQ(s.FadeIn(), 20);
    s.SetFadeOut(50);
    // FadeIn may meet FadeOut once FadeOut has moved down to 50.
    s.SetFadeIn(50);
    EXPECT_EQ(boundsOf(s), (Bounds{20, 80, 50, 50}));
}

TEST(TrimSelection, SetBoundsRefusesDisorderAndFiresEvenWhenUnchanged)
{
    TNCTMTSelection s;
    int changes = 0;
    s.SetOnChange([&] { ++changes; });
    // FadeIn 7 above FadeOut 6 is refused: the selection stays all zero and nothing fires.
    s.SetBounds(5, 10, 7, 6);
    EXPECT_EQ(changes, 0);
    EXPECT_EQ(boundsOf(s), (Bounds{0, 0, 0, 0}));
    // Unlike the single setters, a repeated SetBounds fires each time.
    s.SetBounds(5, 10, 5, 10);
    s.SetBounds(5, 10, 5, 10);
    EXPECT_EQ(changes, 2);
}

TEST(TrimSelections, SplitKeepsTheFadesWhereTheyFall)
{
    // pos, then the first part and the second part.
    const std::array cases = {
        std::tuple{10, Bounds{0, 10, 10, 10}, Bounds{10, 100, 20, 80}},
        std::tuple{50, Bounds{0, 50, 20, 50}, Bounds{50, 100, 50, 80}},
        std::tuple{90, Bounds{0, 90, 20, 80}, Bounds{90, 100, 90, 90}},
    };
    // At 10, before FadeIn 20, the first part's fades shrink to 10. At 50, the cut becomes the
    // first part's FadeOut and the second part's FadeIn. At 90, past FadeOut 80, the second part's
    // fades collapse to 90.
    for (const auto& [pos, first, second] : cases) {
        TNCTMTSelections list;
        list.SetUseFade(true);
        list.Insert(0)->SetBounds(0, 100, 20, 80);
        int changes = 0;
        list.SetOnChange([&] { ++changes; });
        ASSERT_TRUE(list.Split(0, pos)) << pos;
        ASSERT_EQ(list.GetCount(), 2);
        EXPECT_EQ(boundsOf(*list.GetSelection(0)), first) << pos;
        EXPECT_EQ(boundsOf(*list.GetSelection(1)), second) << pos;
        EXPECT_GE(changes, 2) << "insert and split both notify";
    }
}

TEST(TrimSelections, SplitWithoutFadesAndOutsideTheSelection)
{
    TNCTMTSelections list;
    list.Insert(0)->SetBounds(10, 40, 10, 40);
    // A cut on an edge or at a missing index is refused, and the count stays 1.
    EXPECT_FALSE(list.Split(0, 10));
    EXPECT_FALSE(list.Split(0, 40));
    EXPECT_FALSE(list.Split(1, 20));
    EXPECT_EQ(list.GetCount(), 1);
    // Without fades, each part's fades equal its own bounds.
    ASSERT_TRUE(list.Split(0, 25));
    EXPECT_EQ(boundsOf(*list.GetSelection(0)), (Bounds{10, 25, 10, 25}));
    EXPECT_EQ(boundsOf(*list.GetSelection(1)), (Bounds{25, 40, 25, 40}));
}

TEST(TrimSelections, BadIndexesAndClear)
{
    TNCTMTSelections list;
    int changes = 0;
    list.SetOnChange([&] { ++changes; });
    list.Clear();
    EXPECT_EQ(changes, 1) << "clearing an empty list still notifies";
    list.Insert(0);
    list.Insert(1);
    changes = 0;
    // Indexes out of range give null or are ignored, and nothing fires.
    EXPECT_EQ(list.GetSelection(-1), nullptr);
    EXPECT_EQ(list.GetSelection(2), nullptr);
    list.Delete(-1);
    list.Delete(2);
    EXPECT_EQ(changes, 0);
    EXPECT_EQ(list.GetCount(), 2);

    // A selection made by insert() notifies through the list's callback.
    list.GetSelection(0)->SetBounds(1, 2, 1, 2);
    EXPECT_EQ(changes, 1);
    list.Delete(0);
    EXPECT_EQ(list.GetCount(), 1);
    EXPECT_EQ(changes, 2);
}

TEST(TrimSelections, UseFadeCopiesOnlyTheFlag)
{
    TNCTMTSelections list;
    list.SetUseFade(true);
    TNCTMTSelection* s = list.Insert(0);
    EXPECT_TRUE(s->UseFade());
    s->SetBounds(0, 100, 20, 80);
    // Only the flag changes; the stored fades survive turning fades off and on.
    list.SetUseFade(false);
    EXPECT_FALSE(s->UseFade());
    list.SetUseFade(true);
    EXPECT_EQ(boundsOf(*s), (Bounds{0, 100, 20, 80}));
}

TEST(TrimMarkers, InsertDeleteAndNotify)
{
    TNCTMTMarkers markers;
    int changes = 0;
    markers.SetOnChange([&] { ++changes; });
    auto* first = markers.Insert(0);
    first->SetValue(50);
    auto* before = markers.Insert(0);
    before->SetValue(10);
    // Two inserts and two value changes.
    EXPECT_EQ(changes, 4);
    EXPECT_EQ(markers.GetMarker(0), before);
    EXPECT_EQ(markers.GetMarker(2), nullptr);
    first->SetValue(50);
    first->SetFixed(false);
    EXPECT_EQ(changes, 4) << "unchanged values fire nothing";
    // The marker starts unfixed, so only true changes it.
    first->SetFixed(true);
    EXPECT_EQ(changes, 5);
    // An out-of-range delete fires nothing; Delete(0) and Clear each fire, taking the count from 5
    // to 7.
    markers.Delete(5);
    EXPECT_EQ(changes, 5);
    markers.Delete(0);
    EXPECT_EQ(markers.GetCount(), 1);
    markers.Clear();
    EXPECT_EQ(markers.GetCount(), 0);
    EXPECT_EQ(changes, 7);
}

}  // namespace
