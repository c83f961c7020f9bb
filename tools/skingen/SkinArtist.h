#pragma once

#include <QColor>
#include <QPainter>
#include <QRect>

// The program's look: its colours and the few shapes every skin part is drawn from.
class SkinArtist {
public:
    enum class State { Normal, Hover, Pressed, Disabled, Focused };
    enum class Arrow { Up, Down, Left, Right };

    // Colours of the look, shared with the skin's colour section.
    static QColor face() { return {0xE9, 0xED, 0xF2}; }
    static QColor window() { return {0xF4, 0xF6, 0xF9}; }
    static QColor base() { return Qt::white; }
    static QColor text() { return {0x1E, 0x2A, 0x38}; }
    static QColor disabledText() { return {0x9A, 0xA3, 0xAF}; }
    static QColor border() { return {0x8E, 0x9B, 0xAE}; }
    static QColor shadow() { return {0x6B, 0x7A, 0x90}; }
    static QColor light() { return {0xFF, 0xFF, 0xFF}; }
    static QColor accent() { return {0x2F, 0x74, 0xC0}; }
    static QColor accentLight() { return {0x8C, 0xB8, 0xE8}; }

    // A rounded, shaded face with a one-pixel border, as buttons and handles have.
    static void bevel(QPainter& p, QRectF r, State state, qreal radius = 3);
    // A flat, sunken box for text entry and lists.
    static void field(QPainter& p, QRectF r, State state);
    // A raised or flat panel; `radius` 0 gives square corners.
    static void panel(QPainter& p, QRectF r, QColor top, QColor bottom, QColor edge, qreal radius = 0);
    static void arrow(QPainter& p, QRectF r, Arrow direction, QColor color);
    static void checkBox(QPainter& p, QRectF r, bool checked, State state);
    static void radio(QPainter& p, QRectF r, bool checked, State state);
    // A bar filled with the accent colour, for progress and selections.
    static void accentBar(QPainter& p, QRectF r, qreal radius, qreal strength = 1.0);
};
