/*
 * Loads and saves the disk-info view's skin section. The base keys come first, then its two
 * rectangles through one list that the reader and the writer share on the section IDName.
 */
#include "app/descriptors/TNCTDiskInfoViewSkinData.h"

#include "platform/skin/SkinSectionReader.h"
#include "platform/skin/SkinSectionWriter.h"

using namespace qorvel::skin;

namespace {

// Free comes before used in both directions, because both run this single list; Self is const when
// saving.
template <class Self, class Keys>
void keysOfTNCTDiskInfoViewSkinData(Self& d, const Keys& k)
{
    k.rect("FreeRect", d.FreeRect);
    k.rect("UsedRect", d.UsedRect);
}

}  // namespace

TNCTDiskInfoViewSkinData::TNCTDiskInfoViewSkinData(std::string name) : TspDataSkinCustomControl(std::move(name)) {}

void TNCTDiskInfoViewSkinData::LoadFromFile(const IniText& file)
{
    TspDataSkinCustomControl::LoadFromFile(file);
    keysOfTNCTDiskInfoViewSkinData(*this, SkinSectionReader(file, IDName));
}

void TNCTDiskInfoViewSkinData::SaveToFile(IniText& file) const
{
    TspDataSkinCustomControl::SaveToFile(file);
    keysOfTNCTDiskInfoViewSkinData(*this, SkinSectionWriter(file, IDName));
}
