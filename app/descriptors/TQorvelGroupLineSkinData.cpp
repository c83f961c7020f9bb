/*
 * Loads and saves the groupline skin on top of TQorvelSelectionSkinData: six header rects and
 * DrawOffset. They are read after the base loads, and written only after CheckDataCorrect passes
 * and the base saves.
 */
#include "app/descriptors/TQorvelGroupLineSkinData.h"

#include "platform/skin/SkinSectionReader.h"
#include "platform/skin/SkinSectionWriter.h"

using namespace qorvel::skin;

namespace {

template <class Self, class Keys>
void keysOfTQorvelGroupLineSkinData(Self& d, const Keys& k)
{
    // The closed and open headers each come in plain, Selected and Disabled form.
    k.rect("HeaderRect", d.HeaderRect);
    k.rect("HeaderSelectedRect", d.HeaderSelectedRect);
    k.rect("HeaderDisabledRect", d.HeaderDisabledRect);
    k.rect("OpenHeaderRect", d.OpenHeaderRect);
    k.rect("OpenHeaderSelectedRect", d.OpenHeaderSelectedRect);
    k.rect("OpenHeaderDisabledRect", d.OpenHeaderDisabledRect);
    k.integer("DrawOffset", d.DrawOffset);
}

}  // namespace

TQorvelGroupLineSkinData::TQorvelGroupLineSkinData(std::string name) : TQorvelSelectionSkinData(std::move(name)) {}

void TQorvelGroupLineSkinData::LoadFromFile(const IniText& file)
{
    TQorvelSelectionSkinData::LoadFromFile(file);
    keysOfTQorvelGroupLineSkinData(*this, SkinSectionReader(file, IDName));
}

void TQorvelGroupLineSkinData::SaveToFile(IniText& file) const
{
    // Returning here skips the base save as well as this class's keys.
    if (!CheckDataCorrect()) return;
    TQorvelSelectionSkinData::SaveToFile(file);
    keysOfTQorvelGroupLineSkinData(*this, SkinSectionWriter(file, IDName));
}
