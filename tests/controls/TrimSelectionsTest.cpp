#include "controls/TNCTMTMarkers.h"
#include "controls/TNCTMTSelections.h"

#include <gtest/gtest.h>

#include <array>
#include <tuple>

namespace {

using qorvel::controls::TNCTMTMarkers;
using qorvel::controls::TNCTMTSelection;
using qorvel::controls::TNCTMTSelections;

struct Bounds {
    int begin, end, fadeIn, fadeOut;
    bool operator==(const Bounds&) const = default;
};

Bounds boundsOf(const TNCTMTSelection& s)
{
    return {s.begin(), s.end(), s.fadeIn(), s.fadeOut()};
}

std::ostream& operator<<(std::ostream& out, const Bounds& b)
{
    return out << "[" << b.begin << ", " << b.end << " | " << b.fadeIn << ", " << b.fadeOut << "]";
}

TEST(TrimSelection, SettersKeepTheOrderAndRefuseSilently)
{
    TNCTMTSelection s;
    int changes = 0;
    s.setOnChange([&] { ++changes; });
    s.setBounds(10, 20, 10, 20);
    ASSERT_EQ(changes, 1);

    s.setBegin(21);  // past End without fades
    EXPECT_EQ(boundsOf(s), (Bounds{10, 20, 10, 20}));
    s.setBegin(20);  // a selection of length 0 is fine
    EXPECT_EQ(boundsOf(s), (Bounds{20, 20, 20, 20}));
    s.setEnd(19);
    EXPECT_EQ(s.end(), 20);
    s.setEnd(30);
    EXPECT_EQ(boundsOf(s), (Bounds{20, 30, 20, 30}));
    EXPECT_EQ(changes, 3);

    // The fade setters do nothing without fades; an unchanged value fires nothing.
    s.setFadeIn(25);
    s.setFadeOut(25);
    s.setBegin(20);
    EXPECT_EQ(changes, 3);
    EXPECT_EQ(boundsOf(s), (Bounds{20, 30, 20, 30}));
}

TEST(TrimSelection, WithFadesTheEdgesStopAtTheFadeBounds)
{
    TNCTMTSelection s;
    s.setUseFade(true);
    s.setBounds(0, 100, 20, 80);
    s.setBegin(21);
    EXPECT_EQ(s.begin(), 0);
    s.setBegin(20);
    EXPECT_EQ(boundsOf(s), (Bounds{20, 100, 20, 80}));
    s.setEnd(79);
    EXPECT_EQ(s.end(), 100);
    s.setEnd(80);
    EXPECT_EQ(boundsOf(s), (Bounds{20, 80, 20, 80}));
    s.setFadeIn(81);  // above FadeOut
    EXPECT_EQ(s.fadeIn(), 20);
    s.setFadeOut(50);
    s.setFadeIn(50);
    EXPECT_EQ(boundsOf(s), (Bounds{20, 80, 50, 50}));
}

TEST(TrimSelection, SetBoundsRefusesDisorderAndFiresEvenWhenUnchanged)
{
    TNCTMTSelection s;
    int changes = 0;
    s.setOnChange([&] { ++changes; });
    s.setBounds(5, 10, 7, 6);
    EXPECT_EQ(changes, 0);
    EXPECT_EQ(boundsOf(s), (Bounds{0, 0, 0, 0}));
    s.setBounds(5, 10, 5, 10);
    s.setBounds(5, 10, 5, 10);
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
    for (const auto& [pos, first, second] : cases) {
        TNCTMTSelections list;
        list.setUseFade(true);
        list.insert(0)->setBounds(0, 100, 20, 80);
        int changes = 0;
        list.setOnChange([&] { ++changes; });
        ASSERT_TRUE(list.split(0, pos)) << pos;
        ASSERT_EQ(list.getCount(), 2);
        EXPECT_EQ(boundsOf(*list.getSelection(0)), first) << pos;
        EXPECT_EQ(boundsOf(*list.getSelection(1)), second) << pos;
        EXPECT_GE(changes, 2) << "insert and split both notify";
    }
}

TEST(TrimSelections, SplitWithoutFadesAndOutsideTheSelection)
{
    TNCTMTSelections list;
    list.insert(0)->setBounds(10, 40, 10, 40);
    EXPECT_FALSE(list.split(0, 10));
    EXPECT_FALSE(list.split(0, 40));
    EXPECT_FALSE(list.split(1, 20));
    EXPECT_EQ(list.getCount(), 1);
    ASSERT_TRUE(list.split(0, 25));
    EXPECT_EQ(boundsOf(*list.getSelection(0)), (Bounds{10, 25, 10, 25}));
    EXPECT_EQ(boundsOf(*list.getSelection(1)), (Bounds{25, 40, 25, 40}));
}

TEST(TrimSelections, BadIndexesAndClear)
{
    TNCTMTSelections list;
    int changes = 0;
    list.setOnChange([&] { ++changes; });
    list.clear();
    EXPECT_EQ(changes, 1) << "clearing an empty list still notifies";
    list.insert(0);
    list.insert(1);
    changes = 0;
    EXPECT_EQ(list.getSelection(-1), nullptr);
    EXPECT_EQ(list.getSelection(2), nullptr);
    list.deleteAt(-1);
    list.deleteAt(2);
    EXPECT_EQ(changes, 0);
    EXPECT_EQ(list.getCount(), 2);

    // A selection made by insert() notifies through the list's callback.
    list.getSelection(0)->setBounds(1, 2, 1, 2);
    EXPECT_EQ(changes, 1);
    list.deleteAt(0);
    EXPECT_EQ(list.getCount(), 1);
    EXPECT_EQ(changes, 2);
}

TEST(TrimSelections, UseFadeCopiesOnlyTheFlag)
{
    TNCTMTSelections list;
    list.setUseFade(true);
    TNCTMTSelection* s = list.insert(0);
    EXPECT_TRUE(s->useFade());
    s->setBounds(0, 100, 20, 80);
    list.setUseFade(false);
    EXPECT_FALSE(s->useFade());
    list.setUseFade(true);
    EXPECT_EQ(boundsOf(*s), (Bounds{0, 100, 20, 80}));
}

TEST(TrimMarkers, InsertDeleteAndNotify)
{
    TNCTMTMarkers markers;
    int changes = 0;
    markers.setOnChange([&] { ++changes; });
    auto* first = markers.insert(0);
    first->setValue(50);
    auto* before = markers.insert(0);
    before->setValue(10);
    EXPECT_EQ(changes, 4);
    EXPECT_EQ(markers.getMarker(0), before);
    EXPECT_EQ(markers.getMarker(2), nullptr);
    first->setValue(50);
    first->setFixed(false);
    EXPECT_EQ(changes, 4) << "unchanged values fire nothing";
    first->setFixed(true);
    EXPECT_EQ(changes, 5);
    markers.deleteAt(5);
    EXPECT_EQ(changes, 5);
    markers.deleteAt(0);
    EXPECT_EQ(markers.getCount(), 1);
    markers.clear();
    EXPECT_EQ(markers.getCount(), 0);
    EXPECT_EQ(changes, 7);
}

}  // namespace
