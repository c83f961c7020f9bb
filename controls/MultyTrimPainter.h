#pragma once

#include "controls/MultyTrimModel.h"

#include <QColor>
#include <QImage>
#include <QPen>

#include <functional>

class QPainter;

namespace qorvel::controls {

// Draws the trim bar into an off-screen image: the scales with their selections and hover line,
// the zoom area, the markers and the thumb, each part from the bound skin descriptor's pictures
// or in the built-in look, and each offered first to the custom-draw callback.
class MultyTrimPainter {
public:
    // Answers whether the part is still to be drawn (false: the handler drew it or wants none).
    using CustomDraw =
        std::function<bool(MTTypeDraw type, int index, bool upScale, QPainter& painter, const QRect& rect)>;

    struct Look {
        const QImage* picture = nullptr;  // the descriptor's skin picture
        const QImage* keyed = nullptr;    // the same with the skin's transparent colour cleared
        QColor face;                      // button face, shadow and highlight of the built-in look
        QColor shadow;
        QColor highlight;
        bool focused = false;
        bool alphaBlend = false;
        int alphaBlendValue = 200;
    };

    // `background` caches the skinned scale background between paints; the control empties it
    // when its size or skin changes.
    MultyTrimPainter(const MultyTrimModel& model, const Look& look, QImage& background, const CustomDraw& customDraw);

    void drawControl(QImage& target);

private:
    bool ask(MTTypeDraw type, int index, bool upper, QPainter& painter, const QRect& rect) const;
    // A part's look comes from the skin only with a descriptor whose skin rectangle is set.
    bool skinnedLook() const;
    int x(int value, bool upper, bool clamp = false) const { return model_.valueToPixel(value, upper, true, clamp); }

    void drawScale(QPainter& p, bool upper, Rect strip);
    void drawSelections(QPainter& p, bool upper, Rect strip);
    void drawBuiltInSelections(QPainter& p, bool upper, const Rect& strip);
    void drawSkinnedSelections(QPainter& p, bool upper, Rect strip);
    void drawSkinnedPart(QPainter& p, const QRect& rect, const skin::Rect& source, const skin::Point& lt,
                         const skin::Point& rt, const skin::Point& lb, const skin::Point& rb, const skin::Rect& client,
                         bool leftCap, bool rightCap);
    void drawHoverLine(QPainter& p, bool upper, const Rect& strip);
    void drawZoomArea(QPainter& p);
    void drawMarkers(QPainter& p, bool upper, const Rect& strip);
    void drawThumb(QPainter& p, bool upper, const Rect& strip);
    void drawPicture(QPainter& p, const skin::Rect& source, const QRect& target) const;
    void rectangle(QPainter& p, const QRect& r) const;

    const MultyTrimModel& model_;
    const TNCTMultyTrimSkinData* skin_;
    Look look_;
    QImage& background_;
    const CustomDraw& customDraw_;
    // The outline pen carries over from part to part as the hover line leaves it.
    QPen pen_{Qt::black, 1};
    QColor brush_;
};

}  // namespace qorvel::controls
