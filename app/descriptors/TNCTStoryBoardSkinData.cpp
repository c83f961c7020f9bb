/*
 * Reads and writes the storyboard skin through a single key list, keysOfTNCTStoryBoardSkinData.
 * LoadFromFile runs that list with a SkinSectionReader and SaveToFile runs it with a
 * SkinSectionWriter, so both directions use the same 46 key names in the same order. Each method
 * first passes the IniText to the TspDataSkinCustomControl base, then handles this class's keys.
 */
#include "app/descriptors/TNCTStoryBoardSkinData.h"

#include "platform/skin/SkinSectionReader.h"
#include "platform/skin/SkinSectionWriter.h"

using namespace qorvel::skin;

namespace {

// Self is deduced as const TNCTStoryBoardSkinData from SaveToFile and as the mutable type from
// LoadFromFile. Keys binds a temporary to a const reference, so every key call it makes is on a
// const object.
template <class Self, class Keys>
void keysOfTNCTStoryBoardSkinData(Self& d, const Keys& k)
{
    // Geometry comes in triples of a rect followed by its LT and RB points. The triples repeat for
    // Frame, Trans and Caption in the plain, Act, Sel and Dis groups; EmptyTransImage is the one
    // rect with no points.
    k.rect("EmptyTransImage", d.EmptyTransImage);
    k.rect("FrameRect", d.FrameRect);
    k.point("FrameLTPoint", d.FrameLTPoint);
    k.point("FrameRBPoint", d.FrameRBPoint);
    k.rect("TransRect", d.TransRect);
    k.point("TransLTPoint", d.TransLTPoint);
    k.point("TransRBPoint", d.TransRBPoint);
    k.rect("CaptionRect", d.CaptionRect);
    k.point("CaptionLTPoint", d.CaptionLTPoint);
    k.point("CaptionRBPoint", d.CaptionRBPoint);
    k.rect("ActFrameRect", d.ActFrameRect);
    k.point("ActFrameLTPoint", d.ActFrameLTPoint);
    k.point("ActFrameRBPoint", d.ActFrameRBPoint);
    k.rect("ActTransRect", d.ActTransRect);
    k.point("ActTransLTPoint", d.ActTransLTPoint);
    k.point("ActTransRBPoint", d.ActTransRBPoint);
    k.rect("ActCaptionRect", d.ActCaptionRect);
    k.point("ActCaptionLTPoint", d.ActCaptionLTPoint);
    k.point("ActCaptionRBPoint", d.ActCaptionRBPoint);
    k.rect("SelFrameRect", d.SelFrameRect);
    k.point("SelFrameLTPoint", d.SelFrameLTPoint);
    k.point("SelFrameRBPoint", d.SelFrameRBPoint);
    k.rect("SelTransRect", d.SelTransRect);
    k.point("SelTransLTPoint", d.SelTransLTPoint);
    k.point("SelTransRBPoint", d.SelTransRBPoint);
    k.rect("SelCaptionRect", d.SelCaptionRect);
    k.point("SelCaptionLTPoint", d.SelCaptionLTPoint);
    k.point("SelCaptionRBPoint", d.SelCaptionRBPoint);
    k.rect("DisFrameRect", d.DisFrameRect);
    k.point("DisFrameLTPoint", d.DisFrameLTPoint);
    k.point("DisFrameRBPoint", d.DisFrameRBPoint);
    k.rect("DisTransRect", d.DisTransRect);
    k.point("DisTransLTPoint", d.DisTransLTPoint);
    k.point("DisTransRBPoint", d.DisTransRBPoint);
    k.rect("DisCaptionRect", d.DisCaptionRect);
    k.point("DisCaptionLTPoint", d.DisCaptionLTPoint);
    k.point("DisCaptionRBPoint", d.DisCaptionRBPoint);
    // The third argument repeats the header's initializer, so a changed default has to be changed
    // in both places.
    k.string("TextFontName", d.TextFontName, "Arial");
    k.integer("TextFontHeight", d.TextFontHeight, 14);
    k.styles("TextFontStyle", d.TextFontStyle);
    k.color("TextFontColor", d.TextFontColor);
    k.string("CaptionFontName", d.CaptionFontName, "Arial");
    k.integer("CaptionFontHeight", d.CaptionFontHeight, 14);
    k.styles("CaptionFontStyle", d.CaptionFontStyle);
    k.color("CaptionFontColor", d.CaptionFontColor);
    k.color("TransparentColor", d.TransparentColor);
}

}  // namespace

TNCTStoryBoardSkinData::TNCTStoryBoardSkinData(std::string name) : TspDataSkinCustomControl(std::move(name)) {}

void TNCTStoryBoardSkinData::LoadFromFile(const IniText& file)
{
    TspDataSkinCustomControl::LoadFromFile(file);
    keysOfTNCTStoryBoardSkinData(*this, SkinSectionReader(file, IDName));
}

void TNCTStoryBoardSkinData::SaveToFile(IniText& file) const
{
    TspDataSkinCustomControl::SaveToFile(file);
    keysOfTNCTStoryBoardSkinData(*this, SkinSectionWriter(file, IDName));
}
