/*
 * Loads and saves the panel list view's skin section. The base keys come first, then three name
 * strings, the font and four colours. These go through one list that the reader and the writer
 * share on the section IDName.
 */
#include "app/descriptors/TNCTPanelListViewSkinData.h"

#include "platform/skin/SkinSectionReader.h"
#include "platform/skin/SkinSectionWriter.h"

using namespace qorvel::skin;

namespace {

template <class Self, class Keys>
void keysOfTNCTPanelListViewSkinData(Self& d, const Keys& k)
{
    // Each default given here repeats an initialiser in the header, so the two must be changed
    // together.
    k.string("SkinHeaderName", d.SkinHeaderName, "resizebutton");
    k.string("SkinCheckBoxName", d.SkinCheckBoxName, "checkbox");
    k.string("SkinVScrollName", d.SkinVScrollName, "vscrollbar");
    k.string("FontName", d.FontName, "Arial");
    k.integer("FontHeight", d.FontHeight, 12);
    k.styles("FontStyle", d.FontStyle);
    k.color("FontColor", d.FontColor);
    // The colour defaults are given as plain numbers, the same numbers the header uses; the grid
    // colour has no default in the list, and its member starts at 0.
    k.color("ItemColor", d.ItemColor, 0xFFFFFF);
    k.color("ItemSecondColor", d.ItemSecondColor, 0x808080);
    k.color("GridColor", d.GridColor);
}

}  // namespace

TNCTPanelListViewSkinData::TNCTPanelListViewSkinData(std::string name) : TspDataSkinCustomControl(std::move(name)) {}

void TNCTPanelListViewSkinData::LoadFromFile(const IniText& file)
{
    TspDataSkinCustomControl::LoadFromFile(file);
    keysOfTNCTPanelListViewSkinData(*this, SkinSectionReader(file, IDName));
}

void TNCTPanelListViewSkinData::SaveToFile(IniText& file) const
{
    TspDataSkinCustomControl::SaveToFile(file);
    keysOfTNCTPanelListViewSkinData(*this, SkinSectionWriter(file, IDName));
}
