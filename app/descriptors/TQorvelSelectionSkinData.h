#pragma once

#include "platform/skin/TspDataSkinCustomControl.h"

// Skin type "selection": a selection's pictures and fade colours; the base's skin rectangle is the
// normal state.
class TQorvelSelectionSkinData : public qorvel::skin::TspDataSkinCustomControl {
public:
    explicit TQorvelSelectionSkinData(std::string name);

    void LoadFromFile(const qorvel::skin::IniText& file) override;
    void SaveToFile(qorvel::skin::IniText& file) const override;
    // Accepts every state; SaveToFile writes nothing when it does not.
    bool CheckDataCorrect() const { return true; }

    qorvel::skin::Rect ActivedRect;
    qorvel::skin::Rect DisabledRect;
    qorvel::skin::SkinColor FadeColor = 0;
    qorvel::skin::SkinColor SelectFadeColor = 0;
    qorvel::skin::SkinColor DisabledFadeColor = 0;
};
