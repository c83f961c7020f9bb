#pragma once

#include "platform/skin/TspDataSkinCustomControl.h"

// Skin type "qorvelslider": a slider whose track is drawn from a left and a right frame picture.
class TQorvelSliderSkinData : public qorvel::skin::TspDataSkinCustomControl {
public:
    explicit TQorvelSliderSkinData(std::string name);

    void LoadFromFile(const qorvel::skin::IniText& file) override;
    void SaveToFile(qorvel::skin::IniText& file) const override;

    int32_t MaskButtonPicture = -1;
    qorvel::skin::Rect LeftTrackFrame;
    qorvel::skin::Rect RightTrackFrame;
    qorvel::skin::Rect ButtonRect;
    qorvel::skin::Rect DisabledLeftTrackFrame;
    qorvel::skin::Rect DisabledRightTrackFrame;
    qorvel::skin::Rect DisabledButtonRect;
    int32_t FrameSize = 0;
    int32_t OrientationType = -1;
};
