#pragma once

#include <QImage>
#include <QWidget>

// The window a form's shadow is drawn in: borderless, see-through where its picture is, never
// active and never in the way of the mouse.
class TShadowWindow : public QWidget {
public:
    TShadowWindow();

    // Shows `picture` (premultiplied alpha) at `screenRect`, whose size it must have.
    void SetPicture(const QImage& picture, const QRect& screenRect);
    const QImage& Picture() const { return picture_; }
    bool HasPicture() const { return !picture_.isNull(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QImage picture_;
};
