/*
 * Loads and saves the four-sided frame's skin section. The base keys come first, then twenty-six
 * keys through one list that the reader and the writer share on the section IDName.
 */
#include "app/descriptors/TNCTRelationTVSkinData.h"

#include "platform/skin/SkinSectionReader.h"
#include "platform/skin/SkinSectionWriter.h"

using namespace qorvel::skin;

namespace {

// Because both directions run this list, save writes the keys in exactly the order that load reads
// them; Self is const when saving.
template <class Self, class Keys>
void keysOfTNCTRelationTVSkinData(Self& d, const Keys& k)
{
    // The sides go left, top, right, bottom. Each side has a picture rectangle, a Cl rectangle and
    // four corner points whose names carry the side's letter before "Point".
    k.rect("LeftRect", d.LeftRect);
    k.rect("LeftClRect", d.LeftClRect);
    k.point("LTLPoint", d.LTLPoint);
    k.point("RTLPoint", d.RTLPoint);
    k.point("LBLPoint", d.LBLPoint);
    k.point("RBLPoint", d.RBLPoint);
    k.rect("TopRect", d.TopRect);
    k.rect("TopClRect", d.TopClRect);
    k.point("LTTPoint", d.LTTPoint);
    k.point("RTTPoint", d.RTTPoint);
    k.point("LBTPoint", d.LBTPoint);
    k.point("RBTPoint", d.RBTPoint);
    k.rect("RightRect", d.RightRect);
    k.rect("RightClRect", d.RightClRect);
    k.point("LTRPoint", d.LTRPoint);
    k.point("RTRPoint", d.RTRPoint);
    k.point("LBRPoint", d.LBRPoint);
    k.point("RBRPoint", d.RBRPoint);
    k.rect("BottomRect", d.BottomRect);
    k.rect("BottomClRect", d.BottomClRect);
    k.point("LTBPoint", d.LTBPoint);
    k.point("RTBPoint", d.RTBPoint);
    k.point("LBBPoint", d.LBBPoint);
    k.point("RBBPoint", d.RBBPoint);
    // The foot has only a rectangle, and the colour key ends the list.
    k.rect("FootRect", d.FootRect);
    k.color("TransparentColor", d.TransparentColor);
}

}  // namespace

TNCTRelationTVSkinData::TNCTRelationTVSkinData(std::string name) : TspDataSkinCustomControl(std::move(name)) {}

void TNCTRelationTVSkinData::LoadFromFile(const IniText& file)
{
    TspDataSkinCustomControl::LoadFromFile(file);
    keysOfTNCTRelationTVSkinData(*this, SkinSectionReader(file, IDName));
}

void TNCTRelationTVSkinData::SaveToFile(IniText& file) const
{
    TspDataSkinCustomControl::SaveToFile(file);
    keysOfTNCTRelationTVSkinData(*this, SkinSectionWriter(file, IDName));
}
