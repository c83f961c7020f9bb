/*
 * Loads and saves the slider skin's mask picture index, track and button rectangles, frame size
 * and orientation after the base control's keys, in the descriptor's IDName section. A single key
 * list is run with a reader or a writer, so loading and saving cannot drift apart in key names.
 */
#include "app/descriptors/TQorvelSliderSkinData.h"

#include "platform/skin/SkinSectionReader.h"
#include "platform/skin/SkinSectionWriter.h"

using namespace qorvel::skin;

namespace {

template <class Self, class Keys>
void keysOfTQorvelSliderSkinData(Self& d, const Keys& k)
{
    // The third argument, -1, matches the field's initial value in the class, as it does for
    // OrientationType; FrameSize passes none.
    k.integer("MaskButtonPicture", d.MaskButtonPicture, -1);
    k.rect("LeftTrackFrame", d.LeftTrackFrame);
    k.rect("RightTrackFrame", d.RightTrackFrame);
    k.rect("ButtonRect", d.ButtonRect);
    k.rect("DisabledLeftTrackFrame", d.DisabledLeftTrackFrame);
    k.rect("DisabledRightTrackFrame", d.DisabledRightTrackFrame);
    k.rect("DisabledButtonRect", d.DisabledButtonRect);
    k.integer("FrameSize", d.FrameSize);
    k.integer("OrientationType", d.OrientationType, -1);
}

}  // namespace

TQorvelSliderSkinData::TQorvelSliderSkinData(std::string name) : TspDataSkinCustomControl(std::move(name)) {}

void TQorvelSliderSkinData::LoadFromFile(const IniText& file)
{
    TspDataSkinCustomControl::LoadFromFile(file);
    keysOfTQorvelSliderSkinData(*this, SkinSectionReader(file, IDName));
}

void TQorvelSliderSkinData::SaveToFile(IniText& file) const
{
    // Unlike the selection descriptor, saving has no data check and writes every key.
    TspDataSkinCustomControl::SaveToFile(file);
    keysOfTQorvelSliderSkinData(*this, SkinSectionWriter(file, IDName));
}
