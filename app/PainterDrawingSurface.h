#pragma once

#include "app/DrawingSurface.h"

#include <QFontMetrics>
#include <QString>

class QPainter;
class QPaintDevice;

// Measures with a font on a paint device and, given a painter, draws with its pen. The
// document view renders twice: once without a painter to learn the height, then for real.
class PainterDrawingSurface final : public DrawingSurface {
public:
    PainterDrawingSurface(const QFont& font, const QPaintDevice* device, int clipWidth, QPainter* painter = nullptr);

    int textWidth(std::string_view text) override;
    int textHeight(std::string_view text) override;
    int clipWidth() override { return clipWidth_; }
    void drawText(int x, int y, std::string_view text) override;

    // A document's bytes as text: UTF-8 when they are valid UTF-8, else the Windows Latin-1
    // code page that RTF's \'hh escapes use.
    static QString decode(std::string_view bytes);

private:
    QFontMetrics metrics_;
    int clipWidth_;
    QPainter* painter_;
};
