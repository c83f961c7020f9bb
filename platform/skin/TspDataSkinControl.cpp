/*
 * One key list serves both loading and saving of a descriptor's base keys: a section reader fills
 * the fields from it, and a section writer stores them under the same names.
 */
#include "platform/skin/TspDataSkinControl.h"

#include "platform/skin/SkinSectionReader.h"
#include "platform/skin/SkinSectionWriter.h"

namespace qorvel::skin {

namespace {

template <class Self, class Keys>
void keysOfTspDataSkinControl(Self& d, const Keys& k)
{
    // The -1 passed here matches the field's initial value, which means no picture.
    k.integer("pictureindex", d.PictureIndex, -1);
    k.integer("maskpictureindex", d.MaskPictureIndex, -1);
    k.integer("cursorindex", d.CursorIndex, -1);
    k.rect("skinrect", d.SkinRect);
}

}  // namespace

TspDataSkinControl::TspDataSkinControl(std::string name) : IDName(std::move(name)) {}

TspDataSkinControl::~TspDataSkinControl() = default;

void TspDataSkinControl::LoadFromFile(const IniText& file)
{
    keysOfTspDataSkinControl(*this, SkinSectionReader(file, IDName));
}

void TspDataSkinControl::SaveToFile(IniText& file) const
{
    // Erasing first drops stale keys, and derived classes call this before appending their own
    // keys so those keys survive.
    file.eraseSection(IDName);
    keysOfTspDataSkinControl(*this, SkinSectionWriter(file, IDName));
}

}  // namespace qorvel::skin
