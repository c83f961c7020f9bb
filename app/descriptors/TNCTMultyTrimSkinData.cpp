/*
 * Loads and saves the trim bar's skin section. The track-bar base, not the custom-control base,
 * reads or writes its own keys first. Then one list that the reader and the writer share handles
 * this type's thirty-five keys on the section IDName.
 */
#include "app/descriptors/TNCTMultyTrimSkinData.h"

#include "platform/skin/SkinSectionReader.h"
#include "platform/skin/SkinSectionWriter.h"

using namespace qorvel::skin;

namespace {

// The same list drives SaveToFile with a const Self, so every key keeps one name and one position
// in both directions.
template <class Self, class Keys>
void keysOfTNCTMultyTrimSkinData(Self& d, const Keys& k)
{
    // The small button has a rectangle for its normal look and one for its active look.
    k.rect("SmallButtonRect", d.SmallButtonRect);
    k.rect("ActiveSmallButtonRect", d.ActiveSmallButtonRect);
    k.integer("YForThumb", d.YForThumb);
    k.rect("ResizeBorderRect", d.ResizeBorderRect);
    // Selection, fade and zoom-move share one shape: a picture rectangle, a Cl rectangle and four
    // points named by corner (LT, RT, LB, RB).
    k.rect("SelectionRect", d.SelectionRect);
    k.rect("ClSelRect", d.ClSelRect);
    k.point("LTSelPoint", d.LTSelPoint);
    k.point("RTSelPoint", d.RTSelPoint);
    k.point("LBSelPoint", d.LBSelPoint);
    k.point("RBSelPoint", d.RBSelPoint);
    k.rect("FadeRect", d.FadeRect);
    k.rect("ClFadeRect", d.ClFadeRect);
    k.point("LTFadePoint", d.LTFadePoint);
    k.point("RTFadePoint", d.RTFadePoint);
    k.point("LBFadePoint", d.LBFadePoint);
    k.point("RBFadePoint", d.RBFadePoint);
    // The left and right boundaries and the two zoom ends are plain rectangles; ZoomMoveRect and
    // its Y value come before the zoom-move group.
    k.rect("LeftBoundaryRect", d.LeftBoundaryRect);
    k.rect("RightBoundaryRect", d.RightBoundaryRect);
    k.rect("ZoomRectLeft", d.ZoomRectLeft);
    k.rect("ZoomRectRight", d.ZoomRectRight);
    k.rect("ZoomMoveRect", d.ZoomMoveRect);
    k.integer("YForChangeZoomArea", d.YForChangeZoomArea);
    k.rect("ClZMRect", d.ClZMRect);
    k.point("LTZMPoint", d.LTZMPoint);
    k.point("RTZMPoint", d.RTZMPoint);
    k.point("LBZMPoint", d.LBZMPoint);
    k.point("RBZMPoint", d.RBZMPoint);
    // The marker has three rectangles, for its plain, active and fixed looks, then one Y integer.
    k.rect("MarkerRect", d.MarkerRect);
    k.rect("ActiveMarkerRect", d.ActiveMarkerRect);
    k.rect("FixedMarkerRect", d.FixedMarkerRect);
    k.integer("YForMarker", d.YForMarker);
    // The three colours and the scale spacing close the list, so they are written last.
    k.color("TriangleColor", d.TriangleColor);
    k.color("TriangleBorderColor", d.TriangleBorderColor);
    k.color("TransparentColor", d.TransparentColor);
    k.integer("YBetweenScale", d.YBetweenScale);
}

}  // namespace

TNCTMultyTrimSkinData::TNCTMultyTrimSkinData(std::string name) : TspDataSkinTrackBarControl(std::move(name)) {}

void TNCTMultyTrimSkinData::LoadFromFile(const IniText& file)
{
    TspDataSkinTrackBarControl::LoadFromFile(file);
    keysOfTNCTMultyTrimSkinData(*this, SkinSectionReader(file, IDName));
}

void TNCTMultyTrimSkinData::SaveToFile(IniText& file) const
{
    TspDataSkinTrackBarControl::SaveToFile(file);
    keysOfTNCTMultyTrimSkinData(*this, SkinSectionWriter(file, IDName));
}
