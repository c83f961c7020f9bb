/*
 * Makes the borderless, input-transparent tool window a form's shadow lives in, and paints its
 * picture by replacing every pixel, so the transparent parts stay see-through.
 */
#include "app/TShadowWindow.h"

#include <QPainter>

TShadowWindow::TShadowWindow()
    : QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowTransparentForInput |
                           Qt::WindowDoesNotAcceptFocus | Qt::NoDropShadowWindowHint)
{
    setObjectName(QStringLiteral("ShadowWindow"));
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_ShowWithoutActivating);
    setAttribute(Qt::WA_NoSystemBackground);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
}

void TShadowWindow::SetPicture(const QImage& picture, const QRect& screenRect)
{
    picture_ = picture;
    // The window takes the picture's rectangle, so the picture drawn at 0,0 fills it exactly.
    setGeometry(screenRect);
    update();
}

void TShadowWindow::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // Source mode writes the cleared and drawn pixels as they are, instead of blending them over
    // what the window held before.
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.fillRect(rect(), Qt::transparent);
    if (!picture_.isNull()) painter.drawImage(0, 0, picture_);
}
