/*
 * Copies conversion profiles one group of fields at a time. Helpers copy the identity, the codec
 * records, the current quality level and the output settings, and each leaves named fields of the
 * destination alone. Assign and CopyAll combine the helpers in the same order. QualityLevel
 * indexes the resolution table at three levels per row.
 */
#include "settings/CVideoSettings.h"

#include "settings/CodecSettingsDocuments.h"
#include "settings/FileValue.h"

namespace {

// Everything of a quality level except VBitrate, which stays with the destination.
void copyLevel(tPreset& to, const tPreset& from)
{
    int32_t keptBitrate = to.VBitrate;
    to = from;
    to.VBitrate = keptBitrate;
}

void copyCodecRecords(CVideoSettings& to, const CVideoSettings& from)
{
    tH264Settings h264 = from.H264;
    // The destination's NumPass, LevelIDC and VideoMaxBitrate survive, and everything else in the
    // H.264 record comes from the source.
    h264.NumPass = to.H264.NumPass;
    h264.LevelIDC = to.H264.LevelIDC;
    h264.VideoMaxBitrate = to.H264.VideoMaxBitrate;
    to.H264 = h264;

    tXvidSettings xvid = from.Xvid;
    xvid.QuantizationType = to.Xvid.QuantizationType;
    to.Xvid = xvid;

    to.WMV = from.WMV;
}

void copyIdentity(CVideoSettings& to, const CVideoSettings& from)
{
    to.Name = from.Name;
    to.Description = from.Description;
    to.CategoriesDescription = from.CategoriesDescription;
    to.ImageIndex = from.ImageIndex;
    to.Uid = from.Uid;
    to.Device = from.Device;
    to.DriveType = from.DriveType;
}

void copyOutput(CVideoSettings& to, const CVideoSettings& from)
{
    to.VideoBitrate = from.VideoBitrate;
    to.FrameSize = from.FrameSize;
    to.FrameRate = from.FrameRate;
    to.AudioType = from.AudioType;
    to.Frequency = from.Frequency;
    to.Channels = from.Channels;
    to.AudioBitrate = from.AudioBitrate;
    to.FilesCount = from.FilesCount;
    to.FileSize = from.FileSize;
    to.CodecNum = from.CodecNum;
}

}  // namespace

CVideoSettings::CVideoSettings()
{
    InitH264Defaults(H264);
    InitXvidDefaults(Xvid);
    InitWMVDefaults(WMV);
}

const tPreset* CVideoSettings::QualityLevel(int32_t r, int32_t q) const
{
    if (r < 0 || r >= ResolutionCount() || q < 0 || q > 2) return nullptr;
    // Row r holds levels 0 to 2 starting at r * 3. For example, r = 2 and q = 1 give index 7, and
    // a table too short for that entry gives null instead of reading past its end.
    size_t index = static_cast<size_t>(r) * 3 + static_cast<size_t>(q);
    return index < PresetQuals.size() ? &PresetQuals[index] : nullptr;
}

void CVideoSettings::Assign(const CVideoSettings& source, bool fromTable)
{
    if (&source == this) return;
    copyIdentity(*this, source);
    copyCodecRecords(*this, source);
    Quality = source.Quality;
    // A row or level outside the source's table falls back to its current level rather than
    // reading past the table.
    const tPreset* level = fromTable ? source.QualityLevel(source.ResolutionIndex, source.Quality) : nullptr;
    copyLevel(Preset, level ? *level : source.Preset);
    copyOutput(*this, source);
}

void CVideoSettings::CopyAll(const CVideoSettings& source)
{
    if (&source == this) return;
    copyIdentity(*this, source);
    copyCodecRecords(*this, source);
    Quality = source.Quality;
    Resolutions = source.Resolutions;
    PresetQuals = source.PresetQuals;
    // Resizing to three levels per row keeps QualityLevel's index inside the table, padding it
    // with default levels or dropping extras.
    PresetQuals.resize(Resolutions.size() * 3);
    // When the source has a table, Preset stays as it was; only a source without a table hands
    // over its Preset, minus VBitrate.
    if (Resolutions.empty()) copyLevel(Preset, source.Preset);
    copyOutput(*this, source);
    Categories = source.Categories;
}

bool CVideoSettings::ParseResolution(std::string_view text, int32_t& width, int32_t& height)
{
    auto star = text.find('*');
    if (star == std::string_view::npos) return false;
    auto w = numbertext::parseInteger(text.substr(0, star));
    auto h = numbertext::parseInteger(text.substr(star + 1));
    // Negative numbers and numbers above INT32_MAX fail, and width and height are set only after
    // every check passes, so a failed call leaves them untouched. For example, "640*480" gives 640
    // and 480.
    if (!w || !h || *w < 0 || *h < 0 || *w > INT32_MAX || *h > INT32_MAX) return false;
    width = static_cast<int32_t>(*w);
    height = static_cast<int32_t>(*h);
    return true;
}
