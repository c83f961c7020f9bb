#pragma once

#include "app/descriptors/TQorvelSelectionSkinData.h"

// Skin type "line": a selection with a header and a left and a right line end.
class TQorvelLineSkinData : public TQorvelSelectionSkinData {
public:
    explicit TQorvelLineSkinData(std::string name);

    void LoadFromFile(const qorvel::skin::IniText& file) override;
    void SaveToFile(qorvel::skin::IniText& file) const override;
    // Accepts every state; SaveToFile writes nothing when it does not.
    bool CheckDataCorrect() const { return true; }

    qorvel::skin::Rect HeaderRect;
    qorvel::skin::Rect HeaderClientRect;
    qorvel::skin::Rect HeaderSelectedRect;
    qorvel::skin::Rect HeaderDisabledRect;
    qorvel::skin::Point LTHPoint;
    qorvel::skin::Point RTHPoint;
    qorvel::skin::Point LBHPoint;
    qorvel::skin::Point RBHPoint;
    qorvel::skin::Rect LeftLineRect;
    qorvel::skin::Point LLLTPoint;
    qorvel::skin::Point LLRBPoint;
    qorvel::skin::Rect DisLeftLineRect;
    qorvel::skin::Rect SelLeftLineRect;
    qorvel::skin::Rect RightLineRect;
    qorvel::skin::Point RLLTPoint;
    qorvel::skin::Point RLRBPoint;
    qorvel::skin::Rect DisRightLineRect;
    qorvel::skin::Rect SelRightLineRect;
    int32_t TopSelectionOffset = 0;
    int32_t BottomSelectionOffset = 0;
    int32_t DrawOffset = 0;
};
