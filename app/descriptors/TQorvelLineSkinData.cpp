/*
 * Loads and saves the line skin, a TQorvelSelectionSkinData with 21 keys of its own, through one
 * key list shared by a SkinSectionReader and a SkinSectionWriter. Loading always reads the base
 * first. Saving writes nothing unless CheckDataCorrect passes, then writes the base before these
 * keys.
 */
#include "app/descriptors/TQorvelLineSkinData.h"

#include "platform/skin/SkinSectionReader.h"
#include "platform/skin/SkinSectionWriter.h"

using namespace qorvel::skin;

namespace {

template <class Self, class Keys>
void keysOfTQorvelLineSkinData(Self& d, const Keys& k)
{
    // The header's plain rect has four corner points; its Client, Selected and Disabled rects have
    // none.
    k.rect("HeaderRect", d.HeaderRect);
    k.rect("HeaderClientRect", d.HeaderClientRect);
    k.rect("HeaderSelectedRect", d.HeaderSelectedRect);
    k.rect("HeaderDisabledRect", d.HeaderDisabledRect);
    k.point("LTHPoint", d.LTHPoint);
    k.point("RTHPoint", d.RTHPoint);
    k.point("LBHPoint", d.LBHPoint);
    k.point("RBHPoint", d.RBHPoint);
    // Only the plain left and right line rects carry LT and RB points; the Dis and Sel rects are
    // bare.
    k.rect("LeftLineRect", d.LeftLineRect);
    k.point("LLLTPoint", d.LLLTPoint);
    k.point("LLRBPoint", d.LLRBPoint);
    k.rect("DisLeftLineRect", d.DisLeftLineRect);
    k.rect("SelLeftLineRect", d.SelLeftLineRect);
    k.rect("RightLineRect", d.RightLineRect);
    k.point("RLLTPoint", d.RLLTPoint);
    k.point("RLRBPoint", d.RLRBPoint);
    k.rect("DisRightLineRect", d.DisRightLineRect);
    k.rect("SelRightLineRect", d.SelRightLineRect);
    k.integer("TopSelectionOffset", d.TopSelectionOffset);
    k.integer("BottomSelectionOffset", d.BottomSelectionOffset);
    k.integer("DrawOffset", d.DrawOffset);
}

}  // namespace

TQorvelLineSkinData::TQorvelLineSkinData(std::string name) : TQorvelSelectionSkinData(std::move(name)) {}

void TQorvelLineSkinData::LoadFromFile(const IniText& file)
{
    TQorvelSelectionSkinData::LoadFromFile(file);
    keysOfTQorvelLineSkinData(*this, SkinSectionReader(file, IDName));
}

void TQorvelLineSkinData::SaveToFile(IniText& file) const
{
    if (!CheckDataCorrect()) return;
    TQorvelSelectionSkinData::SaveToFile(file);
    keysOfTQorvelLineSkinData(*this, SkinSectionWriter(file, IDName));
}
