/*
 * Keeps one 32-bit counter per built-in profile in a vector and moves the counters to and from a
 * text file of decimal lines. Load reads the whole file with readWholeFile and splits it with
 * ParseCounterText, which checks each line through parseCounter. It then either keeps the counts
 * or sets them all to 0, and calls Save when anything changed. Save writes a temporary file and
 * renames it over the target. Increment, the queries and FlagMostUsed work on the counts in
 * memory, and FromLines and Lines convert them to and from a window's line list.
 */
#include "wizard/device/UsageCounters.h"

#include <charconv>
#include <fstream>
#include <limits>
#include <sstream>
#include <system_error>

namespace {

constexpr int kMostUsedShown = 5;

bool readWholeFile(const std::filesystem::path& file, std::string& text)
{
    std::ifstream in(file, std::ios::binary);
    if (!in) return false;
    std::ostringstream buffer;
    buffer << in.rdbuf();
    if (in.bad()) return false;
    text = buffer.str();
    return true;
}

// Spaces and tabs are dropped at both ends, and one leading '+' is allowed because from_chars
// accepts only a minus sign. The rest must be a complete number: " 42 " gives 42, while "4x" or a
// value past the int32 range gives false.
bool parseCounter(std::string_view line, int32_t& value)
{
    while (!line.empty() && (line.front() == ' ' || line.front() == '\t')) line.remove_prefix(1);
    while (!line.empty() && (line.back() == ' ' || line.back() == '\t')) line.remove_suffix(1);
    if (!line.empty() && line.front() == '+') line.remove_prefix(1);
    if (line.empty()) return false;
    auto [end, ec] = std::from_chars(line.data(), line.data() + line.size(), value);
    return ec == std::errc() && end == line.data() + line.size();
}

}  // namespace

bool UsageCounters::ParseCounterText(const std::string& text, std::vector<int32_t>& counts)
{
    counts.clear();
    bool clean = true;
    size_t start = 0;
    // A final line end starts no extra line: for "5\r\n" the loop reads "5" and stops at the
    // text's end. An empty text gives no counts and true, and a blank line in between gives a 0
    // and false.
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        std::string_view line(text.data() + start, end - start);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        int32_t value = 0;
        if (!parseCounter(line, value)) {
            value = 0;
            clean = false;
        }
        counts.push_back(value);
        start = end + 1;
    }
    return clean;
}

UsageCounters::LoadReport UsageCounters::Load(const std::filesystem::path& file, int32_t profileCount)
{
    LoadReport report;
    // A profile count of 0 or less expects an empty file, so an empty but readable file is kept as
    // it is.
    const size_t expected = profileCount > 0 ? static_cast<size_t>(profileCount) : 0;
    std::string text;
    std::vector<int32_t> counts;
    const bool readable = readWholeFile(file, text);
    const bool clean = readable && ParseCounterText(text, counts);
    // Stray lines are repaired, but a wrong line count discards every count, since the positions
    // could no longer be matched to profiles.
    if (!readable || counts.size() != expected) {
        FCounts.assign(expected, 0);
        report.reset = true;
    } else {
        FCounts = std::move(counts);
        report.repaired = !clean;
    }
    // An unchanged file is not rewritten; a failed write only sets the flag and leaves the counts
    // in memory.
    if (report.reset || report.repaired) report.writeFailed = !Save(file);
    return report;
}

bool UsageCounters::Save(const std::filesystem::path& file) const
{
    std::string text;
    for (int32_t count : FCounts) {
        text += std::to_string(count);
        text += "\r\n";
    }
    // Written beside the file and renamed over it, so a full disk never leaves half a list.
    std::filesystem::path temporary = file;
    temporary += ".new";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        if (!out) return false;
        out.write(text.data(), static_cast<std::streamsize>(text.size()));
        out.flush();
        if (!out) {
            out.close();
            std::error_code ignored;
            std::filesystem::remove(temporary, ignored);
            return false;
        }
    }
    std::error_code ec;
    std::filesystem::rename(temporary, file, ec);
    if (ec) {
        std::filesystem::remove(temporary, ec);
        return false;
    }
    return true;
}

bool UsageCounters::Increment(int32_t position)
{
    if (position < 0 || position >= Count()) return false;
    int32_t& count = FCounts[static_cast<size_t>(position)];
    // Stops at the largest int32 instead of wrapping, and still reports the position as counted.
    if (count < std::numeric_limits<int32_t>::max()) ++count;
    return true;
}

int32_t UsageCounters::MaxUsageCountBelow(int32_t limit) const
{
    int32_t result = 0;
    for (int32_t v : FCounts) {
        // Because result starts at 0, zero and negative counts are never returned, and a negative
        // limit gives 0.
        if (result < v && (limit == 0 || v < limit)) result = v;
    }
    return result;
}

std::vector<bool> UsageCounters::FlagMostUsed() const
{
    std::vector<bool> flagged(FCounts.size(), false);
    int n = 0;
    int32_t m = 0;
    // Each pass takes the next lower distinct count, starting from the highest. For counts
    // {3,7,7,0,2} the passes take 7 (positions 1 and 2), then 3 (position 0), then 2 (position 4).
    // MaxUsageCountBelow(2) then gives 0 and the loop ends with four flags.
    do {
        m = MaxUsageCountBelow(m);
        for (size_t p = 0; p < FCounts.size() && m > 0; ++p) {
            if (FCounts[p] == m) {
                flagged[p] = true;
                // Stops inside a group of equal counts once five are flagged, so the later
                // positions with that count stay unflagged.
                if (++n > kMostUsedShown - 1) break;
            }
        }
    } while (m > 0 && n < kMostUsedShown);
    return flagged;
}

bool UsageCounters::AnyUsed() const
{
    for (int32_t v : FCounts)
        if (v > 0) return true;
    return false;
}

UsageCounters UsageCounters::FromLines(const std::vector<std::string>& lines)
{
    UsageCounters counters;
    for (const std::string& line : lines) {
        int32_t value = 0;
        // Unlike Load, a bad line silently counts as 0 and the number of lines is taken as it is.
        counters.FCounts.push_back(parseCounter(line, value) ? value : 0);
    }
    return counters;
}

std::vector<std::string> UsageCounters::Lines() const
{
    std::vector<std::string> lines;
    for (int32_t v : FCounts) lines.push_back(std::to_string(v));
    return lines;
}

int32_t UsageCounters::Value(int32_t position) const
{
    // A position without a counter reads as 0, as if it had never been used.
    if (position < 0 || position >= Count()) return 0;
    return FCounts[static_cast<size_t>(position)];
}
