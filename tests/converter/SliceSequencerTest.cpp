/*
 * Tests how a sequencer tracks numbered parts: each is handed out in order from 0, finished in any
 * order, and passed on only in order through NextInOrder. Head is the lowest part still pending,
 * and Pending counts parts handed out but not yet passed on.
 */
#include "converter/SliceSequencer.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using qorvel::converter::SliceSequencer;

// Pulls parts until NextInOrder yields nothing, so it returns every part now ready in order and
// leaves later finished ones waiting.
std::vector<int> drain(SliceSequencer& book)
{
    std::vector<int> passed;
    while (auto part = book.NextInOrder()) passed.push_back(*part);
    return passed;
}

TEST(SliceSequencer, PartsFinishingOutOfOrderPassOnInOrder)
{
    SliceSequencer book;
    for (int part = 0; part < 4; ++part) ASSERT_TRUE(book.HandedOut(part));

    EXPECT_TRUE(book.Finished(1));
    EXPECT_TRUE(book.Finished(3));
    // Parts 1 and 3 are finished, but part 0 is not, so nothing may pass yet.
    EXPECT_TRUE(drain(book).empty()) << "part 0 still encodes";
    EXPECT_EQ(book.Head(), 0);

    EXPECT_TRUE(book.Finished(0));
    EXPECT_EQ(drain(book), (std::vector<int>{0, 1}));
    EXPECT_EQ(book.Head(), 2);

    ASSERT_TRUE(book.HandedOut(4));
    EXPECT_TRUE(book.Finished(4));
    EXPECT_TRUE(book.Finished(2));
    EXPECT_EQ(drain(book), (std::vector<int>{2, 3, 4}));
    EXPECT_EQ(book.Pending(), 0);
    EXPECT_FALSE(book.Head());
}

TEST(SliceSequencer, RefusesPartsOutOfTurnAndRepeatedFinishes)
{
    SliceSequencer book;
    EXPECT_FALSE(book.HandedOut(1));
    EXPECT_TRUE(book.HandedOut(0));
    EXPECT_FALSE(book.HandedOut(0));
    EXPECT_FALSE(book.Finished(1)) << "never handed out";
    EXPECT_TRUE(book.Finished(0));
    EXPECT_FALSE(book.Finished(0));
    EXPECT_EQ(drain(book), (std::vector<int>{0}));
    EXPECT_FALSE(book.Finished(0)) << "already passed on";
    EXPECT_EQ(book.HandedOutCount(), 1);
}

TEST(SliceSequencer, HandsOutOnlyWhileFewPartsAreInFlight)
{
    SliceSequencer book(8);
    EXPECT_TRUE(book.MayHandOut(20)) << "nothing pending: the merger's queue does not hold up the first part";
    for (int part = 0; part < 5; ++part) book.HandedOut(part);
    // Five pending plus a merger queue of 3 makes 8, the limit given at construction; a queue of 4
    // makes 9 and is refused.
    EXPECT_TRUE(book.MayHandOut(3));
    EXPECT_FALSE(book.MayHandOut(4));
    for (int part = 0; part < 5; ++part) book.Finished(part);
    EXPECT_FALSE(book.MayHandOut(4)) << "finished parts waiting here still count";
    drain(book);
    // With nothing pending, any queue length is allowed, as at the start.
    EXPECT_TRUE(book.MayHandOut(9));
}

// A part that went on to the range's end voids those after it, finished or not, and ends the
// handing out; a part found to go on earlier moves the end back.
TEST(SliceSequencer, APartGoingOnToTheEndVoidsThoseAfterIt)
{
    SliceSequencer book;
    for (int part = 0; part < 5; ++part) ASSERT_TRUE(book.HandedOut(part));
    EXPECT_TRUE(book.Finished(0));
    EXPECT_TRUE(book.Finished(3));
    EXPECT_EQ(drain(book), (std::vector<int>{0}));

    book.EndAt(3);
    EXPECT_FALSE(book.MayHandOut(0));
    EXPECT_FALSE(book.HandedOut(5));
    book.EndAt(2);
    book.EndAt(4);  // never past an end already set
    // Ending at part 2 voids parts 3 and 4 and leaves only parts 1 and 2 pending.
    EXPECT_EQ(book.Pending(), 2);
    EXPECT_FALSE(book.Finished(3)) << "void";
    EXPECT_TRUE(book.Finished(2));
    // Part 2 is finished but still waits behind part 1.
    EXPECT_EQ(drain(book), (std::vector<int>{}));
    EXPECT_TRUE(book.Finished(1));
    EXPECT_EQ(drain(book), (std::vector<int>{1, 2}));
    EXPECT_EQ(book.Pending(), 0);
    EXPECT_FALSE(book.Head());
}

}  // namespace
