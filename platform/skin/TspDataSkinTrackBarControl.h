#pragma once

#include "platform/skin/TspDataSkinCustomControl.h"

namespace qorvel::skin {

// A track with a thumb button: the track pictures and the button in its three states.
class TspDataSkinTrackBarControl : public TspDataSkinCustomControl {
public:
    explicit TspDataSkinTrackBarControl(std::string name);

    void LoadFromFile(const IniText& file) override;
    void SaveToFile(IniText& file) const override;

    Rect ActiveSkinRect;
    Rect DisableSkinRect;
    Rect TrackArea;  // relative to `SkinRect`
    Rect ButtonRect;
    Rect ActiveButtonRect;
    Rect DisableButtonRect;
    bool Vertical = false;
    bool ButtonTransparent = false;
    SkinColor ButtonTransparentColor = 0;
};

}  // namespace qorvel::skin
