/*
 * Adds the track pictures and the thumb button rectangles in normal, active and disabled states,
 * with the button's transparency colour, to the custom-control keys. They are read and written
 * after the base classes' keys in the same section.
 */
#include "platform/skin/TspDataSkinTrackBarControl.h"

#include "platform/skin/SkinSectionReader.h"
#include "platform/skin/SkinSectionWriter.h"

namespace qorvel::skin {

namespace {

template <class Self, class Keys>
void keysOfTspDataSkinTrackBarControl(Self& d, const Keys& k)
{
    k.rect("activeskinrect", d.ActiveSkinRect);
    k.rect("disableSkinRect", d.DisableSkinRect);
    k.rect("trackarea", d.TrackArea);
    k.rect("buttonrect", d.ButtonRect);
    k.rect("activebuttonrect", d.ActiveButtonRect);
    k.rect("disablebuttonrect", d.DisableButtonRect);
    k.boolean("vertical", d.Vertical);
    k.boolean("buttontransparent", d.ButtonTransparent);
    k.color("buttontransparentcolor", d.ButtonTransparentColor);
}

}  // namespace

TspDataSkinTrackBarControl::TspDataSkinTrackBarControl(std::string name) : TspDataSkinCustomControl(std::move(name)) {}

void TspDataSkinTrackBarControl::LoadFromFile(const IniText& file)
{
    TspDataSkinCustomControl::LoadFromFile(file);
    keysOfTspDataSkinTrackBarControl(*this, SkinSectionReader(file, IDName));
}

void TspDataSkinTrackBarControl::SaveToFile(IniText& file) const
{
    // The chain of base saves first erases the section and then appends the base and custom keys,
    // so these keys come last.
    TspDataSkinCustomControl::SaveToFile(file);
    keysOfTspDataSkinTrackBarControl(*this, SkinSectionWriter(file, IDName));
}

}  // namespace qorvel::skin
