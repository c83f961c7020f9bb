/*
 * Loads and saves the thumbnail browser skin from one key list that both directions share.
 * LoadFromFile runs keysOfTNCTThumbnailBrowserData with a SkinSectionReader, and SaveToFile runs
 * it with a SkinSectionWriter. Each is built from the same IniText and the inherited IDName, after
 * the TspDataSkinCustomControl base has handled the file. Because there is one list, adding,
 * renaming or reordering a key here changes reading and writing together.
 */
#include "app/descriptors/TNCTThumbnailBrowserData.h"

#include "platform/skin/SkinSectionReader.h"
#include "platform/skin/SkinSectionWriter.h"

using namespace qorvel::skin;

namespace {

// Called with a const object from SaveToFile and a mutable one from LoadFromFile; its 60 calls map
// key names to fields one to one.
template <class Self, class Keys>
void keysOfTNCTThumbnailBrowserData(Self& d, const Keys& k)
{
    // The PT and PL groups each hold six rect-and-two-point triples, for item and text in plain,
    // select and active form. The PWI group below has only the three item triples.
    k.rect("PTItemRect", d.PTItemRect);
    k.point("PTLTIPoint", d.PTLTIPoint);
    k.point("PTRBIPoint", d.PTRBIPoint);
    k.rect("PTSelectItemRect", d.PTSelectItemRect);
    k.point("PTLTSIPoint", d.PTLTSIPoint);
    k.point("PTRBSIPoint", d.PTRBSIPoint);
    k.rect("PTActiveItemRect", d.PTActiveItemRect);
    k.point("PTLTSAPoint", d.PTLTSAPoint);
    k.point("PTRBSAPoint", d.PTRBSAPoint);
    k.rect("PTTextRect", d.PTTextRect);
    k.point("PTLTTPoint", d.PTLTTPoint);
    k.point("PTRBTPoint", d.PTRBTPoint);
    k.rect("PTSelectTextRect", d.PTSelectTextRect);
    k.point("PTLTSTPoint", d.PTLTSTPoint);
    k.point("PTRBSTPoint", d.PTRBSTPoint);
    k.rect("PTActiveTextRect", d.PTActiveTextRect);
    k.point("PTLTATPoint", d.PTLTATPoint);
    k.point("PTRBATPoint", d.PTRBATPoint);
    k.rect("PLItemRect", d.PLItemRect);
    k.point("PLLTIPoint", d.PLLTIPoint);
    k.point("PLRBIPoint", d.PLRBIPoint);
    k.rect("PLSelectItemRect", d.PLSelectItemRect);
    k.point("PLLTSIPoint", d.PLLTSIPoint);
    k.point("PLRBSIPoint", d.PLRBSIPoint);
    k.rect("PLActiveItemRect", d.PLActiveItemRect);
    k.point("PLLTSAPoint", d.PLLTSAPoint);
    k.point("PLRBSAPoint", d.PLRBSAPoint);
    k.rect("PLTextRect", d.PLTextRect);
    k.point("PLLTTPoint", d.PLLTTPoint);
    k.point("PLRBTPoint", d.PLRBTPoint);
    k.rect("PLSelectTextRect", d.PLSelectTextRect);
    k.point("PLLTSTPoint", d.PLLTSTPoint);
    k.point("PLRBSTPoint", d.PLRBSTPoint);
    k.rect("PLActiveTextRect", d.PLActiveTextRect);
    k.point("PLLTATPoint", d.PLLTATPoint);
    k.point("PLRBATPoint", d.PLRBATPoint);
    k.rect("PWIItemRect", d.PWIItemRect);
    k.point("PWILTIPoint", d.PWILTIPoint);
    k.point("PWIRBIPoint", d.PWIRBIPoint);
    k.rect("PWISelectItemRect", d.PWISelectItemRect);
    k.point("PWILTSIPoint", d.PWILTSIPoint);
    k.point("PWIRBSIPoint", d.PWIRBSIPoint);
    k.rect("PWIActiveItemRect", d.PWIActiveItemRect);
    k.point("PWILTSAPoint", d.PWILTSAPoint);
    k.point("PWIRBSAPoint", d.PWIRBSAPoint);
    // Three font blocks of four keys each; PL has two, told apart by the trailing 1 in their key
    // names.
    k.string("PTFontName", d.PTFontName, "Arial");
    k.integer("PTFontHeight", d.PTFontHeight, 14);
    k.styles("PTFontStyle", d.PTFontStyle);
    k.color("PTFontColor", d.PTFontColor);
    k.string("PLFontName", d.PLFontName, "Arial");
    k.integer("PLFontHeight", d.PLFontHeight, 14);
    k.styles("PLFontStyle", d.PLFontStyle);
    k.color("PLFontColor", d.PLFontColor);
    k.string("PLFontName1", d.PLFontName1, "Arial");
    k.integer("PLFontHeight1", d.PLFontHeight1, 14);
    k.styles("PLFontStyle1", d.PLFontStyle1);
    k.color("PLFontColor1", d.PLFontColor1);
    // The two intervals get no default argument here and start at 0 in the header.
    k.integer("FirstTextInterval", d.FirstTextInterval);
    k.integer("SecondTextInterval", d.SecondTextInterval);
    // Defaults to "button", the same value the header gives ButtonSkinDataName.
    k.string("ButtonSkinDataName", d.ButtonSkinDataName, "button");
}

}  // namespace

TNCTThumbnailBrowserData::TNCTThumbnailBrowserData(std::string name) : TspDataSkinCustomControl(std::move(name)) {}

void TNCTThumbnailBrowserData::LoadFromFile(const IniText& file)
{
    TspDataSkinCustomControl::LoadFromFile(file);
    keysOfTNCTThumbnailBrowserData(*this, SkinSectionReader(file, IDName));
}

void TNCTThumbnailBrowserData::SaveToFile(IniText& file) const
{
    TspDataSkinCustomControl::SaveToFile(file);
    keysOfTNCTThumbnailBrowserData(*this, SkinSectionWriter(file, IDName));
}
