#pragma once

#include "app/descriptors/TQorvelSelectionSkinData.h"

// Skin type "groupline": a group line whose header has a closed and an open form.
class TQorvelGroupLineSkinData : public TQorvelSelectionSkinData {
public:
    explicit TQorvelGroupLineSkinData(std::string name);

    void LoadFromFile(const qorvel::skin::IniText& file) override;
    void SaveToFile(qorvel::skin::IniText& file) const override;
    // Accepts every state; SaveToFile writes nothing when it does not.
    bool CheckDataCorrect() const { return true; }

    qorvel::skin::Rect HeaderRect;
    qorvel::skin::Rect HeaderSelectedRect;
    qorvel::skin::Rect HeaderDisabledRect;
    qorvel::skin::Rect OpenHeaderRect;
    qorvel::skin::Rect OpenHeaderSelectedRect;
    qorvel::skin::Rect OpenHeaderDisabledRect;
    int32_t DrawOffset = 0;
};
