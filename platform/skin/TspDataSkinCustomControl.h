#pragma once

#include "platform/skin/TspDataSkinControl.h"

namespace qorvel::skin {

// A look drawn from one part of a skin picture, stretched between its four corner points.
class TspDataSkinCustomControl : public TspDataSkinControl {
public:
    explicit TspDataSkinCustomControl(std::string name);

    void LoadFromFile(const IniText& file) override;
    void SaveToFile(IniText& file) const override;

    // Corner points of the stretchable middle, relative to `SkinRect`'s top-left corner.
    Point LTPoint;
    Point RTPoint;
    Point LBPoint;
    Point RBPoint;
    Rect ClRect;  // client area, relative to `SkinRect`
    bool StretchEffect = false;
    bool LeftStretch = false;
    bool TopStretch = false;
    bool RightStretch = false;
    bool BottomStretch = false;
    int32_t StretchType = 0;
};

}  // namespace qorvel::skin
