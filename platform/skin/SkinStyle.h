#pragma once

#include <QProxyStyle>

namespace qorvel::skin {

class TspDataSkinKeptControl;
class TspSkinData;

// The skin's look for Qt's standard widgets: buttons, check boxes, radio buttons, edits,
// combo boxes, spin boxes, scroll bars, sliders, progress bars, tabs, group boxes, headers,
// frames of lists and trees, status bars and splitters are drawn from the skinning layer's
// looks of the skin ("button", "checkbox", "edit", ...), and the palette comes from the
// skin's colours. Anything the skin has no picture for is drawn by the Fusion style beneath.
//
// Picture keys a look may carry besides "skinrect" (the normal state): "activeskinrect"
// (hover or focus), "downskinrect", "disabledskinrect", "focusedskinrect"; check boxes
// "[active|disabled]checkimagerect" and "...uncheckimagerect"; combo boxes "buttonrect",
// "activebuttonrect", "downbuttonrect", "disabledbuttonrect"; spin boxes and scroll bars
// "upbuttonrect", "downbuttonrect" (and "active..." forms); scroll bars "thumbrect",
// "activethumbrect"; gauges "progressrect"; tabs "tabrect", "activetabrect", "mouseintabrect".
// Every part stretches between the corner sizes of the look's own corner points.
class SkinStyle : public QProxyStyle {
public:
    // The skin must outlive the style.
    explicit SkinStyle(const TspSkinData& skin);

    QPalette standardPalette() const override;
    void polish(QPalette& palette) override;
    void polish(QWidget* widget) override;
    using QProxyStyle::polish;

    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget = nullptr) const override;
    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget = nullptr) const override;
    void drawComplexControl(ComplexControl control, const QStyleOptionComplex* option, QPainter* painter,
                            const QWidget* widget = nullptr) const override;
    int pixelMetric(PixelMetric metric, const QStyleOption* option = nullptr,
                    const QWidget* widget = nullptr) const override;

private:
    const TspDataSkinKeptControl* look(const char* name) const;
    // Draws the part `key` of a look (falling back to `fallbackKey` when the look lacks it) into
    // `target`; false when there is nothing to draw, so the caller can let Fusion draw.
    bool drawPart(QPainter* painter, const QRect& target, const char* lookName, const char* key,
                  const char* fallbackKey = "skinrect") const;
    QSize partSize(const char* lookName, const char* key) const;

    const TspSkinData& skin_;
};

}  // namespace qorvel::skin
