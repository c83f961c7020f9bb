/*
 * Loads and saves the scaleslider skin's twelve keys through one list used by both a
 * SkinSectionReader and a SkinSectionWriter. Each runs after the TspDataSkinCustomControl base has
 * handled the same IniText.
 */
#include "app/descriptors/TQorvelScaleSliderSkinData.h"

#include "platform/skin/SkinSectionReader.h"
#include "platform/skin/SkinSectionWriter.h"

using namespace qorvel::skin;

namespace {

template <class Self, class Keys>
void keysOfTQorvelScaleSliderSkinData(Self& d, const Keys& k)
{
    // The selected area has an outer rect, ClSARect and four corner points.
    k.rect("SelectAreaRect", d.SelectAreaRect);
    k.rect("ClSARect", d.ClSARect);
    k.point("LTSAPoint", d.LTSAPoint);
    k.point("RTSAPoint", d.RTSAPoint);
    k.point("LBSAPoint", d.LBSAPoint);
    k.point("RBSAPoint", d.RBSAPoint);
    // Every key name in this list also appears in TQorvelScaleSliderSkinData3's list, which is
    // kept separately.
    k.rect("CursorRect", d.CursorRect);
    k.rect("MoveCursorRect", d.MoveCursorRect);
    k.rect("MarkerRect", d.MarkerRect);
    k.rect("ActivedMarkerRect", d.ActivedMarkerRect);
    k.rect("FixedMarkerRect", d.FixedMarkerRect);
    k.color("TransparentColor", d.TransparentColor);
}

}  // namespace

TQorvelScaleSliderSkinData::TQorvelScaleSliderSkinData(std::string name) : TspDataSkinCustomControl(std::move(name)) {}

void TQorvelScaleSliderSkinData::LoadFromFile(const IniText& file)
{
    TspDataSkinCustomControl::LoadFromFile(file);
    keysOfTQorvelScaleSliderSkinData(*this, SkinSectionReader(file, IDName));
}

void TQorvelScaleSliderSkinData::SaveToFile(IniText& file) const
{
    TspDataSkinCustomControl::SaveToFile(file);
    keysOfTQorvelScaleSliderSkinData(*this, SkinSectionWriter(file, IDName));
}
