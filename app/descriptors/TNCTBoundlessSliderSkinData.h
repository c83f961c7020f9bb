#pragma once

#include "platform/skin/TspDataSkinCustomControl.h"

// Skin type "boundlessslider": the look of the boundless slider: its thumb picture and the area
// the thumbs run in.
class TNCTBoundlessSliderSkinData : public qorvel::skin::TspDataSkinCustomControl {
public:
    explicit TNCTBoundlessSliderSkinData(std::string name);

    void LoadFromFile(const qorvel::skin::IniText& file) override;
    void SaveToFile(qorvel::skin::IniText& file) const override;

    qorvel::skin::Rect ThumbRect;
    qorvel::skin::Point ThumbLT;
    qorvel::skin::Point ThumbRB;
    qorvel::skin::Rect ProgressArea;
};
