#pragma once

#include "platform/skin/SkinControlCodec.h"

#include <string>
#include <string_view>
#include <vector>

namespace qorvel::skin {
class TspDataSkinControl;
}

// The reader and writer of a skin's control list, the section SKINCONTROLS: "count" entries
// "0", "1", ... each "<control name>:<type name>". Besides the skinning layer's 33 types (kept
// as read) it knows the program's own 21 descriptor classes.
class SkinControls : public qorvel::skin::SkinControlCodec {
public:
    // The one instance the program's skins use.
    static const SkinControls& Instance();

    void ReadCtrls(qorvel::skin::TspSkinData& skin, const qorvel::skin::IniText& file) const override;
    void WriteCtrls(const qorvel::skin::TspSkinData& skin, qorvel::skin::IniText& file) const override;

    // A new descriptor of the type `typeName` (case-sensitive), null for a name it does not know.
    static std::unique_ptr<qorvel::skin::TspDataSkinControl> CreateCtrl(std::string_view typeName, std::string name);
    // The type name a descriptor is written with: the first class test it passes, derived
    // classes before their bases; empty when it passes none.
    static std::string TypeNameOf(const qorvel::skin::TspDataSkinControl& ctrl);

    static const std::vector<std::string_view>& OwnTypeNames();       // the program's 21
    static const std::vector<std::string_view>& PlatformTypeNames();  // the skinning layer's 33
};
