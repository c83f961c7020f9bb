#pragma once

#include "platform/skin/TspDataSkinCustomControl.h"

// Skin type "videodevice": the picture of a video device with its screen.
class TNCTDeviceSkinData : public qorvel::skin::TspDataSkinCustomControl {
public:
    explicit TNCTDeviceSkinData(std::string name);

    void LoadFromFile(const qorvel::skin::IniText& file) override;
    void SaveToFile(qorvel::skin::IniText& file) const override;

    qorvel::skin::Rect DeviceRect;
    qorvel::skin::Rect ScreenRect;
    int32_t AspectX = 0;
    int32_t AspectY = 0;
    qorvel::skin::SkinColor TransparentColor = 0;
};
