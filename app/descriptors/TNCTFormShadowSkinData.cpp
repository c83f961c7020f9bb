/*
 * Loads and saves the form shadow's skin section. The base's keys come first, then the image index
 * and the four spacings. These go through one list that the reader and the writer share on the
 * section named IDName.
 */
#include "app/descriptors/TNCTFormShadowSkinData.h"

#include "platform/skin/SkinSectionReader.h"
#include "platform/skin/SkinSectionWriter.h"

using namespace qorvel::skin;

namespace {

template <class Self, class Keys>
void keysOfTNCTFormShadowSkinData(Self& d, const Keys& k)
{
    // The -1 given here matches the member's initial value in the header, so changing one without
    // the other makes them disagree.
    k.integer("FormImageIndex", d.FormImageIndex, -1);
    k.integer("LeftSpacing", d.LeftSpacing);
    k.integer("TopSpacing", d.TopSpacing);
    k.integer("RightSpacing", d.RightSpacing);
    k.integer("BottomSpacing", d.BottomSpacing);
}

}  // namespace

TNCTFormShadowSkinData::TNCTFormShadowSkinData(std::string name) : TspDataSkinCustomControl(std::move(name)) {}

void TNCTFormShadowSkinData::LoadFromFile(const IniText& file)
{
    TspDataSkinCustomControl::LoadFromFile(file);
    keysOfTNCTFormShadowSkinData(*this, SkinSectionReader(file, IDName));
}

void TNCTFormShadowSkinData::SaveToFile(IniText& file) const
{
    TspDataSkinCustomControl::SaveToFile(file);
    keysOfTNCTFormShadowSkinData(*this, SkinSectionWriter(file, IDName));
}
