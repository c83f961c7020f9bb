/*
 * Adds the item font and the background colour to the base descriptor keys, loaded and saved after
 * them in the control's section.
 */
#include "platform/skin/TspDataSkinTreeView.h"

#include "platform/skin/SkinSectionReader.h"
#include "platform/skin/SkinSectionWriter.h"

namespace qorvel::skin {

namespace {

template <class Self, class Keys>
void keysOfTspDataSkinTreeView(Self& d, const Keys& k)
{
    // The defaults given here repeat the fields' initial values, so a missing key leaves the look
    // of a fresh descriptor.
    k.string("fontname", d.FontName, "Arial");
    k.integer("fontheight", d.FontHeight, 14);
    k.styles("fontstyle", d.FontStyle);
    k.color("fontcolor", d.FontColor);
    // In the 0x00BBGGRR layout, 0xFFFFFF is white.
    k.color("bgcolor", d.BGColor, 0xFFFFFF);
}

}  // namespace

TspDataSkinTreeView::TspDataSkinTreeView(std::string name) : TspDataSkinControl(std::move(name)) {}

void TspDataSkinTreeView::LoadFromFile(const IniText& file)
{
    TspDataSkinControl::LoadFromFile(file);
    keysOfTspDataSkinTreeView(*this, SkinSectionReader(file, IDName));
}

void TspDataSkinTreeView::SaveToFile(IniText& file) const
{
    TspDataSkinControl::SaveToFile(file);
    keysOfTspDataSkinTreeView(*this, SkinSectionWriter(file, IDName));
}

}  // namespace qorvel::skin
