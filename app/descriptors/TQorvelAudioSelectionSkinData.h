/*
 * Declares the audioselection record, which extends TQorvelSelectionSkinData with three forms of
 * rects, their corner points and a wave colour, all as public fields. SaveToFile depends on
 * CheckDataCorrect, declared here as a non-virtual inline member.
 */
#pragma once

#include "app/descriptors/TQorvelSelectionSkinData.h"

// Skin type "audioselection": a selection with left-open, closed and right-open forms and a wave
// colour.
class TQorvelAudioSelectionSkinData : public TQorvelSelectionSkinData {
public:
    // explicit blocks implicit conversion from std::string; the name is moved into
    // TQorvelSelectionSkinData.
    explicit TQorvelAudioSelectionSkinData(std::string name);

    void LoadFromFile(const qorvel::skin::IniText& file) override;
    void SaveToFile(qorvel::skin::IniText& file) const override;
    // Accepts every state; SaveToFile writes nothing when it does not.
    bool CheckDataCorrect() const { return true; }

    // Rect and Point fields have no initializer and take their types' defaults; only WaveColor is
    // set to 0 here.
    qorvel::skin::Rect LeftOpenRect;
    qorvel::skin::Rect LeftOpenClientRect;
    qorvel::skin::Rect LeftOpenSelectedRect;
    qorvel::skin::Rect LeftOpenDisabledRect;
    qorvel::skin::Rect ClosedRect;
    qorvel::skin::Rect ClosedClientRect;
    qorvel::skin::Rect ClosedSelectedRect;
    qorvel::skin::Rect ClosedDisabledRect;
    qorvel::skin::Rect RightOpenRect;
    qorvel::skin::Rect RightOpenClientRect;
    qorvel::skin::Rect RightOpenSelectedRect;
    qorvel::skin::Rect RightOpenDisabledRect;
    qorvel::skin::Point LTLOPoint;
    qorvel::skin::Point RTLOPoint;
    qorvel::skin::Point LBLOPoint;
    qorvel::skin::Point RBLOPoint;
    qorvel::skin::Point LTCPoint;
    qorvel::skin::Point RTCPoint;
    qorvel::skin::Point LBCPoint;
    qorvel::skin::Point RBCPoint;
    qorvel::skin::Point LTROPoint;
    qorvel::skin::Point RTROPoint;
    qorvel::skin::Point LBROPoint;
    qorvel::skin::Point RBROPoint;
    qorvel::skin::SkinColor WaveColor = 0;
};
