/*
 * Loads and saves the exttreeview skin keys with one list, run through a SkinSectionReader or a
 * SkinSectionWriter. This record builds on TspDataSkinTreeView rather than
 * TspDataSkinCustomControl. Its base LoadFromFile and SaveToFile run before the 23 keys added
 * here.
 */
#include "app/descriptors/TNCTTreeViewSkinData.h"

#include "platform/skin/SkinSectionReader.h"
#include "platform/skin/SkinSectionWriter.h"

using namespace qorvel::skin;

namespace {

template <class Self, class Keys>
void keysOfTNCTTreeViewSkinData(Self& d, const Keys& k)
{
    // These three string keys have defaults that repeat the header's initializers.
    k.string("SkinHeaderName", d.SkinHeaderName, "resizebutton");
    k.string("SkinVScrollName", d.SkinVScrollName, "vscrollbar");
    k.string("SkinHScrollName", d.SkinHScrollName, "hscrollbar");
    k.color("LineColor", d.LineColor, 0x808080);
    // The default comes from qorvel::skin::systemColor rather than a literal, matching the header.
    k.color("ActiveLineColor", d.ActiveLineColor, qorvel::skin::systemColor(19));
    // Colours given without a third argument start at 0 in the header.
    k.color("GridColor", d.GridColor);
    k.color("LevelDrawColor", d.LevelDrawColor);
    k.color("Transparent", d.Transparent, 0xFF00FF);
    k.color("FontActiveColor", d.FontActiveColor, 0xFF0000);
    k.color("FontSelectedColor", d.FontSelectedColor);
    // There are thirteen image rects: four for expand states, then three check states in each of
    // plain, Click and Active form.
    k.rect("Expand", d.Expand);
    k.rect("NotExpand", d.NotExpand);
    k.rect("SelectExpand", d.SelectExpand);
    k.rect("SelectNotExpand", d.SelectNotExpand);
    k.rect("NotChecked", d.NotChecked);
    k.rect("AllChecked", d.AllChecked);
    k.rect("Checked", d.Checked);
    k.rect("ClickNotChecked", d.ClickNotChecked);
    k.rect("ClickAllChecked", d.ClickAllChecked);
    k.rect("ClickChecked", d.ClickChecked);
    k.rect("ActiveNotChecked", d.ActiveNotChecked);
    k.rect("ActiveAllChecked", d.ActiveAllChecked);
    k.rect("ActiveChecked", d.ActiveChecked);
}

}  // namespace

TNCTTreeViewSkinData::TNCTTreeViewSkinData(std::string name) : TspDataSkinTreeView(std::move(name)) {}

void TNCTTreeViewSkinData::LoadFromFile(const IniText& file)
{
    TspDataSkinTreeView::LoadFromFile(file);
    keysOfTNCTTreeViewSkinData(*this, SkinSectionReader(file, IDName));
}

void TNCTTreeViewSkinData::SaveToFile(IniText& file) const
{
    TspDataSkinTreeView::SaveToFile(file);
    keysOfTNCTTreeViewSkinData(*this, SkinSectionWriter(file, IDName));
}
