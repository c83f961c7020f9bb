/*
 * Declares the exttreeview record on top of TspDataSkinTreeView. It adds header and scroll names,
 * line and font colours, and the expand and check box rects as public fields.
 */
#pragma once

#include "platform/skin/TspDataSkinTreeView.h"

#include <string>

// Skin type "exttreeview": a tree view with expand buttons and check boxes.
class TNCTTreeViewSkinData : public qorvel::skin::TspDataSkinTreeView {
public:
    // explicit stops implicit conversion from std::string; the name is moved into
    // TspDataSkinTreeView.
    explicit TNCTTreeViewSkinData(std::string name);

    void LoadFromFile(const qorvel::skin::IniText& file) override;
    void SaveToFile(qorvel::skin::IniText& file) const override;

    std::string SkinHeaderName = "resizebutton";
    std::string SkinVScrollName = "vscrollbar";
    std::string SkinHScrollName = "hscrollbar";
    qorvel::skin::SkinColor LineColor = 0x808080;
    // Initialized by a call, so this field's starting value comes from qorvel::skin::systemColor
    // at construction.
    qorvel::skin::SkinColor ActiveLineColor = qorvel::skin::systemColor(19);
    qorvel::skin::SkinColor GridColor = 0;
    qorvel::skin::SkinColor LevelDrawColor = 0;
    qorvel::skin::SkinColor Transparent = 0xFF00FF;
    qorvel::skin::SkinColor FontActiveColor = 0xFF0000;
    qorvel::skin::SkinColor FontSelectedColor = 0;
    // Rect fields take the default of qorvel::skin::Rect.
    qorvel::skin::Rect Expand;
    qorvel::skin::Rect NotExpand;
    qorvel::skin::Rect SelectExpand;
    qorvel::skin::Rect SelectNotExpand;
    qorvel::skin::Rect NotChecked;
    qorvel::skin::Rect AllChecked;
    qorvel::skin::Rect Checked;
    qorvel::skin::Rect ClickNotChecked;
    qorvel::skin::Rect ClickAllChecked;
    qorvel::skin::Rect ClickChecked;
    qorvel::skin::Rect ActiveNotChecked;
    qorvel::skin::Rect ActiveAllChecked;
    qorvel::skin::Rect ActiveChecked;
};
