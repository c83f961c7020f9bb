#pragma once

#include "platform/skin/TspDataSkinCustomControl.h"

// Skin type "scaleslider": a slider over a scale with a selected area, a cursor and markers.
class TQorvelScaleSliderSkinData : public qorvel::skin::TspDataSkinCustomControl {
public:
    explicit TQorvelScaleSliderSkinData(std::string name);

    void LoadFromFile(const qorvel::skin::IniText& file) override;
    void SaveToFile(qorvel::skin::IniText& file) const override;

    qorvel::skin::Rect SelectAreaRect;
    qorvel::skin::Rect ClSARect;
    qorvel::skin::Point LTSAPoint;
    qorvel::skin::Point RTSAPoint;
    qorvel::skin::Point LBSAPoint;
    qorvel::skin::Point RBSAPoint;
    qorvel::skin::Rect CursorRect;
    qorvel::skin::Rect MoveCursorRect;
    qorvel::skin::Rect MarkerRect;
    qorvel::skin::Rect ActivedMarkerRect;
    qorvel::skin::Rect FixedMarkerRect;
    qorvel::skin::SkinColor TransparentColor = 0;
};
