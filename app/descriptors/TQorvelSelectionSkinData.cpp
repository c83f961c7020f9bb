/*
 * Reads and writes the selection skin's own keys, two state rectangles and three fade colours, in
 * the descriptor's IDName section after the base control's keys. One key list runs with a reader
 * to load and with a writer to save, so both directions use the same names and order.
 */
#include "app/descriptors/TQorvelSelectionSkinData.h"

#include "platform/skin/SkinSectionReader.h"
#include "platform/skin/SkinSectionWriter.h"

using namespace qorvel::skin;

namespace {

// In SaveToFile, Self is deduced as a const descriptor, so the writer can only read the fields.
template <class Self, class Keys>
void keysOfTQorvelSelectionSkinData(Self& d, const Keys& k)
{
    k.rect("ActivedRect", d.ActivedRect);
    k.rect("DisabledRect", d.DisabledRect);
    k.color("FadeColor", d.FadeColor);
    k.color("SelectFadeColor", d.SelectFadeColor);
    k.color("DisabledFadeColor", d.DisabledFadeColor);
}

}  // namespace

TQorvelSelectionSkinData::TQorvelSelectionSkinData(std::string name) : TspDataSkinCustomControl(std::move(name)) {}

void TQorvelSelectionSkinData::LoadFromFile(const IniText& file)
{
    TspDataSkinCustomControl::LoadFromFile(file);
    keysOfTQorvelSelectionSkinData(*this, SkinSectionReader(file, IDName));
}

void TQorvelSelectionSkinData::SaveToFile(IniText& file) const
{
    // When the check fails, neither the base's keys nor these are written.
    if (!CheckDataCorrect()) return;
    TspDataSkinCustomControl::SaveToFile(file);
    keysOfTQorvelSelectionSkinData(*this, SkinSectionWriter(file, IDName));
}
