// presettool: prints what the settings readers make of a catalogue, a user preset or the built-in
// codec-settings documents, one key=value line per field.
#include "settings/CVideoSettings.h"
#include "settings/CodecSettingsDocuments.h"
#include "settings/FileValue.h"
#include "settings/ProfileFields.h"

#include <cstdio>
#include <cstring>
#include <iostream>
#include <span>
#include <string>

namespace {

// Prints, one key=value line per field, what the settings readers load from a catalogue profile or
// a user preset, or the H264 or WMV codec defaults. main picks the command from the first argument
// and the argument count. dumpCatalogue and dumpUser load into a fresh CVideoSettings and pass it
// to printProfile, which prints the top-level fields and then each sub-record through printRecord
// and the profilefields tables. Text fields go through escaped, which writes newline, carriage
// return and backslash as two-character sequences so every value stays on one line. Errors go to
// standard error; the exit code is 0 on success, 1 on a failed load, 2 on bad usage.
std::string escaped(const std::string& text)
{
    std::string out;
    for (char c : text) {
        if (c == '\n') out += "\\n";
        else if (c == '\r') out += "\\r";
        else if (c == '\\') out += "\\\\";
        else out += c;
    }
    return out;
}

// Writes the value as given, so callers must escape any text that could hold a line break.
void line(const std::string& key, const std::string& value) { std::cout << key << '=' << value << '\n'; }
void line(const std::string& key, int64_t value) { line(key, numbertext::formatInteger(value)); }
void lineDecimal(const std::string& key, double value) { line(key, numbertext::formatDecimal(value)); }

// Walks a field table, resolves each field's member in record with refer, and formats it with
// valueOf; a prefix such as "H264." yields keys like "H264.<field name>".
template <class Record>
void printRecord(const std::string& prefix, Record& record, std::span<const profilefields::Field> fields)
{
    for (const auto& field : fields)
        line(prefix + field.name, profilefields::valueOf(profilefields::refer(record, field.member)));
}

void printProfile(CVideoSettings& p)
{
    line("Name", escaped(p.Name));
    line("Description", escaped(p.Description));
    line("CategoriesDescription", escaped(p.CategoriesDescription));
    std::string categories;
    // Joins with commas, with no comma before the first; an empty list prints "Categories=".
    for (const auto& k : p.Categories) categories += (categories.empty() ? "" : ",") + k;
    line("Categories", categories);
    line("ImageIndex", p.ImageIndex);
    line("Use", p.Use);
    line("Device", p.Device);
    line("Uid", p.Uid);
    line("PresetCount", p.PresetCount);
    line("AudioType", p.AudioType);
    line("Frequency", p.Frequency);
    line("Channels", p.Channels);
    lineDecimal("AudioBitrate", p.AudioBitrate);
    line("CustomBitrate", p.CustomBitrate);
    line("CodecNum", p.CodecNum);
    line("FilesCount", p.FilesCount);
    line("FileSize", p.FileSize);
    line("DriveType", p.DriveType);
    line("Quality", p.Quality);
    line("VideoBitrate", p.VideoBitrate);
    line("FrameSize", escaped(p.FrameSize));
    lineDecimal("FrameRate", p.FrameRate);
    printRecord("Preset.", p.Preset, profilefields::presetFields());
    printRecord("H264.", p.H264, profilefields::h264Fields());
    // The Xvid field members are resolved against the whole profile rather than a sub-record, so
    // printRecord takes p itself here.
    for (const auto& field : profilefields::xvidFields())
        line(std::string("Xvid.") + field.name, profilefields::valueOf(profilefields::refer(p, field.member)));
    printRecord("WMV.", p.WMV, profilefields::wmvFields());
    line("ResolutionCount", p.ResolutionCount());
    // ResolutionCount(), not the container size, bounds which Resolutions rows are printed.
    for (int r = 0; r < p.ResolutionCount(); ++r) {
        const tResolution& row = p.Resolutions[r];
        std::string key = "Resolutions[" + std::to_string(r) + "].";
        line(key + "NtscWidth", row.NtscWidth);
        line(key + "NtscHeight", row.NtscHeight);
        line(key + "PalWidth", row.PalWidth);
        line(key + "PalHeight", row.PalHeight);
        line(key + "ImageSize", row.ImageSize);
    }
    for (size_t i = 0; i < p.PresetQuals.size(); ++i)
        printRecord("PresetQuals[" + std::to_string(i) + "].", p.PresetQuals[i], profilefields::presetFields());
}

int usage()
{
    std::cerr << "usage: presettool dump-catalogue FILE [INDEX]\n"
                 "       presettool dump-user FILE\n"
                 "       presettool codec-defaults h264|wmv\n";
    return 2;
}

bool readIndex(const char* text, int& index)
{
    auto value = numbertext::parseInteger(text);
    // Rejects text that does not parse, negative values and values above INT32_MAX, so the cast
    // below cannot overflow; "-1" leads to usage().
    if (!value || *value < 0 || *value > INT32_MAX) return false;
    index = static_cast<int>(*value);
    return true;
}

int dumpCatalogue(const char* file, const char* indexText)
{
    int first = 0, count = 0;
    // With an index, exactly that one profile is loaded. Without one, every profile from 0 to the
    // catalogue count is loaded, each under a "[preset i]" heading.
    if (indexText) {
        if (!readIndex(indexText, first)) return usage();
        count = 1;
    } else {
        count = CVideoSettings::CountCatalogueProfiles(file);
        line("count", count);
    }
    int failures = 0;
    for (int i = first; i < first + count; ++i) {
        if (!indexText) std::cout << "[preset " << i << "]\n";
        CVideoSettings profile;
        std::string error;
        if (profile.LoadPresetFromFile(file, i, &error)) {
            printProfile(profile);
        } else {
            std::cerr << "presettool: " << error << '\n';
            ++failures;
        }
    }
    // Returns 1 if any load failed, and also when nothing was attempted: a catalogue counted as
    // empty gives count 0 and exits 1.
    return failures == 0 && count > 0 ? 0 : 1;
}

int dumpUser(const char* file)
{
    CVideoSettings profile;
    std::string error;
    if (!profile.LoadUserPreset(file, &error)) {
        std::cerr << "presettool: " << error << '\n';
        return 1;
    }
    printProfile(profile);
    return 0;
}

// Each record starts from its Init*Defaults function, so the output shows only the built-in
// defaults; an unknown codec name falls through to usage().
int codecDefaults(const std::string& codec)
{
    if (codec == "h264") {
        tH264Settings record;
        InitH264Defaults(record);
        printRecord("H264.", record, profilefields::h264Fields());
    } else if (codec == "wmv") {
        tWMVSettings record;
        InitWMVDefaults(record);
        printRecord("WMV.", record, profilefields::wmvFields());
    } else {
        return usage();
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 3) return usage();
    std::string command = argv[1];
    // Takes three or four arguments; argv[3], when given, is the single profile index.
    if (command == "dump-catalogue" && argc <= 4) return dumpCatalogue(argv[2], argc == 4 ? argv[3] : nullptr);
    if (command == "dump-user" && argc == 3) return dumpUser(argv[2]);
    if (command == "codec-defaults" && argc == 3) return codecDefaults(argv[2]);
    return usage();
}
