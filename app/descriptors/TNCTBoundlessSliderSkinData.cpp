/*
 * Reads and writes the boundless slider's skin section. The custom-control base handles its own
 * keys first. Then one shared key list runs with a reader or a writer over the section named
 * IDName.
 */
#include "app/descriptors/TNCTBoundlessSliderSkinData.h"

#include "platform/skin/SkinSectionReader.h"
#include "platform/skin/SkinSectionWriter.h"

using namespace qorvel::skin;

namespace {

// One list serves both directions, so loading and saving always use the same key names in the same
// order. When called from SaveToFile, Self is deduced as const.
template <class Self, class Keys>
void keysOfTNCTBoundlessSliderSkinData(Self& d, const Keys& k)
{
    k.rect("ThumbRect", d.ThumbRect);
    k.point("ThumbLT", d.ThumbLT);
    k.point("ThumbRB", d.ThumbRB);
    k.rect("ProgressArea", d.ProgressArea);
}

}  // namespace

TNCTBoundlessSliderSkinData::TNCTBoundlessSliderSkinData(std::string name) : TspDataSkinCustomControl(std::move(name))
{
}

void TNCTBoundlessSliderSkinData::LoadFromFile(const IniText& file)
{
    TspDataSkinCustomControl::LoadFromFile(file);
    keysOfTNCTBoundlessSliderSkinData(*this, SkinSectionReader(file, IDName));
}

void TNCTBoundlessSliderSkinData::SaveToFile(IniText& file) const
{
    TspDataSkinCustomControl::SaveToFile(file);
    keysOfTNCTBoundlessSliderSkinData(*this, SkinSectionWriter(file, IDName));
}
