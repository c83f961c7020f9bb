#pragma once

#include "platform/skin/TspDataSkinCustomControl.h"

#include <string>

// Skin type "diskinfo": a disk usage bar in used, free and remaining parts, each from a left, a
// middle and a right picture, with a legend.
class TNCTDiskInfoSkinData : public qorvel::skin::TspDataSkinCustomControl {
public:
    explicit TNCTDiskInfoSkinData(std::string name);

    void LoadFromFile(const qorvel::skin::IniText& file) override;
    void SaveToFile(qorvel::skin::IniText& file) const override;

    std::string FontName = "Arial";
    int32_t FontHeight = 12;
    qorvel::skin::FontStyles FontStyle = 0;
    qorvel::skin::SkinColor FontColor = 0;
    qorvel::skin::Rect UsedLRect;
    qorvel::skin::Rect UsedMRect;
    qorvel::skin::Rect UsedRRect;
    qorvel::skin::Rect FreeLRect;
    qorvel::skin::Rect FreeMRect;
    qorvel::skin::Rect FreeRRect;
    qorvel::skin::Rect RemainingLRect;
    qorvel::skin::Rect RemainingMRect;
    qorvel::skin::Rect RemainingRRect;
    qorvel::skin::Rect LegendUsedRect;
    qorvel::skin::Rect LegendFreeRect;
    qorvel::skin::Rect LegendRemainingRect;
};
