/*
 * A base widget that reaches its skin data through a listener. A change notice from that data
 * re-runs changeSkinData and repaints, just as setSkinData and setSkinDataName do. Each paint
 * fills a transparent off-screen image through the skin hook or the default hook, then draws it
 * onto the widget.
 */
#include "controls/SkinnedControl.h"

#include "platform/skin/TspSkinData.h"

#include <QPainter>

namespace qorvel::controls {

SkinnedControl::SkinnedControl(QWidget* parent) : QWidget(parent) {}

SkinnedControl::~SkinnedControl() = default;

void SkinnedControl::setSkinData(skin::TspSkinData* skinData)
{
    // The old subscription is dropped before a new one is made; null data only drops it.
    listener_.Reset();
    if (skinData) {
        // A skin loaded again replaces its descriptors: bind afresh.
        listener_ = skinData->AddChangeListener([this] {
            changeSkinData();
            update();
        });
    }
    changeSkinData();
    update();
}

void SkinnedControl::setSkinDataName(std::string name)
{
    // An unchanged name neither rebinds nor repaints.
    if (name == skinDataName_) return;
    skinDataName_ = std::move(name);
    changeSkinData();
    update();
}

void SkinnedControl::setDrawDefault(bool flag)
{
    if (flag == drawDefault_) return;
    drawDefault_ = flag;
    update();
}

const skin::TspDataSkinControl* SkinnedControl::descriptor() const
{
    const skin::TspSkinData* data = skinData();
    // The descriptor is looked up by name on every call; nothing is cached.
    return data ? data->Ctrl(data->GetControlIndex(skinDataName_)) : nullptr;
}

bool SkinnedControl::skinLoaded() const
{
    const skin::TspSkinData* data = skinData();
    return data && !data->Empty();
}

const QImage* SkinnedControl::picture(const skin::TspDataSkinControl& descriptor) const
{
    const skin::TspSkinData* data = skinData();
    if (!data) return nullptr;
    const QImage& image = data->Picture(descriptor.PictureIndex);
    // A null image is reported as no picture, so callers need only a null check.
    return image.isNull() ? nullptr : &image;
}

void SkinnedControl::paintEvent(QPaintEvent*)
{
    if (width() <= 0 || height() <= 0) return;
    // Pixels the look leaves out show what lies behind the control.
    QImage image(size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    // With no skin image and drawDefault off, the control stays fully transparent.
    if (hasSkinImage()) createControlSkinImage(image);
    else if (drawDefault_) createControlDefaultImage(image);
    QPainter painter(this);
    painter.drawImage(0, 0, image);
}

}  // namespace qorvel::controls
