/*
 * Loads and saves the envelope skin's six colours with one key list shared by SkinSectionReader
 * and SkinSectionWriter. The list runs after the TspDataSkinCustomControl base has processed the
 * same IniText.
 */
#include "app/descriptors/TQorvelEnvelopeSkinData.h"

#include "platform/skin/SkinSectionReader.h"
#include "platform/skin/SkinSectionWriter.h"

using namespace qorvel::skin;

namespace {

template <class Self, class Keys>
void keysOfTQorvelEnvelopeSkinData(Self& d, const Keys& k)
{
    // No key passes a default, and every matching header field starts at 0.
    k.color("LineColor", d.LineColor);
    k.color("DisabledLineColor", d.DisabledLineColor);
    k.color("SelectedLineColor", d.SelectedLineColor);
    k.color("PointColor", d.PointColor);
    k.color("DisabledPointColor", d.DisabledPointColor);
    k.color("SelectedPointColor", d.SelectedPointColor);
}

}  // namespace

TQorvelEnvelopeSkinData::TQorvelEnvelopeSkinData(std::string name) : TspDataSkinCustomControl(std::move(name)) {}

void TQorvelEnvelopeSkinData::LoadFromFile(const IniText& file)
{
    TspDataSkinCustomControl::LoadFromFile(file);
    keysOfTQorvelEnvelopeSkinData(*this, SkinSectionReader(file, IDName));
}

void TQorvelEnvelopeSkinData::SaveToFile(IniText& file) const
{
    // Unlike the selection-based records, this save has no CheckDataCorrect step.
    TspDataSkinCustomControl::SaveToFile(file);
    keysOfTQorvelEnvelopeSkinData(*this, SkinSectionWriter(file, IDName));
}
