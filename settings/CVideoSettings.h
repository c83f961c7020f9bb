#pragma once

#include "settings/ProfileRecords.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

// One conversion profile: a device of the built-in catalogue (then with a resolution table of
// three quality levels each), a user preset, the custom settings being edited, a codec dialog's
// private copy, or the temporary profile a conversion job is built from.
//
// Profiles are copied only with Assign and CopyAll, which copy some fields and keep others;
// a C++ copy would blur that, so there is none.
class CVideoSettings {
public:
    CVideoSettings();
    CVideoSettings(const CVideoSettings&) = delete;
    CVideoSettings& operator=(const CVideoSettings&) = delete;

    // Copies the settings of `source`. The current quality level comes from the source's table
    // at ResolutionIndex x 3 + Quality when `fromTable` is true and that entry exists, otherwise
    // from source.Preset; Preset.VBitrate is never copied. Keeps this profile's table,
    // Categories, ResolutionIndex, PresetCount, CustomBitrate, ProcessorCount and Use, and the
    // record fields H264.NumPass, H264.LevelIDC, H264.VideoMaxBitrate and Xvid.QuantizationType.
    void Assign(const CVideoSettings& source, bool fromTable);
    // Assign's copy plus the source's resolution table (VBitrate included) and categories.
    // Without a table in the source, the current level is copied from source.Preset instead.
    void CopyAll(const CVideoSettings& source);

    // Reads profile number `index` (from 0) of a device catalogue file into this fresh profile
    // and sets PresetCount. False when the file cannot be read, has no such profile, or a value
    // of the profile does not convert to its field (`error` then names the element).
    bool LoadPresetFromFile(const std::filesystem::path& fileName, int index, std::string* error = nullptr);
    // The number of profiles in a catalogue file; 0 when it cannot be read.
    static int CountCatalogueProfiles(const std::filesystem::path& fileName);

    // Gives the profile a new Uid and writes it as a user preset, replacing `fileName`
    // atomically: on failure the previous file, if any, is left as it was.
    bool SavePreset(const std::filesystem::path& fileName, std::string* error = nullptr);
    // Fills this fresh profile from a user preset file. False for a file that cannot be read,
    // lacks a required section, or holds a value that does not convert.
    bool LoadUserPreset(const std::filesystem::path& fileName, std::string* error = nullptr);

    // Splits "width*height" (decimal, all digits). False for any other text.
    static bool ParseResolution(std::string_view text, int32_t& width, int32_t& height);

    int32_t ResolutionCount() const { return static_cast<int32_t>(Resolutions.size()); }
    // Quality level q of resolution r of the table, or null when there is no such entry.
    const tPreset* QualityLevel(int32_t r, int32_t q) const;

    // Resolution table of a catalogue profile: Resolutions[r], and PresetQuals[r * 3 + q] for
    // quality level q of resolution r. Both empty in every other profile.
    std::vector<tResolution> Resolutions;
    std::vector<tPreset> PresetQuals;
    int32_t ResolutionIndex = 0;  // the row the wizard chose for the current source

    std::vector<std::string> Categories;  // device-tree categories as decimal texts, "1" .. "30"
    int32_t PresetCount = 0;              // preset elements seen by the last LoadPresetFromFile
    std::string Name;
    int32_t ImageIndex = -1;  // picture in the device tree; user presets carry 5
    tPreset Preset;           // the current quality level
    std::string Description;
    std::string CategoriesDescription;
    int32_t VideoBitrate = 900;  // kbit/s
    std::string FrameSize = "352*288";
    double FrameRate = 23.976;
    int32_t AudioType = 1;  // 1 MP3, 2 AAC, 3 AMR-NB, 4 WMA, 5 WMA Pro
    int32_t Frequency = 44100;
    int32_t Channels = 2;
    double AudioBitrate = 128.0;  // kbit/s
    bool CustomBitrate = true;
    int32_t FilesCount = 1;
    int64_t FileSize = 0;  // megabytes of 1,048,576 bytes per output file
    int32_t CodecNum = 0;  // container: 1 AVI, 2 3GP, 3 3G2, 4 MP4, 5 MP4 (PSP), 6 MP4 (iPod), 7 MOV, 8 WMV
    int32_t Quality = -1;  // 0, 1 or 2; -1 for none
    uint8_t Device = 255;  // profile id; 255 for none
    int64_t Uid = 0;       // identity of a user preset
    int16_t ProcessorCount = 1;
    int16_t DriveType = 1;
    bool Use = true;

    tH264Settings H264;
    tXvidSettings Xvid;
    tWMVSettings WMV;
};
