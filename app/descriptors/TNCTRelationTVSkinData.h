/*
 * Declares the frame's skin data: four sides with six fields each, then the foot rectangle and a
 * colour that starts at 0. They follow the same order as the key list in the .cpp.
 */
#pragma once

#include "platform/skin/TspDataSkinCustomControl.h"

// Skin type "relationTV": a frame of four sides and a foot.
class TNCTRelationTVSkinData : public qorvel::skin::TspDataSkinCustomControl {
public:
    explicit TNCTRelationTVSkinData(std::string name);

    void LoadFromFile(const qorvel::skin::IniText& file) override;
    void SaveToFile(qorvel::skin::IniText& file) const override;

    // The left side comes first; every side repeats this shape, so a new side field needs its own
    // key in the list under the same name.
    qorvel::skin::Rect LeftRect;
    qorvel::skin::Rect LeftClRect;
    qorvel::skin::Point LTLPoint;
    qorvel::skin::Point RTLPoint;
    qorvel::skin::Point LBLPoint;
    qorvel::skin::Point RBLPoint;
    qorvel::skin::Rect TopRect;
    qorvel::skin::Rect TopClRect;
    qorvel::skin::Point LTTPoint;
    qorvel::skin::Point RTTPoint;
    qorvel::skin::Point LBTPoint;
    qorvel::skin::Point RBTPoint;
    qorvel::skin::Rect RightRect;
    qorvel::skin::Rect RightClRect;
    qorvel::skin::Point LTRPoint;
    qorvel::skin::Point RTRPoint;
    qorvel::skin::Point LBRPoint;
    qorvel::skin::Point RBRPoint;
    qorvel::skin::Rect BottomRect;
    qorvel::skin::Rect BottomClRect;
    qorvel::skin::Point LTBPoint;
    qorvel::skin::Point RTBPoint;
    qorvel::skin::Point LBBPoint;
    qorvel::skin::Point RBBPoint;
    // The foot is a single rectangle, with no corner points.
    qorvel::skin::Rect FootRect;
    qorvel::skin::SkinColor TransparentColor = 0;
};
