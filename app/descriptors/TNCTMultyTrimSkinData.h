/*
 * Declares the trim bar's skin data on top of the track-bar base. Each field carries the same name
 * as its key in the list in the .cpp. Every integer and colour field starts at 0. Adding a field
 * means adding a matching line to that list, or it is neither loaded nor saved.
 */
#pragma once

#include "platform/skin/TspDataSkinTrackBarControl.h"

// Skin type "multytrim": the look of the trim bar: the track and thumb come from the track-bar
// base; these keys add the selection, fade, boundary, zoom-area and marker pictures.
class TNCTMultyTrimSkinData : public qorvel::skin::TspDataSkinTrackBarControl {
public:
    explicit TNCTMultyTrimSkinData(std::string name);

    void LoadFromFile(const qorvel::skin::IniText& file) override;
    void SaveToFile(qorvel::skin::IniText& file) const override;

    qorvel::skin::Rect SmallButtonRect;
    qorvel::skin::Rect ActiveSmallButtonRect;
    // Each Y value here is a single integer key with 0 as its initial value.
    int32_t YForThumb = 0;
    qorvel::skin::Rect ResizeBorderRect;
    // The selection group is a picture, a Cl rectangle and four corner points, in the key list's
    // order.
    qorvel::skin::Rect SelectionRect;
    qorvel::skin::Rect ClSelRect;
    qorvel::skin::Point LTSelPoint;
    qorvel::skin::Point RTSelPoint;
    qorvel::skin::Point LBSelPoint;
    qorvel::skin::Point RBSelPoint;
    // The fade group has the same shape as the selection group.
    qorvel::skin::Rect FadeRect;
    qorvel::skin::Rect ClFadeRect;
    qorvel::skin::Point LTFadePoint;
    qorvel::skin::Point RTFadePoint;
    qorvel::skin::Point LBFadePoint;
    qorvel::skin::Point RBFadePoint;
    qorvel::skin::Rect LeftBoundaryRect;
    qorvel::skin::Rect RightBoundaryRect;
    qorvel::skin::Rect ZoomRectLeft;
    qorvel::skin::Rect ZoomRectRight;
    qorvel::skin::Rect ZoomMoveRect;
    int32_t YForChangeZoomArea = 0;
    // The zoom-move group again has a Cl rectangle and four corner points.
    qorvel::skin::Rect ClZMRect;
    qorvel::skin::Point LTZMPoint;
    qorvel::skin::Point RTZMPoint;
    qorvel::skin::Point LBZMPoint;
    qorvel::skin::Point RBZMPoint;
    qorvel::skin::Rect MarkerRect;
    qorvel::skin::Rect ActiveMarkerRect;
    qorvel::skin::Rect FixedMarkerRect;
    int32_t YForMarker = 0;
    // The colours start at 0, as the integers do.
    qorvel::skin::SkinColor TriangleColor = 0;
    qorvel::skin::SkinColor TriangleBorderColor = 0;
    qorvel::skin::SkinColor TransparentColor = 0;
    int32_t YBetweenScale = 0;
};
