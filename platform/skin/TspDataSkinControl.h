#pragma once

#include "platform/skin/IniText.h"
#include "platform/skin/SkinValues.h"

#include <string>

namespace qorvel::skin {

// A skin-data descriptor: the settings of one named look, kept in the skin's section that is
// named after the control. Every descriptor class reads and writes its base's keys first.
class TspDataSkinControl {
public:
    explicit TspDataSkinControl(std::string name);
    virtual ~TspDataSkinControl();

    // Reads the section `IDName`; a missing key gives its default.
    virtual void LoadFromFile(const IniText& file);
    // Erases the section `IDName` and writes this descriptor's keys into it.
    virtual void SaveToFile(IniText& file) const;

    std::string IDName;
    int32_t PictureIndex = -1;  // the skin picture the rectangles refer to; -1 for none
    int32_t MaskPictureIndex = -1;
    int32_t CursorIndex = -1;
    Rect SkinRect;  // in picture coordinates
};

}  // namespace qorvel::skin
