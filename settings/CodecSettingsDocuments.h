#pragma once

#include "settings/ProfileRecords.h"

#include <string_view>

// The built-in codec-settings documents give the H.264 and WMV records of every new profile
// their values. A document is a root element with the attribute name="H264" or name="WMV" and
// one child element per setting.

extern const std::string_view H264CodecSettingsTemplate;
extern const std::string_view WMVCodecSettingsTemplate;

// Fill the record from a document; an empty text stands for the built-in one. False, with the
// record unchanged, for a text that does not parse or names another codec. A missing or
// non-numeric key gives its reader default; 16-bit fields keep the low 16 bits.
bool ReadH264Settings(tH264Settings& record, std::string_view text = {});
bool ReadWMVSettings(tWMVSettings& record, std::string_view text = {});

// The name test of the readers: the root's name attribute, compared without letter case. The
// root's own tag is not looked at.
bool IsH264SettingsXml(std::string_view text);
bool IsWMVSettingsXml(std::string_view text);

void InitH264Defaults(tH264Settings& record);
void InitWMVDefaults(tWMVSettings& record);
