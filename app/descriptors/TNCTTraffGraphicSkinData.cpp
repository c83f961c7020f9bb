/*
 * Loads and saves the traffgraphic skin's eight font, axis and grid keys. One key list is shared
 * by SkinSectionReader and SkinSectionWriter, and runs after the TspDataSkinCustomControl base has
 * processed the same IniText.
 */
#include "app/descriptors/TNCTTraffGraphicSkinData.h"

#include "platform/skin/SkinSectionReader.h"
#include "platform/skin/SkinSectionWriter.h"

using namespace qorvel::skin;

namespace {

template <class Self, class Keys>
void keysOfTNCTTraffGraphicSkinData(Self& d, const Keys& k)
{
    k.string("FontName", d.FontName, "Arial");
    k.styles("FontStyle", d.FontStyle);
    k.integer("FontHeight", d.FontHeight, 14);
    k.color("FontColor", d.FontColor);
    // The axis and grid defaults here equal the header's initializers; keep each pair in step.
    k.color("AxisColor", d.AxisColor, 0x008000);
    k.integer("AxisWidth", d.AxisWidth, 1);
    k.color("GridColor", d.GridColor, 0x808080);
    k.integer("GridWidth", d.GridWidth, 1);
}

}  // namespace

TNCTTraffGraphicSkinData::TNCTTraffGraphicSkinData(std::string name) : TspDataSkinCustomControl(std::move(name)) {}

void TNCTTraffGraphicSkinData::LoadFromFile(const IniText& file)
{
    TspDataSkinCustomControl::LoadFromFile(file);
    keysOfTNCTTraffGraphicSkinData(*this, SkinSectionReader(file, IDName));
}

void TNCTTraffGraphicSkinData::SaveToFile(IniText& file) const
{
    // The base keys are written first, then these eight.
    TspDataSkinCustomControl::SaveToFile(file);
    keysOfTNCTTraffGraphicSkinData(*this, SkinSectionWriter(file, IDName));
}
