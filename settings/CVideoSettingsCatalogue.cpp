// CVideoSettings: reading a profile of the device catalogue file.
#include "settings/CVideoSettings.h"

#include "settings/FileValue.h"
#include "settings/ProfileFields.h"
#include "settings/ProfileSections.h"
#include "settings/SettingsNames.h"

#include <pugixml.hpp>

namespace {

// The category bit set holds categories 1 to 30 (bits 0 to 29). Higher bits lie outside it
// and are ignored; a negative value lists nothing.
constexpr int kMaxCategories = 30;

// Turns the Device/Categories bit set into category numbers as text, lowest first; e.g. a value of
// 5 (bits 0 and 2) appends "1" and "3". Entries are appended, so categories already in the profile
// stay.
void readCategories(CVideoSettings& profile, pugi::xml_node preset)
{
    pugi::xml_node device = preset.child(xmlname::Device);
    // A preset without a Device element counts as an empty set; a Categories text outside the
    // 32-bit range makes int32() throw ProfileFileError.
    int64_t bits = device ? FileValue::element(device, xmlname::Categories).int32() : 0;
    if (bits <= 0) return;
    for (int k = 1; k <= kMaxCategories; ++k)
        if (bits & (int64_t{1} << (k - 1))) profile.Categories.push_back(std::to_string(k));
}

// Reads one Codec element with the field table its CodecType picks; a type that matches no branch
// leaves the span empty. It is called once per Codec child, so a later element overwrites the
// members an earlier one set.
void readCodec(CVideoSettings& profile, pugi::xml_node codec)
{
    int32_t codecType = FileValue::element(codec, xmlname::CodecType).int32();
    std::span<const profilefields::Field> fields;
    if (codecType == 8) fields = profilefields::h264Fields();
    else if (codecType == 1 || codecType == 262) fields = profilefields::xvidFields();
    else if (codecType == 255) fields = profilefields::wmvFields();
    // Only fields flagged InCatalogue are taken from the file.
    profilesections::readFields(profile, codec, fields, profilefields::InCatalogue);
    // Runs after readFields, so any DesiredQuant value the catalogue holds is replaced by 0.
    if (codecType == 8) profile.H264.DesiredQuant = 0;
}

// Parses one width*height attribute of a resolution row into the given pair. A missing attribute
// reads as the text "0" through FileValue::text, and any text ParseResolution rejects becomes a
// ProfileFileError naming the attribute.
void readFrameSize(pugi::xml_node resolution, const char* name, int32_t& width, int32_t& height)
{
    FileValue value = FileValue::attribute(resolution, name);
    std::string text = value.text();
    if (!CVideoSettings::ParseResolution(text, width, height))
        throw ProfileFileError(std::string("resolution@") + name + ": \"" + text + "\" is not a width*height");
}

// Builds one quality level from a presetqual element's attributes; members not assigned here keep
// the values of a freshly constructed tPreset.
tPreset readLevel(pugi::xml_node presetqual)
{
    tPreset level;
    auto attribute = [&](const char* name) { return FileValue::attribute(presetqual, name); };
    level.CodecType = attribute(xmlname::CodecType).int32();
    // A missing, zero or negative bitrate leaves the default in place.
    if (int32_t bitrate = attribute(xmlname::VBitrate).int32(); bitrate > 0) level.VBitrate = bitrate;
    level.Plugin = 1;
    // For this codec type only the level IDC is read; the motion and quantisation attributes below
    // are skipped and keep their defaults.
    if (level.CodecType == 8) {
        level.LevelIDC = attribute(xmlname::LevelIDC).int32();
        return level;
    }
    level.ChromaMotion = false;
    level.MotionSearchType = attribute(xmlname::MotionSearchType).int32();
    level.VHQMode = attribute(xmlname::VHQMode).int32();
    level.TrellisQuantisation = attribute(xmlname::TrellisQuantisation).flag();
    level.ChromaOptimizer = attribute(xmlname::ChromaOptimizer).flag();
    // The flag is stored as a number: true gives 1, false gives 0.
    level.QuantizationType = attribute(xmlname::QuantizationType).flag() ? 1 : 0;
    level.UseBVOP = attribute(xmlname::UseBVOP).flag();
    level.GlobalMotionCompensation = attribute(xmlname::GlobalMotionCompensation).flag();
    return level;
}

// Reads the resolution table: one tResolution per resolution element and exactly three levels per
// row, kept in one flat list. Row i's levels therefore sit at PresetQuals[3*i] to [3*i+2]; with
// two rows, PresetQuals holds six entries.
void readResolutionTable(CVideoSettings& profile, pugi::xml_node qualParams)
{
    // Both tables are built in locals and moved in only at the end, so a ProfileFileError thrown
    // partway through leaves the profile's previous tables untouched.
    std::vector<tResolution> rows;
    std::vector<tPreset> levels;
    for (pugi::xml_node resolution : qualParams.children(xmlname::resolution)) {
        tResolution& row = rows.emplace_back();
        readFrameSize(resolution, xmlname::ntsc, row.NtscWidth, row.NtscHeight);
        readFrameSize(resolution, xmlname::pal, row.PalWidth, row.PalHeight);
        row.ImageSize = FileValue::attribute(resolution, xmlname::imagesize).int32();
        // rows already holds the current row, so rows.size() - 1 in the error below is its
        // zero-based index.
        int found = 0;
        for (pugi::xml_node presetqual : resolution.children(xmlname::presetqual)) {
            // presetqual elements past the third are ignored.
            if (found == 3) break;
            levels.push_back(readLevel(presetqual));
            ++found;
        }
        // Every row needs its three levels; a short row would leave the table ragged.
        if (found < 3)
            throw ProfileFileError("resolution " + std::to_string(rows.size() - 1) + ": " + std::to_string(found) +
                                   " presetqual elements, 3 expected");
    }
    // A QualParams element with no resolution children empties both tables.
    profile.Resolutions = std::move(rows);
    profile.PresetQuals = std::move(levels);
}

// Fills the profile in place from one preset element, section by section. A missing Device,
// AudioSettings or CodecSettings section is skipped, and the members it would set are kept.
// Without VideoSettings the function returns before any video-level member is touched.
void parsePresetNode(CVideoSettings& profile, pugi::xml_node preset)
{
    readCategories(profile, preset);

    if (pugi::xml_node device = preset.child(xmlname::Device)) profilesections::readDevice(profile, device);

    if (pugi::xml_node audio = preset.child(xmlname::AudioSettings)) {
        profilesections::readAudio(profile, audio);
        // A missing CustomBitrate element reads as false.
        profile.CustomBitrate = FileValue::element(audio, xmlname::CustomBitrate).flag();
    }

    pugi::xml_node video = preset.child(xmlname::VideoSettings);
    if (!video) return;
    if (pugi::xml_node codecSettings = video.child(xmlname::CodecSettings)) {
        for (pugi::xml_node codec : codecSettings.children(xmlname::Codec)) readCodec(profile, codec);
        if (pugi::xml_node qualParams = codecSettings.child(xmlname::QualParams))
            readResolutionTable(profile, qualParams);
    }

    // These elements are read whether or not they exist: absent ones give 0 or 0.0, and malformed
    // ones throw.
    profile.CodecNum = FileValue::element(video, xmlname::CodecNum).int32();
    profile.FilesCount = FileValue::element(video, xmlname::FilesCount).int32();
    profile.FileSize = FileValue::element(video, xmlname::FileSize).int32();
    profile.FrameRate = FileValue::element(video, xmlname::FrameRate).real();
    profile.Quality = FileValue::element(video, xmlname::Quality).int32();
    profile.DriveType = FileValue::element(video, xmlname::DriveType).int16();
    FileValue device = FileValue::element(video, xmlname::Device);
    // Only the low byte of the number is kept, so 300 becomes 44; an empty value stores 255.
    profile.Device = device.empty() ? 255 : static_cast<uint8_t>(device.int32() & 0xFF);
}

// The loader and the counter both look for presets as the document's top element.
pugi::xml_node presetsOf(const pugi::xml_document& document) { return document.child(xmlname::presets); }

}  // namespace

// Loads the preset at zero-based position index among the preset children into this object. On
// failure it returns false and, when error is given, a message naming the file, and for content
// errors also the preset. Members filled before a content error keep their new values.
bool CVideoSettings::LoadPresetFromFile(const std::filesystem::path& fileName, int index, std::string* error)
{
    auto fail = [&](std::string message) {
        if (error) *error = std::move(message);
        return false;
    };
    pugi::xml_document document;
    pugi::xml_parse_result parsed = document.load_file(fileName.c_str());
    if (!parsed) return fail(fileName.string() + ": " + parsed.description());
    pugi::xml_node presets = presetsOf(document);
    if (!presets) return fail(fileName.string() + ": no presets element");

    // Every preset is counted, not just those up to index, so count ends as the file's total. E.g.
    // with three presets and index 1, count ends at 3 and wanted is the second preset.
    pugi::xml_node wanted;
    int count = 0;
    for (pugi::xml_node preset : presets.children(xmlname::preset))
        if (count++ == index) wanted = preset;
    if (count == 0) return fail(fileName.string() + ": no preset elements");
    // PresetCount is updated even when index then turns out to be out of range, including a
    // negative index, which never matches.
    PresetCount = count;
    if (!wanted) return fail(fileName.string() + ": no preset " + std::to_string(index));

    // A ProfileFileError from any reader below becomes the false return here; other exceptions
    // pass through.
    try {
        parsePresetNode(*this, wanted);
    } catch (const ProfileFileError& e) {
        return fail(fileName.string() + ": preset " + std::to_string(index) + ": " + e.what());
    }
    return true;
}

// Counts the preset children of the presets element. An unreadable file, or one without a presets
// element, gives 0, since a null pugixml node has an empty child range.
int CVideoSettings::CountCatalogueProfiles(const std::filesystem::path& fileName)
{
    pugi::xml_document document;
    if (!document.load_file(fileName.c_str())) return 0;
    auto children = presetsOf(document).children(xmlname::preset);
    return static_cast<int>(std::distance(children.begin(), children.end()));
}
