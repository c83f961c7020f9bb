/*
 * Pins the counter file's rules. Load(file, n) keeps the values only when exactly n lines are
 * present; otherwise it rebuilds n zeros. Any rebuilt or repaired file is written back with CR LF.
 * Counts stay in memory when writing fails. Increment stays within the list and the int32 range.
 * The selectors pick the most used profiles.
 */
#include "wizard/device/UsageCounters.h"

#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using testsupport::readFile;
using testsupport::TempDir;
using testsupport::writeFile;

struct FileCase {
    const char* name;
    bool exists;
    const char* text;
    std::vector<int32_t> expected;
    // A null here means the file must be byte-identical afterwards.
    const char* written;  // the file afterwards; null when it must stay as it was
};

TEST(UsageCounters, LoadsOrRebuildsTheCounterFile)
{
    // LF or CR LF endings, a missing final end and blanks around a number are accepted untouched.
    // A wrong line count, where an empty line counts as a line, zeroes everything. A bad or
    // too-large number zeroes only that line and rewrites the file.
    const FileCase cases[] = {
        {"missing", false, "", {0, 0, 0}, "0\r\n0\r\n0\r\n"},
        {"right count, CR LF", true, "4\r\n0\r\n12\r\n", {4, 0, 12}, nullptr},
        {"right count, LF", true, "4\n0\n12\n", {4, 0, 12}, nullptr},
        {"no final line end", true, "4\n0\n12", {4, 0, 12}, nullptr},
        {"one line more", true, "4\r\n0\r\n12\r\n7\r\n", {0, 0, 0}, "0\r\n0\r\n0\r\n"},
        {"one line less", true, "4\r\n0\r\n", {0, 0, 0}, "0\r\n0\r\n0\r\n"},
        {"empty line counts as a line", true, "4\r\n0\r\n\r\n12\r\n", {0, 0, 0}, "0\r\n0\r\n0\r\n"},
        {"a line that is not a number", true, "4\r\nfive\r\n12\r\n", {4, 0, 12}, "4\r\n0\r\n12\r\n"},
        {"a number too large", true, "4\n99999999999\n12\n", {4, 0, 12}, "4\r\n0\r\n12\r\n"},
        {"blanks around a number", true, " 4 \r\n0\r\n12\r\n", {4, 0, 12}, nullptr},
    };
    for (const FileCase& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const auto file = dir / "devices.ini";
        if (c.exists) writeFile(file, c.text);
        UsageCounters counters;
        const auto report = counters.Load(file, 3);
        EXPECT_EQ(counters.Values(), c.expected);
        EXPECT_FALSE(report.writeFailed);
        // Compares against the original text, so an unneeded rewrite also fails.
        EXPECT_EQ(readFile(file), c.written ? std::string(c.written) : std::string(c.text));
    }
}

TEST(UsageCounters, NoBuiltInProfilesGivesAnEmptyFile)
{
    TempDir dir;
    UsageCounters counters;
    counters.Load(dir / "devices.ini", 0);
    EXPECT_EQ(counters.Count(), 0);
    EXPECT_EQ(readFile(dir / "devices.ini"), "");
}

// The folder is missing, so Load reports the failed write and Save fails without creating the
// file.
TEST(UsageCounters, AFileThatCannotBeWrittenKeepsTheCountsInMemory)
{
    TempDir dir;
    const auto file = dir / "missing-folder" / "devices.ini";
    UsageCounters counters;
    const auto report = counters.Load(file, 2);
    EXPECT_TRUE(report.writeFailed);
    EXPECT_EQ(counters.Values(), (std::vector<int32_t>{0, 0}));
    EXPECT_TRUE(counters.Increment(1));
    EXPECT_EQ(counters.Value(1), 1);
    EXPECT_FALSE(counters.Save(file));
    EXPECT_FALSE(std::filesystem::exists(file));
}

TEST(UsageCounters, SaveWritesCrLfAndReplacesTheFile)
{
    TempDir dir;
    const auto file = dir / "devices.ini";
    writeFile(file, "1\n2\n");
    UsageCounters counters;
    counters.Load(file, 2);
    EXPECT_TRUE(counters.Increment(0));
    EXPECT_TRUE(counters.Save(file));
    EXPECT_EQ(readFile(file), "2\r\n2\r\n");
    // Only the counter file remains, so no temporary is left behind.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1) << "no temporary left";
}

TEST(UsageCounters, IncrementIsBoundsChecked)
{
    UsageCounters counters;
    // 2147483647 is the int32 maximum. Increment still reports success there, but the value does
    // not move.
    counters.Assign({0, 2147483647});
    EXPECT_FALSE(counters.Increment(-1));
    EXPECT_FALSE(counters.Increment(2));
    EXPECT_TRUE(counters.Increment(1));
    EXPECT_EQ(counters.Values(), (std::vector<int32_t>{0, 2147483647}));
}

TEST(UsageCounters, MaxUsageCountBelow)
{
    UsageCounters counters;
    counters.Assign({3, 0, 7, 7, 2});
    // A limit of 0 means no limit. Otherwise the result is the largest value strictly below the
    // limit, or 0 when there is none or the list is empty.
    EXPECT_EQ(counters.MaxUsageCountBelow(0), 7);
    EXPECT_EQ(counters.MaxUsageCountBelow(7), 3);
    EXPECT_EQ(counters.MaxUsageCountBelow(3), 2);
    EXPECT_EQ(counters.MaxUsageCountBelow(2), 0);
    counters.Assign({});
    EXPECT_EQ(counters.MaxUsageCountBelow(0), 0);
}

TEST(UsageCounters, FlagsTheMostUsed)
{
    struct Case {
        std::vector<int32_t> counts;
        std::vector<bool> flagged;
    };
    // At most five entries are flagged, and only positive counts. Among six 9s, the first five by
    // position are flagged. In {1..7}, 3 to 7 are flagged.
    const Case cases[] = {
        {{0, 0, 0}, {false, false, false}},
        {{9, 9, 9, 9, 9, 9}, {true, true, true, true, true, false}},
        {{5, 1, 5, 0, 3, 2, 2}, {true, false, true, false, true, true, true}},
        {{1, 2, 3, 4, 5, 6, 7}, {false, false, true, true, true, true, true}},
        {{0, -4, 1}, {false, false, true}},
    };
    for (const Case& c : cases) {
        UsageCounters counters;
        counters.Assign(c.counts);
        EXPECT_EQ(counters.FlagMostUsed(), c.flagged) << ::testing::PrintToString(c.counts);
        EXPECT_EQ(counters.AnyUsed(), std::find(c.flagged.begin(), c.flagged.end(), true) != c.flagged.end());
    }
}

}  // namespace

namespace {

TEST(UsageCounters, LinesOfTheWindowsList)
{
    // Unreadable or empty lines become 0, and Lines writes each value back as decimal text.
    const UsageCounters counters = UsageCounters::FromLines({"3", "x", "", "12"});
    EXPECT_EQ(counters.Values(), (std::vector<int32_t>{3, 0, 0, 12}));
    EXPECT_EQ(counters.Lines(), (std::vector<std::string>{"3", "0", "0", "12"}));
}

}  // namespace
