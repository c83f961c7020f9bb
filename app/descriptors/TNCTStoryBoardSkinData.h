/*
 * Declares the storyboard skin record: its constructor, the two overrides that move its fields to
 * and from an IniText, and public fields that LoadFromFile fills and SaveToFile writes. Callers
 * read and set the fields directly, with no accessors between them and the file.
 */
#pragma once

#include "platform/skin/TspDataSkinCustomControl.h"

#include <string>

// Skin type "storyboard": the items of a storyboard (frames, transitions and captions) in four
// states, with two fonts.
class TNCTStoryBoardSkinData : public qorvel::skin::TspDataSkinCustomControl {
public:
    // The name is taken by value and moved into the base; explicit stops a bare std::string from
    // converting into a skin record.
    explicit TNCTStoryBoardSkinData(std::string name);

    void LoadFromFile(const qorvel::skin::IniText& file) override;
    void SaveToFile(qorvel::skin::IniText& file) const override;

    // Rect and Point fields have no initializer here, so they start with whatever those types give
    // by default.
    qorvel::skin::Rect EmptyTransImage;
    qorvel::skin::Rect FrameRect;
    qorvel::skin::Point FrameLTPoint;
    qorvel::skin::Point FrameRBPoint;
    qorvel::skin::Rect TransRect;
    qorvel::skin::Point TransLTPoint;
    qorvel::skin::Point TransRBPoint;
    qorvel::skin::Rect CaptionRect;
    qorvel::skin::Point CaptionLTPoint;
    qorvel::skin::Point CaptionRBPoint;
    qorvel::skin::Rect ActFrameRect;
    qorvel::skin::Point ActFrameLTPoint;
    qorvel::skin::Point ActFrameRBPoint;
    qorvel::skin::Rect ActTransRect;
    qorvel::skin::Point ActTransLTPoint;
    qorvel::skin::Point ActTransRBPoint;
    qorvel::skin::Rect ActCaptionRect;
    qorvel::skin::Point ActCaptionLTPoint;
    qorvel::skin::Point ActCaptionRBPoint;
    qorvel::skin::Rect SelFrameRect;
    qorvel::skin::Point SelFrameLTPoint;
    qorvel::skin::Point SelFrameRBPoint;
    qorvel::skin::Rect SelTransRect;
    qorvel::skin::Point SelTransLTPoint;
    qorvel::skin::Point SelTransRBPoint;
    qorvel::skin::Rect SelCaptionRect;
    qorvel::skin::Point SelCaptionLTPoint;
    qorvel::skin::Point SelCaptionRBPoint;
    qorvel::skin::Rect DisFrameRect;
    qorvel::skin::Point DisFrameLTPoint;
    qorvel::skin::Point DisFrameRBPoint;
    qorvel::skin::Rect DisTransRect;
    qorvel::skin::Point DisTransLTPoint;
    qorvel::skin::Point DisTransRBPoint;
    qorvel::skin::Rect DisCaptionRect;
    qorvel::skin::Point DisCaptionLTPoint;
    qorvel::skin::Point DisCaptionRBPoint;
    // These initializers match the defaults passed to the key list in the .cpp file.
    std::string TextFontName = "Arial";
    int32_t TextFontHeight = 14;
    qorvel::skin::FontStyles TextFontStyle = 0;
    qorvel::skin::SkinColor TextFontColor = 0;
    std::string CaptionFontName = "Arial";
    int32_t CaptionFontHeight = 14;
    qorvel::skin::FontStyles CaptionFontStyle = 0;
    qorvel::skin::SkinColor CaptionFontColor = 0;
    qorvel::skin::SkinColor TransparentColor = 0;
};
