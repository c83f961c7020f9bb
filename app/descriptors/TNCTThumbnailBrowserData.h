/*
 * Declares the thumbnail browser skin record as plain public fields plus the two IniText overrides
 * that fill and write them. The fields follow the key order of the .cpp list: PT, PL and PWI
 * geometry first, then the fonts, the two intervals and the button skin name.
 */
#pragma once

#include "platform/skin/TspDataSkinCustomControl.h"

#include <string>

// Skin type "thumbnailbrowser": the items of a thumbnail browser in three layouts (PT, PL and
// PWI), with fonts and the look of its buttons.
class TNCTThumbnailBrowserData : public qorvel::skin::TspDataSkinCustomControl {
public:
    // The name goes to TspDataSkinCustomControl by move; explicit blocks implicit conversion from
    // std::string.
    explicit TNCTThumbnailBrowserData(std::string name);

    void LoadFromFile(const qorvel::skin::IniText& file) override;
    void SaveToFile(qorvel::skin::IniText& file) const override;

    // Geometry fields carry no initializer and take the default of qorvel::skin::Rect or Point.
    qorvel::skin::Rect PTItemRect;
    qorvel::skin::Point PTLTIPoint;
    qorvel::skin::Point PTRBIPoint;
    qorvel::skin::Rect PTSelectItemRect;
    qorvel::skin::Point PTLTSIPoint;
    qorvel::skin::Point PTRBSIPoint;
    qorvel::skin::Rect PTActiveItemRect;
    qorvel::skin::Point PTLTSAPoint;
    qorvel::skin::Point PTRBSAPoint;
    qorvel::skin::Rect PTTextRect;
    qorvel::skin::Point PTLTTPoint;
    qorvel::skin::Point PTRBTPoint;
    qorvel::skin::Rect PTSelectTextRect;
    qorvel::skin::Point PTLTSTPoint;
    qorvel::skin::Point PTRBSTPoint;
    qorvel::skin::Rect PTActiveTextRect;
    qorvel::skin::Point PTLTATPoint;
    qorvel::skin::Point PTRBATPoint;
    qorvel::skin::Rect PLItemRect;
    qorvel::skin::Point PLLTIPoint;
    qorvel::skin::Point PLRBIPoint;
    qorvel::skin::Rect PLSelectItemRect;
    qorvel::skin::Point PLLTSIPoint;
    qorvel::skin::Point PLRBSIPoint;
    qorvel::skin::Rect PLActiveItemRect;
    qorvel::skin::Point PLLTSAPoint;
    qorvel::skin::Point PLRBSAPoint;
    qorvel::skin::Rect PLTextRect;
    qorvel::skin::Point PLLTTPoint;
    qorvel::skin::Point PLRBTPoint;
    qorvel::skin::Rect PLSelectTextRect;
    qorvel::skin::Point PLLTSTPoint;
    qorvel::skin::Point PLRBSTPoint;
    qorvel::skin::Rect PLActiveTextRect;
    qorvel::skin::Point PLLTATPoint;
    qorvel::skin::Point PLRBATPoint;
    qorvel::skin::Rect PWIItemRect;
    qorvel::skin::Point PWILTIPoint;
    qorvel::skin::Point PWIRBIPoint;
    qorvel::skin::Rect PWISelectItemRect;
    qorvel::skin::Point PWILTSIPoint;
    qorvel::skin::Point PWIRBSIPoint;
    qorvel::skin::Rect PWIActiveItemRect;
    qorvel::skin::Point PWILTSAPoint;
    qorvel::skin::Point PWIRBSAPoint;
    // The font and interval initializers mirror the default arguments given in the key list, so
    // the header and the .cpp must change together.
    std::string PTFontName = "Arial";
    int32_t PTFontHeight = 14;
    qorvel::skin::FontStyles PTFontStyle = 0;
    qorvel::skin::SkinColor PTFontColor = 0;
    std::string PLFontName = "Arial";
    int32_t PLFontHeight = 14;
    qorvel::skin::FontStyles PLFontStyle = 0;
    qorvel::skin::SkinColor PLFontColor = 0;
    // This is the second PL font block, with its own name, height, style and colour separate from
    // PLFontName.
    std::string PLFontName1 = "Arial";
    int32_t PLFontHeight1 = 14;
    qorvel::skin::FontStyles PLFontStyle1 = 0;
    qorvel::skin::SkinColor PLFontColor1 = 0;
    int32_t FirstTextInterval = 0;
    int32_t SecondTextInterval = 0;
    // Only this class's key list reads and writes this field.
    std::string ButtonSkinDataName = "button";
};
