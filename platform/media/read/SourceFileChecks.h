#pragma once

#include <string>

// Checks of a source file's own bytes that the demuxers do not make.
namespace qorvel::media {

// An ASF file (WMV, WMA, DVR-MS) with a simple index or an index object that holds entries:
// only then can it be positioned by time without reading it through.
bool asfHasIndex(const std::string& path);

// An MPEG program stream cut into DVD sectors (a VOB or VRO file) whose packs are marked as
// scrambled: a file copied off a protected disc without its keys, which decodes to garbage.
bool isScrambledDvdStream(const std::string& path);

}  // namespace qorvel::media
