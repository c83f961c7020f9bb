/*
 * Adds the corner points, client rectangle and stretch settings to the base keys. Each direction
 * runs the base class first, then this class's key list, on the same section.
 */
#include "platform/skin/TspDataSkinCustomControl.h"

#include "platform/skin/SkinSectionReader.h"
#include "platform/skin/SkinSectionWriter.h"

namespace qorvel::skin {

namespace {

template <class Self, class Keys>
void keysOfTspDataSkinCustomControl(Self& d, const Keys& k)
{
    k.point("lefttoppoint", d.LTPoint);
    k.point("righttoppoint", d.RTPoint);
    k.point("leftbottompoint", d.LBPoint);
    k.point("rightbottompoint", d.RBPoint);
    k.rect("clientrect", d.ClRect);
    k.boolean("stretcheffect", d.StretchEffect);
    k.boolean("leftstretch", d.LeftStretch);
    k.boolean("topstretch", d.TopStretch);
    k.boolean("rightstretch", d.RightStretch);
    k.boolean("bottomstretch", d.BottomStretch);
    k.integer("stretchtype", d.StretchType);
}

}  // namespace

TspDataSkinCustomControl::TspDataSkinCustomControl(std::string name) : TspDataSkinControl(std::move(name)) {}

void TspDataSkinCustomControl::LoadFromFile(const IniText& file)
{
    // Base keys load first, in the same order the descriptor classes use for saving.
    TspDataSkinControl::LoadFromFile(file);
    keysOfTspDataSkinCustomControl(*this, SkinSectionReader(file, IDName));
}

void TspDataSkinCustomControl::SaveToFile(IniText& file) const
{
    // The base save erases the section, so calling it after writing these keys would wipe them.
    TspDataSkinControl::SaveToFile(file);
    keysOfTspDataSkinCustomControl(*this, SkinSectionWriter(file, IDName));
}

}  // namespace qorvel::skin
