/*
 * Loads and saves the timeline skin's seven colours in the descriptor's IDName section, after the
 * base control's keys. The same key list is run with a reader to load and with a writer to save,
 * so both directions share names and order.
 */
#include "app/descriptors/TQorvelTimelineSkinData.h"

#include "platform/skin/SkinSectionReader.h"
#include "platform/skin/SkinSectionWriter.h"

using namespace qorvel::skin;

namespace {

template <class Self, class Keys>
void keysOfTQorvelTimelineSkinData(Self& d, const Keys& k)
{
    k.color("CursorColor", d.CursorColor);
    k.color("MoveCursorColor", d.MoveCursorColor);
    k.color("FullLineColor", d.FullLineColor);
    k.color("MarkerColor", d.MarkerColor);
    k.color("ActivedMarkerColor", d.ActivedMarkerColor);
    k.color("FixedMarkerColor", d.FixedMarkerColor);
    k.color("MoveRectColor", d.MoveRectColor);
}

}  // namespace

TQorvelTimelineSkinData::TQorvelTimelineSkinData(std::string name) : TspDataSkinCustomControl(std::move(name)) {}

void TQorvelTimelineSkinData::LoadFromFile(const IniText& file)
{
    TspDataSkinCustomControl::LoadFromFile(file);
    keysOfTQorvelTimelineSkinData(*this, SkinSectionReader(file, IDName));
}

// No data check guards the save, so the base's keys and all seven colours are always written.
void TQorvelTimelineSkinData::SaveToFile(IniText& file) const
{
    TspDataSkinCustomControl::SaveToFile(file);
    keysOfTQorvelTimelineSkinData(*this, SkinSectionWriter(file, IDName));
}
