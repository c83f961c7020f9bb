#pragma once

#include "platform/skin/TspDataSkinCustomControl.h"

// Skin type "diskinfoview": the pictures for free and used space.
class TNCTDiskInfoViewSkinData : public qorvel::skin::TspDataSkinCustomControl {
public:
    explicit TNCTDiskInfoViewSkinData(std::string name);

    void LoadFromFile(const qorvel::skin::IniText& file) override;
    void SaveToFile(qorvel::skin::IniText& file) const override;

    qorvel::skin::Rect FreeRect;
    qorvel::skin::Rect UsedRect;
};
