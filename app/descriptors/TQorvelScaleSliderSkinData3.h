/*
 * Declares the scale slider skin's descriptor: the base custom-control data plus rectangles,
 * points and vertical offsets for its selected areas, cursors and markers. LoadFromFile and
 * SaveToFile override the base's IniText methods. The normal, big and critical areas each carry
 * the same group of fields: an area rectangle, a second rectangle and four points.
 */
#pragma once

#include "platform/skin/TspDataSkinCustomControl.h"

// Skin type "scaleslider3": a scale slider with a normal, a big and a critical selected area and
// small cursors.
class TQorvelScaleSliderSkinData3 : public qorvel::skin::TspDataSkinCustomControl {
public:
    explicit TQorvelScaleSliderSkinData3(std::string name);

    void LoadFromFile(const qorvel::skin::IniText& file) override;
    void SaveToFile(qorvel::skin::IniText& file) const override;

    qorvel::skin::Rect SelectAreaRect;
    qorvel::skin::Rect ClSARect;
    qorvel::skin::Point LTSAPoint;
    qorvel::skin::Point RTSAPoint;
    qorvel::skin::Point LBSAPoint;
    qorvel::skin::Point RBSAPoint;
    qorvel::skin::Rect CursorRect;
    qorvel::skin::Rect SmallCursorRect;
    // Starts at 0, as do YForMoveCursor, YForMarker and TransparentColor; the Rect and Point
    // fields take their types' own defaults.
    int32_t YForSmallCursor = 0;
    qorvel::skin::Rect BigSelectAreaRect;
    qorvel::skin::Rect ClBSRect;
    qorvel::skin::Point LTBSPoint;
    qorvel::skin::Point RTBSPoint;
    qorvel::skin::Point LBBSPoint;
    qorvel::skin::Point RBBSPoint;
    qorvel::skin::Rect CriticalSelectAreaRect;
    qorvel::skin::Rect ClCSRect;
    qorvel::skin::Point LTCSPoint;
    qorvel::skin::Point RTCSPoint;
    qorvel::skin::Point LBCSPoint;
    qorvel::skin::Point RBCSPoint;
    qorvel::skin::Rect CriticalLabelRect;
    qorvel::skin::Rect MoveCursorRect;
    qorvel::skin::Rect SmallMoveCursorRect;
    int32_t YForMoveCursor = 0;
    qorvel::skin::Rect MarkerRect;
    qorvel::skin::Rect ActivedMarkerRect;
    qorvel::skin::Rect FixedMarkerRect;
    int32_t YForMarker = 0;
    qorvel::skin::SkinColor TransparentColor = 0;
};
