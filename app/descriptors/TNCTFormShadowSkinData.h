#pragma once

#include "platform/skin/TspDataSkinCustomControl.h"

// Skin type "formshadow": the look of a form's drop shadow: the base's skin rectangle is the
// shadow picture, its left-top and right-bottom points the corners; these keys add a second
// picture and the spacings.
class TNCTFormShadowSkinData : public qorvel::skin::TspDataSkinCustomControl {
public:
    explicit TNCTFormShadowSkinData(std::string name);

    void LoadFromFile(const qorvel::skin::IniText& file) override;
    void SaveToFile(qorvel::skin::IniText& file) const override;

    int32_t FormImageIndex = -1;
    int32_t LeftSpacing = 0;
    int32_t TopSpacing = 0;
    int32_t RightSpacing = 0;
    int32_t BottomSpacing = 0;
};
