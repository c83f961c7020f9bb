/*
 * Declares the traffgraphic skin record: public font, axis and grid fields whose initializers
 * match the key list's defaults, plus the two IniText overrides.
 */
#pragma once

#include "platform/skin/TspDataSkinCustomControl.h"

#include <string>

// Skin type "traffgraphic": a graph with axes and a grid.
class TNCTTraffGraphicSkinData : public qorvel::skin::TspDataSkinCustomControl {
public:
    // explicit blocks a std::string from converting into this record.
    explicit TNCTTraffGraphicSkinData(std::string name);

    void LoadFromFile(const qorvel::skin::IniText& file) override;
    void SaveToFile(qorvel::skin::IniText& file) const override;

    std::string FontName = "Arial";
    qorvel::skin::FontStyles FontStyle = 0;
    int32_t FontHeight = 14;
    qorvel::skin::SkinColor FontColor = 0;
    qorvel::skin::SkinColor AxisColor = 0x008000;
    int32_t AxisWidth = 1;
    qorvel::skin::SkinColor GridColor = 0x808080;
    int32_t GridWidth = 1;
};
