#include "controls/SkinnedControl.h"

#include "platform/skin/TspSkinData.h"

#include <QPainter>

namespace qorvel::controls {

SkinnedControl::SkinnedControl(QWidget* parent) : QWidget(parent) {}

SkinnedControl::~SkinnedControl()
{
    if (skinData_ && listenerId_)
        skinData_->RemoveChangeListener(listenerId_);
}

void SkinnedControl::setSkinData(skin::TspSkinData* skinData)
{
    if (skinData_ && listenerId_)
        skinData_->RemoveChangeListener(listenerId_);
    skinData_ = skinData;
    listenerId_ = 0;
    if (skinData_) {
        // A skin loaded again replaces its descriptors: bind afresh.
        listenerId_ = skinData_->AddChangeListener([this] {
            changeSkinData();
            update();
        });
    }
    changeSkinData();
    update();
}

void SkinnedControl::setSkinDataName(std::string name)
{
    if (name == skinDataName_)
        return;
    skinDataName_ = std::move(name);
    changeSkinData();
    update();
}

void SkinnedControl::setDrawDefault(bool flag)
{
    if (flag == drawDefault_)
        return;
    drawDefault_ = flag;
    update();
}

const skin::TspDataSkinControl* SkinnedControl::descriptor() const
{
    if (!skinData_)
        return nullptr;
    return skinData_->Ctrl(skinData_->GetControlIndex(skinDataName_));
}

bool SkinnedControl::skinLoaded() const
{
    return skinData_ && !skinData_->Empty();
}

const QImage* SkinnedControl::picture(const skin::TspDataSkinControl& descriptor) const
{
    if (!skinData_)
        return nullptr;
    const QImage& image = skinData_->Picture(descriptor.PictureIndex);
    return image.isNull() ? nullptr : &image;
}

void SkinnedControl::paintEvent(QPaintEvent*)
{
    if (width() <= 0 || height() <= 0)
        return;
    // Pixels the look leaves out show what lies behind the control.
    QImage image(size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    if (hasSkinImage())
        createControlSkinImage(image);
    else if (drawDefault_)
        createControlDefaultImage(image);
    QPainter painter(this);
    painter.drawImage(0, 0, image);
}

}  // namespace qorvel::controls
