/*
 * Loads and saves the video device's skin section. The base keys come first, then the device's own
 * keys through one list that the reader and the writer share on the section IDName.
 */
#include "app/descriptors/TNCTDeviceSkinData.h"

#include "platform/skin/SkinSectionReader.h"
#include "platform/skin/SkinSectionWriter.h"

using namespace qorvel::skin;

namespace {

// Adding or renaming a key here changes loading and saving at once, since both run this list. When
// called from SaveToFile, Self is deduced as const.
template <class Self, class Keys>
void keysOfTNCTDeviceSkinData(Self& d, const Keys& k)
{
    k.rect("DeviceRect", d.DeviceRect);
    k.rect("ScreenRect", d.ScreenRect);
    k.integer("AspectX", d.AspectX);
    k.integer("AspectY", d.AspectY);
    k.color("TransparentColor", d.TransparentColor);
}

}  // namespace

TNCTDeviceSkinData::TNCTDeviceSkinData(std::string name) : TspDataSkinCustomControl(std::move(name)) {}

void TNCTDeviceSkinData::LoadFromFile(const IniText& file)
{
    TspDataSkinCustomControl::LoadFromFile(file);
    keysOfTNCTDeviceSkinData(*this, SkinSectionReader(file, IDName));
}

void TNCTDeviceSkinData::SaveToFile(IniText& file) const
{
    TspDataSkinCustomControl::SaveToFile(file);
    keysOfTNCTDeviceSkinData(*this, SkinSectionWriter(file, IDName));
}
