#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

// The usage counters of the built-in profiles, kept in "devices.ini" in the work folder: one
// decimal number per line, line p for the built-in profile at catalogue position p.
class UsageCounters {
public:
    // How the last Load went; nothing of it stops the program.
    struct LoadReport {
        bool reset = false;        // missing, unreadable or of another length: all counts are 0
        bool repaired = false;     // some line was not a number and now counts 0
        bool writeFailed = false;  // the file needed writing and could not be; counts live in memory
    };

    // Reads `file` for `profileCount` built-in profiles. The counts survive only when the file
    // has exactly one line per profile; otherwise every count starts again at 0. Whatever had
    // to change is written back at once (lines ended by CR LF).
    LoadReport Load(const std::filesystem::path& file, int32_t profileCount);
    // Writes every counter, CR LF after each line. False when the file cannot be written.
    bool Save(const std::filesystem::path& file) const;

    // One more conversion for the built-in profile at `position`; false (nothing counted) for a
    // position that has no counter.
    bool Increment(int32_t position);

    // The largest counter below `limit`, or the largest of all for a limit of 0; 0 when none.
    int32_t MaxUsageCountBelow(int32_t limit) const;
    // Flags up to five profiles from the highest counts down, earlier positions first within
    // one count; a profile never used is never flagged.
    std::vector<bool> FlagMostUsed() const;
    bool AnyUsed() const;

    int32_t Count() const { return static_cast<int32_t>(FCounts.size()); }
    int32_t Value(int32_t position) const;
    const std::vector<int32_t>& Values() const { return FCounts; }
    void Assign(std::vector<int32_t> counts) { FCounts = std::move(counts); }

    // The window keeps the counters as a list of decimal lines; a line that is not a number
    // counts 0.
    static UsageCounters FromLines(const std::vector<std::string>& lines);
    std::vector<std::string> Lines() const;

    // The lines of a counter file's text: LF or CR LF, a final line end optional. False for a
    // line that is not a decimal 32-bit number, which then reads as 0.
    static bool ParseCounterText(const std::string& text, std::vector<int32_t>& counts);

private:
    std::vector<int32_t> FCounts;
};
