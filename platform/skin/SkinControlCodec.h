#pragma once

#include "platform/skin/IniText.h"

namespace qorvel::skin {

class TspSkinData;

// Reads and writes a skin's control list (its SKINCONTROLS section and the descriptors' own
// sections). The program supplies it, because the list holds the program's own descriptor
// types besides the skinning layer's.
class SkinControlCodec {
public:
    virtual ~SkinControlCodec() = default;
    // Appends one descriptor per known entry to the skin's (already emptied) control list.
    virtual void ReadCtrls(TspSkinData& skin, const IniText& file) const = 0;
    virtual void WriteCtrls(const TspSkinData& skin, IniText& file) const = 0;
};

}  // namespace qorvel::skin
