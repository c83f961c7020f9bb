#pragma once

#include "platform/skin/TspSkinData.h"

#include <QWidget>

#include <string>

namespace qorvel::controls {

// The base of the custom controls that paint themselves from a skin descriptor: it finds the
// descriptor by `skinDataName` in the skin data and paints an off-screen image through
// createControlSkinImage when there is one, else through createControlDefaultImage while
// `drawDefault` is on. Either may be destroyed first: a control whose skin data is gone paints
// its default look.
class SkinnedControl : public QWidget {
public:
    explicit SkinnedControl(QWidget* parent = nullptr);
    ~SkinnedControl() override;

    skin::TspSkinData* skinData() const { return listener_.Data(); }
    virtual void setSkinData(skin::TspSkinData* skinData);
    const std::string& skinDataName() const { return skinDataName_; }
    void setSkinDataName(std::string name);
    bool drawDefault() const { return drawDefault_; }
    void setDrawDefault(bool flag);

    // The descriptor under `skinDataName`, null when the skin has none.
    const skin::TspDataSkinControl* descriptor() const;
    // The skin data holds a loaded skin.
    bool skinLoaded() const;
    // The picture a descriptor's rectangles refer to; null when it has none.
    const QImage* picture(const skin::TspDataSkinControl& descriptor) const;

protected:
    // Called after the skin data, its content or the descriptor name changed.
    virtual void changeSkinData() {}
    virtual bool hasSkinImage() const { return descriptor() != nullptr; }
    virtual void createControlDefaultImage(QImage& image) = 0;
    virtual void createControlSkinImage(QImage& image) = 0;

    void paintEvent(QPaintEvent* event) override;

private:
    skin::SkinListener listener_;
    std::string skinDataName_;
    bool drawDefault_ = true;
};

}  // namespace qorvel::controls
