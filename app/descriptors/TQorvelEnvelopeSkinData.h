#pragma once

#include "platform/skin/TspDataSkinCustomControl.h"

// Skin type "envelope": the colours of an envelope line and its points, each normal, disabled and
// selected.
class TQorvelEnvelopeSkinData : public qorvel::skin::TspDataSkinCustomControl {
public:
    explicit TQorvelEnvelopeSkinData(std::string name);

    void LoadFromFile(const qorvel::skin::IniText& file) override;
    void SaveToFile(qorvel::skin::IniText& file) const override;

    qorvel::skin::SkinColor LineColor = 0;
    qorvel::skin::SkinColor DisabledLineColor = 0;
    qorvel::skin::SkinColor SelectedLineColor = 0;
    qorvel::skin::SkinColor PointColor = 0;
    qorvel::skin::SkinColor DisabledPointColor = 0;
    qorvel::skin::SkinColor SelectedPointColor = 0;
};
