/*
 * Loads and saves the audioselection skin on top of TQorvelSelectionSkinData. LoadFromFile lets
 * the base read first, then runs the shared key list with a SkinSectionReader. SaveToFile first
 * asks CheckDataCorrect. Only if that passes does it write the base keys, then this class's 25
 * keys with a SkinSectionWriter.
 */
#include "app/descriptors/TQorvelAudioSelectionSkinData.h"

#include "platform/skin/SkinSectionReader.h"
#include "platform/skin/SkinSectionWriter.h"

using namespace qorvel::skin;

namespace {

template <class Self, class Keys>
void keysOfTQorvelAudioSelectionSkinData(Self& d, const Keys& k)
{
    // Twelve rects: LeftOpen, Closed and RightOpen, each in plain, Client, Selected and Disabled
    // form.
    k.rect("LeftOpenRect", d.LeftOpenRect);
    k.rect("LeftOpenClientRect", d.LeftOpenClientRect);
    k.rect("LeftOpenSelectedRect", d.LeftOpenSelectedRect);
    k.rect("LeftOpenDisabledRect", d.LeftOpenDisabledRect);
    k.rect("ClosedRect", d.ClosedRect);
    k.rect("ClosedClientRect", d.ClosedClientRect);
    k.rect("ClosedSelectedRect", d.ClosedSelectedRect);
    k.rect("ClosedDisabledRect", d.ClosedDisabledRect);
    k.rect("RightOpenRect", d.RightOpenRect);
    k.rect("RightOpenClientRect", d.RightOpenClientRect);
    k.rect("RightOpenSelectedRect", d.RightOpenSelectedRect);
    k.rect("RightOpenDisabledRect", d.RightOpenDisabledRect);
    // Each form has four corner points, told apart by the LO, C and RO suffixes.
    k.point("LTLOPoint", d.LTLOPoint);
    k.point("RTLOPoint", d.RTLOPoint);
    k.point("LBLOPoint", d.LBLOPoint);
    k.point("RBLOPoint", d.RBLOPoint);
    k.point("LTCPoint", d.LTCPoint);
    k.point("RTCPoint", d.RTCPoint);
    k.point("LBCPoint", d.LBCPoint);
    k.point("RBCPoint", d.RBCPoint);
    k.point("LTROPoint", d.LTROPoint);
    k.point("RTROPoint", d.RTROPoint);
    k.point("LBROPoint", d.LBROPoint);
    k.point("RBROPoint", d.RBROPoint);
    k.color("WaveColor", d.WaveColor);
}

}  // namespace

TQorvelAudioSelectionSkinData::TQorvelAudioSelectionSkinData(std::string name)
    : TQorvelSelectionSkinData(std::move(name))
{
}

void TQorvelAudioSelectionSkinData::LoadFromFile(const IniText& file)
{
    TQorvelSelectionSkinData::LoadFromFile(file);
    keysOfTQorvelAudioSelectionSkinData(*this, SkinSectionReader(file, IDName));
}

void TQorvelAudioSelectionSkinData::SaveToFile(IniText& file) const
{
    // The check runs before the base is saved, so a failing check leaves the file untouched by
    // this object, base keys included.
    if (!CheckDataCorrect()) return;
    TQorvelSelectionSkinData::SaveToFile(file);
    keysOfTQorvelAudioSelectionSkinData(*this, SkinSectionWriter(file, IDName));
}
