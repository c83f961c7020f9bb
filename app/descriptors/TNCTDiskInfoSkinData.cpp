/*
 * Loads and saves the disk-info skin section. The base's keys come first, then the font and the
 * twelve rectangles of the bar and its legend. These go through one list that the reader and the
 * writer share on the section IDName.
 */
#include "app/descriptors/TNCTDiskInfoSkinData.h"

#include "platform/skin/SkinSectionReader.h"
#include "platform/skin/SkinSectionWriter.h"

using namespace qorvel::skin;

namespace {

template <class Self, class Keys>
void keysOfTNCTDiskInfoSkinData(Self& d, const Keys& k)
{
    // These font keys are spelled in lower case, unlike the panel list view's "FontName"; the
    // strings here are the exact names that are read and written.
    k.string("fontname", d.FontName, "Arial");
    k.integer("fontheight", d.FontHeight, 14);
    k.styles("fontstyle", d.FontStyle);
    k.color("fontcolor", d.FontColor);
    // Used, free and remaining each take a left, a middle and a right rectangle, followed by one
    // legend rectangle per part.
    k.rect("UsedLRect", d.UsedLRect);
    k.rect("UsedMRect", d.UsedMRect);
    k.rect("UsedRRect", d.UsedRRect);
    k.rect("FreeLRect", d.FreeLRect);
    k.rect("FreeMRect", d.FreeMRect);
    k.rect("FreeRRect", d.FreeRRect);
    k.rect("RemainingLRect", d.RemainingLRect);
    k.rect("RemainingMRect", d.RemainingMRect);
    k.rect("RemainingRRect", d.RemainingRRect);
    k.rect("LegendUsedRect", d.LegendUsedRect);
    k.rect("LegendFreeRect", d.LegendFreeRect);
    k.rect("LegendRemainingRect", d.LegendRemainingRect);
}

}  // namespace

TNCTDiskInfoSkinData::TNCTDiskInfoSkinData(std::string name) : TspDataSkinCustomControl(std::move(name)) {}

void TNCTDiskInfoSkinData::LoadFromFile(const IniText& file)
{
    TspDataSkinCustomControl::LoadFromFile(file);
    keysOfTNCTDiskInfoSkinData(*this, SkinSectionReader(file, IDName));
}

void TNCTDiskInfoSkinData::SaveToFile(IniText& file) const
{
    TspDataSkinCustomControl::SaveToFile(file);
    keysOfTNCTDiskInfoSkinData(*this, SkinSectionWriter(file, IDName));
}
