#pragma once

#include "platform/skin/TspDataSkinControl.h"

namespace qorvel::skin {

// A tree view: its frame picture and the font and background of its items.
class TspDataSkinTreeView : public TspDataSkinControl {
public:
    explicit TspDataSkinTreeView(std::string name);

    void LoadFromFile(const IniText& file) override;
    void SaveToFile(IniText& file) const override;

    std::string FontName = "Arial";
    FontStyles FontStyle = 0;
    int32_t FontHeight = 14;
    SkinColor FontColor = 0;
    SkinColor BGColor = 0xFFFFFF;
};

}  // namespace qorvel::skin
