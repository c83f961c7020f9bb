#pragma once

#include "controls/BoundlessSliderModel.h"
#include "controls/SkinnedControl.h"

#include <QColor>
#include <QString>
#include <QTimer>

#include <functional>

namespace qorvel::controls {

// The activity bar: while Run is on a thumb travels right in steps of Interval every 30 ms
// and re-enters at the left; with Progress on it shows a fill from Min to Position instead.
// It paints from the "boundlessslider" descriptor named by skinDataName ("ZEZBoundlessSlider"),
// else in its built-in look.
class TNCTBoundlessSlider : public SkinnedControl {
public:
    explicit TNCTBoundlessSlider(QWidget* parent = nullptr);
    ~TNCTBoundlessSlider() override;

    const BoundlessSliderModel& model() const { return model_; }
    std::function<void(int x, int y)> onMouseUp;

    QString caption() const { return caption_; }
    void setCaption(const QString& caption);
    TNCTBorderStyle borderStyle() const { return borderStyle_; }
    void setBorderStyle(TNCTBorderStyle style);
    void setSliderStyle(TNCTBlsSliderStyle style);
    void setAutoThumbLength(bool flag);
    void setThumbLength(int v);
    void setThumbCount(int v);
    void setInterval(int v) { model_.setInterval(v); }
    bool run() const { return model_.run(); }
    void setRun(bool v);
    bool progress() const { return model_.progress(); }
    void setProgress(bool v);
    void setMin(int v);
    void setMax(int v);
    int position() const { return model_.getPosition(); }
    void setPosition(int v);
    // Stops the timer and hides the thumb, keeping Run.
    void clear();

    QColor colorBorder() const { return colorBorder_; }
    void setColorBorder(const QColor& c);
    void setColorBack(const QColor& c);
    void setColorThumb(const QColor& c);
    void setColorThumbEnd(const QColor& c);

    QSize sizeHint() const override { return {200, 20}; }

protected:
    void changeSkinData() override;
    bool hasSkinImage() const override { return model_.skin() != nullptr; }
    void createControlDefaultImage(QImage& image) override;
    void createControlSkinImage(QImage& image) override;
    void resizeEvent(QResizeEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void repaintNow();
    void syncTimer();
    void applyRegion();
    void drawGradient(QImage& image, QColor a, QColor b, int x, int y, int width, int last) const;
    void drawBorder(QImage& image) const;

    BoundlessSliderModel model_;
    QTimer timer_;
    QString caption_;
    TNCTBorderStyle borderStyle_ = TNCTBorderStyle::sRect3D;
    QColor colorBorder_;
    QColor colorBack_;
    QColor colorThumb_;
    QColor colorThumbEnd_;
};

}  // namespace qorvel::controls
