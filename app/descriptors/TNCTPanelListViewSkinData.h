/*
 * Declares the panel list view's skin data: three name strings, a font and four colours. Each has
 * an initial value, and the key list in the .cpp gives the same value again as its default where
 * one is listed.
 */
#pragma once

#include "platform/skin/TspDataSkinCustomControl.h"

#include <string>

// Skin type "panellistview": a list view drawn on a panel.
class TNCTPanelListViewSkinData : public qorvel::skin::TspDataSkinCustomControl {
public:
    explicit TNCTPanelListViewSkinData(std::string name);

    void LoadFromFile(const qorvel::skin::IniText& file) override;
    void SaveToFile(qorvel::skin::IniText& file) const override;

    // Changing one of these initial values needs the same change to that key's default in the
    // list.
    std::string SkinHeaderName = "resizebutton";
    std::string SkinCheckBoxName = "checkbox";
    std::string SkinVScrollName = "vscrollbar";
    std::string FontName = "Arial";
    int32_t FontHeight = 12;
    qorvel::skin::FontStyles FontStyle = 0;
    qorvel::skin::SkinColor FontColor = 0;
    qorvel::skin::SkinColor ItemColor = 0xFFFFFF;
    qorvel::skin::SkinColor ItemSecondColor = 0x808080;
    qorvel::skin::SkinColor GridColor = 0;
};
