/*
 * Loads and saves the TQorvelScaleSliderSkinData3 skin through one key list of 30 entries, run
 * with a SkinSectionReader or a SkinSectionWriter. The list runs after the
 * TspDataSkinCustomControl base has processed the same IniText. It repeats all twelve keys of
 * TQorvelScaleSliderSkinData under the same names but does not derive from it, so a change to one
 * list does not reach the other.
 */
#include "app/descriptors/TQorvelScaleSliderSkinData3.h"

#include "platform/skin/SkinSectionReader.h"
#include "platform/skin/SkinSectionWriter.h"

using namespace qorvel::skin;

namespace {

template <class Self, class Keys>
void keysOfTQorvelScaleSliderSkinData3(Self& d, const Keys& k)
{
    // The plain, Big and Critical select areas follow one pattern: a rect, a Cl rect and four
    // corner points.
    k.rect("SelectAreaRect", d.SelectAreaRect);
    k.rect("ClSARect", d.ClSARect);
    k.point("LTSAPoint", d.LTSAPoint);
    k.point("RTSAPoint", d.RTSAPoint);
    k.point("LBSAPoint", d.LBSAPoint);
    k.point("RBSAPoint", d.RBSAPoint);
    k.rect("CursorRect", d.CursorRect);
    k.rect("SmallCursorRect", d.SmallCursorRect);
    // The Y integers get no default argument here.
    k.integer("YForSmallCursor", d.YForSmallCursor);
    k.rect("BigSelectAreaRect", d.BigSelectAreaRect);
    k.rect("ClBSRect", d.ClBSRect);
    k.point("LTBSPoint", d.LTBSPoint);
    k.point("RTBSPoint", d.RTBSPoint);
    k.point("LBBSPoint", d.LBBSPoint);
    k.point("RBBSPoint", d.RBBSPoint);
    k.rect("CriticalSelectAreaRect", d.CriticalSelectAreaRect);
    k.rect("ClCSRect", d.ClCSRect);
    k.point("LTCSPoint", d.LTCSPoint);
    k.point("RTCSPoint", d.RTCSPoint);
    k.point("LBCSPoint", d.LBCSPoint);
    k.point("RBCSPoint", d.RBCSPoint);
    // CriticalLabelRect is a single rect with no points.
    k.rect("CriticalLabelRect", d.CriticalLabelRect);
    k.rect("MoveCursorRect", d.MoveCursorRect);
    k.rect("SmallMoveCursorRect", d.SmallMoveCursorRect);
    k.integer("YForMoveCursor", d.YForMoveCursor);
    k.rect("MarkerRect", d.MarkerRect);
    k.rect("ActivedMarkerRect", d.ActivedMarkerRect);
    k.rect("FixedMarkerRect", d.FixedMarkerRect);
    k.integer("YForMarker", d.YForMarker);
    k.color("TransparentColor", d.TransparentColor);
}

}  // namespace

TQorvelScaleSliderSkinData3::TQorvelScaleSliderSkinData3(std::string name) : TspDataSkinCustomControl(std::move(name))
{
}

void TQorvelScaleSliderSkinData3::LoadFromFile(const IniText& file)
{
    TspDataSkinCustomControl::LoadFromFile(file);
    keysOfTQorvelScaleSliderSkinData3(*this, SkinSectionReader(file, IDName));
}

void TQorvelScaleSliderSkinData3::SaveToFile(IniText& file) const
{
    TspDataSkinCustomControl::SaveToFile(file);
    keysOfTQorvelScaleSliderSkinData3(*this, SkinSectionWriter(file, IDName));
}
