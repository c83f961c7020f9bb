/*
 * Reads the Device and Audio sections and the table-driven codec fields of a profile file into a
 * CVideoSettings, element by element through FileValue. Each value is assigned as soon as it
 * converts. A ProfileFileError thrown midway therefore leaves the earlier fields already
 * overwritten.
 */
#include "settings/ProfileSections.h"

#include "settings/CVideoSettings.h"
#include "settings/FileValue.h"
#include "settings/SettingsNames.h"

namespace profilesections {

void readDevice(CVideoSettings& profile, pugi::xml_node device)
{
    profile.Name = FileValue::element(device, xmlname::Name).text();
    profile.Description = FileValue::element(device, xmlname::Description).text();
    profile.CategoriesDescription = FileValue::element(device, xmlname::CategoriesDescription).text();
    profile.ImageIndex = FileValue::element(device, xmlname::ImageIndex).int32();
    profile.Use = FileValue::element(device, xmlname::Use).flag();
}

void readAudio(CVideoSettings& profile, pugi::xml_node audio)
{
    profile.AudioType = FileValue::element(audio, xmlname::Type).int32();
    profile.Frequency = FileValue::element(audio, xmlname::Frequency).int32();
    profile.Channels = FileValue::element(audio, xmlname::Channels).int32();
    profile.AudioBitrate = FileValue::element(audio, xmlname::Bitrate).real();
}

// Takes a row when its uses shares any bit with `use`. A missing element reads as 0 through
// FileValue, because documentDefault is not consulted here. The kind picks the conversion range,
// and store then narrows the value to the record's width.
void readFields(CVideoSettings& profile, pugi::xml_node parent, std::span<const profilefields::Field> fields,
                uint8_t use)
{
    using profilefields::Kind;
    for (const auto& field : fields) {
        if (!(field.uses & use)) continue;
        FileValue value = FileValue::element(parent, field.name);
        int64_t number = field.kind == Kind::Int32   ? value.int32()
                         : field.kind == Kind::Int16 ? value.int16()
                                                     : (value.flag() ? 1 : 0);
        profilefields::store(profilefields::refer(profile, field.member), number);
    }
}

}  // namespace profilesections
