#pragma once

#include "settings/ProfileFields.h"

#include <pugixml.hpp>

#include <cstdint>
#include <span>

class CVideoSettings;

// Reading the sections that the device catalogue and user presets share. Every function throws
// ProfileFileError for a value that does not convert.
namespace profilesections {

// Name, Description, CategoriesDescription, ImageIndex and Use of a Device element.
void readDevice(CVideoSettings& profile, pugi::xml_node device);
// Type, Frequency, Channels and Bitrate of an AudioSettings element.
void readAudio(CVideoSettings& profile, pugi::xml_node audio);
// The children of `parent` named by the fields that carry the `use` bit.
void readFields(CVideoSettings& profile, pugi::xml_node parent, std::span<const profilefields::Field> fields,
                uint8_t use);

}  // namespace profilesections
