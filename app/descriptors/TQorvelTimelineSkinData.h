/*
 * Declares the timeline descriptor: the base custom-control data plus seven colour fields, each
 * starting at 0, read and written by overrides of the base's IniText load and save.
 */
#pragma once

#include "platform/skin/TspDataSkinCustomControl.h"

// Skin type "timeline": the colours of a timeline.
class TQorvelTimelineSkinData : public qorvel::skin::TspDataSkinCustomControl {
public:
    explicit TQorvelTimelineSkinData(std::string name);

    void LoadFromFile(const qorvel::skin::IniText& file) override;
    void SaveToFile(qorvel::skin::IniText& file) const override;

    qorvel::skin::SkinColor CursorColor = 0;
    qorvel::skin::SkinColor MoveCursorColor = 0;
    qorvel::skin::SkinColor FullLineColor = 0;
    qorvel::skin::SkinColor MarkerColor = 0;
    qorvel::skin::SkinColor ActivedMarkerColor = 0;
    qorvel::skin::SkinColor FixedMarkerColor = 0;
    qorvel::skin::SkinColor MoveRectColor = 0;
};
