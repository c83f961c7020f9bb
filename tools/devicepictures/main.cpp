// Draws the device pictures of the device tree: 32 device silhouettes in the order of a
// profile's ImageIndex, each 64 x 64 (large/) and 16 x 16 (small/), and the 16 x 16 expand
// pictures of the category rows, into a folder (by default resources/devices of the source
// tree). The pictures are committed; run this after changing the drawing:
//   devicepictures <folder> [--sheet <file>]
// --sheet also writes one picture with all of them side by side, large above small, to look at.
#include "wizard/device/DevicePictureNames.h"

#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include <cstdio>
#include <functional>
#include <vector>

namespace {

// One look for every device: a dark or silver body with a soft top light, a lit screen whose
// colour tells the family, and light controls.
struct Family {
    QColor screen;
    bool silver;
};
const Family kSony{QColor(0x3f, 0x7c, 0xe0), false};
const Family kApple{QColor(0x6f, 0xb6, 0xf2), true};
const Family kMicrosoft{QColor(0x5c, 0xc0, 0x4a), false};
const Family kArchos{QColor(0xf0, 0x8a, 0x2e), false};
const Family kCreative{QColor(0x9a, 0x6c, 0xe8), false};
const Family kEpson{QColor(0x2f, 0xb8, 0xb0), false};
const Family kPhone{QColor(0x3c, 0xc8, 0xe8), false};
const Family kHome{QColor(0x6a, 0x8c, 0xc8), false};

class Artist {
public:
    Artist(QPainter& p, const Family& f) : p_(p), f_(f) {}

    void body(const QRectF& r, qreal radius) const
    {
        QLinearGradient g(r.topLeft(), r.bottomLeft());
        if (f_.silver) {
            g.setColorAt(0, QColor(0xf4, 0xf5, 0xf7));
            g.setColorAt(1, QColor(0xb4, 0xb9, 0xc1));
        } else {
            g.setColorAt(0, QColor(0x66, 0x6d, 0x78));
            g.setColorAt(1, QColor(0x22, 0x26, 0x2c));
        }
        p_.setPen(QPen(outline(), 1.5));
        p_.setBrush(g);
        p_.drawRoundedRect(r, radius, radius);
    }
    void bodyPath(const QPainterPath& path) const
    {
        QRectF r = path.boundingRect();
        QLinearGradient g(r.topLeft(), r.bottomLeft());
        g.setColorAt(0, f_.silver ? QColor(0xf4, 0xf5, 0xf7) : QColor(0x66, 0x6d, 0x78));
        g.setColorAt(1, f_.silver ? QColor(0xb4, 0xb9, 0xc1) : QColor(0x22, 0x26, 0x2c));
        p_.setPen(QPen(outline(), 1.5));
        p_.setBrush(g);
        p_.drawPath(path);
    }
    void screen(const QRectF& r, qreal radius = 1.5) const
    {
        QLinearGradient g(r.topLeft(), r.bottomRight());
        g.setColorAt(0, f_.screen.lighter(150));
        g.setColorAt(1, f_.screen.darker(170));
        p_.setPen(QPen(QColor(0x10, 0x12, 0x16), 1.2));
        p_.setBrush(g);
        p_.drawRoundedRect(r, radius, radius);
        // A glint across the upper left corner.
        QPainterPath glint;
        glint.moveTo(r.topLeft() + QPointF(1, 1));
        glint.lineTo(r.left() + r.width() * 0.55, r.top() + 1);
        glint.lineTo(r.left() + 1, r.top() + r.height() * 0.6);
        glint.closeSubpath();
        p_.setPen(Qt::NoPen);
        p_.setBrush(QColor(255, 255, 255, 55));
        p_.drawPath(glint);
    }
    void button(QPointF c, qreal radius) const
    {
        p_.setPen(QPen(outline(), 1));
        p_.setBrush(control());
        p_.drawEllipse(c, radius, radius);
    }
    void key(const QRectF& r) const
    {
        p_.setPen(Qt::NoPen);
        p_.setBrush(control());
        p_.drawRoundedRect(r, 1, 1);
    }
    void wheel(QPointF c, qreal radius) const
    {
        p_.setPen(QPen(outline(), 1));
        p_.setBrush(f_.silver ? QColor(0xe2, 0xe5, 0xea) : QColor(0x4c, 0x52, 0x5c));
        p_.drawEllipse(c, radius, radius);
        p_.setBrush(f_.silver ? QColor(0xfa, 0xfb, 0xfc) : QColor(0x30, 0x34, 0x3a));
        p_.drawEllipse(c, radius * 0.38, radius * 0.38);
    }
    void keypad(const QRectF& r, int columns, int rows) const
    {
        const qreal w = r.width() / columns, h = r.height() / rows;
        for (int y = 0; y < rows; ++y)
            for (int x = 0; x < columns; ++x)
                key(QRectF(r.left() + x * w + 0.8, r.top() + y * h + 0.8, w - 1.6, h - 1.6));
    }
    void disc(QPointF c, qreal radius) const
    {
        QLinearGradient g(c - QPointF(radius, radius), c + QPointF(radius, radius));
        g.setColorAt(0, QColor(0xf2, 0xf4, 0xf8));
        g.setColorAt(0.5, QColor(0xb8, 0xd0, 0xf0));
        g.setColorAt(1, QColor(0xe8, 0xd8, 0xf4));
        p_.setPen(QPen(QColor(0x50, 0x58, 0x64), 1));
        p_.setBrush(g);
        p_.drawEllipse(c, radius, radius);
        p_.setBrush(QColor(0x30, 0x34, 0x3a));
        p_.drawEllipse(c, radius * 0.22, radius * 0.22);
    }
    void slot(const QRectF& r) const
    {
        p_.setPen(Qt::NoPen);
        p_.setBrush(QColor(0x0c, 0x0e, 0x11));
        p_.drawRoundedRect(r, 1, 1);
    }
    void light(QPointF c, qreal radius) const
    {
        p_.setPen(Qt::NoPen);
        p_.setBrush(f_.screen.lighter(140));
        p_.drawEllipse(c, radius, radius);
    }
    QColor control() const { return f_.silver ? QColor(0x8c, 0x93, 0x9e) : QColor(0xb8, 0xbe, 0xc8); }
    QColor outline() const { return f_.silver ? QColor(0x6a, 0x70, 0x7a) : QColor(0x10, 0x12, 0x16); }
    QPainter& painter() const { return p_; }

private:
    QPainter& p_;
    const Family& f_;
};

// Candy-bar phone: screen on top, a keypad below.
void keypadPhone(const Artist& a, bool antenna)
{
    if (antenna) a.body(QRectF(37, 4, 5, 10), 2);
    a.body(QRectF(20, 8, 24, 52), 6);
    a.screen(QRectF(24, 14, 16, 16));
    a.key(QRectF(25, 33, 14, 3));
    a.keypad(QRectF(24, 38, 16, 18), 3, 4);
}

// A portable player standing upright: screen above, wheel below.
void wheelPlayer(const Artist& a, const QRectF& bodyRect, qreal screenHeight, qreal wheelRadius)
{
    a.body(bodyRect, 6);
    const QRectF s(bodyRect.left() + 4, bodyRect.top() + 4, bodyRect.width() - 8, screenHeight);
    a.screen(s);
    const qreal below = bodyRect.bottom() - s.bottom();
    a.wheel(QPointF(bodyRect.center().x(), s.bottom() + below / 2), wheelRadius);
}

// A wide player or viewer: a landscape body with the screen to one side and controls beside it.
void widePlayer(const Artist& a, const QRectF& r, qreal screenShare, bool controlsRight, int buttons)
{
    a.body(r, 5);
    const qreal sw = (r.width() - 10) * screenShare;
    const QRectF s(controlsRight ? r.left() + 4 : r.right() - 4 - sw, r.top() + 4, sw, r.height() - 8);
    a.screen(s);
    const qreal cx = controlsRight ? (s.right() + r.right()) / 2 : (r.left() + s.left()) / 2;
    const qreal step = (r.height() - 10) / qMax(1, buttons);
    for (int i = 0; i < buttons; ++i) a.button(QPointF(cx, r.top() + 5 + step * (i + 0.5)), qMin(2.6, step / 2.6));
}

// A photo viewer: landscape screen with a row of keys below it.
void photoViewer(const Artist& a, qreal bodyWidth, int keys, bool pad)
{
    const QRectF r(32 - bodyWidth / 2, 14, bodyWidth, 38);
    a.body(r, 5);
    const QRectF s(r.left() + 4, r.top() + 4, r.width() - (pad ? 18 : 8), 24);
    a.screen(s);
    if (pad) a.wheel(QPointF(r.right() - 7, s.center().y()), 4.5);
    const qreal kw = (s.width() - 2) / keys;
    for (int i = 0; i < keys; ++i) a.key(QRectF(s.left() + 1 + i * kw + 0.6, r.bottom() - 7, kw - 1.2, 3));
}

using Drawing = std::function<void(QPainter&)>;

Drawing with(const Family& f, std::function<void(const Artist&)> draw)
{
    return [&f, draw](QPainter& p) { draw(Artist(p, f)); };
}

// In the order of DevicePictureNames.
const Drawing kPictures[32] = {
    // DVDP: a DVD player with an open tray and a disc.
    with(kHome,
         [](const Artist& a) {
             a.body(QRectF(4, 30, 56, 18), 3);
             a.slot(QRectF(9, 35, 26, 4));
             a.screen(QRectF(40, 34, 14, 6), 1);
             a.button(QPointF(12, 43), 1.6);
             a.button(QPointF(18, 43), 1.6);
             a.disc(QPointF(24, 20), 12);
         }),
    // SonyPSP: a wide handheld with rounded ends, pad left and buttons right.
    with(kSony,
         [](const Artist& a) {
             a.body(QRectF(2, 19, 60, 26), 13);
             a.screen(QRectF(17, 22, 30, 20));
             a.key(QRectF(6, 30, 7, 2.4));
             a.key(QRectF(8.3, 27.6, 2.4, 7));
             a.button(QPointF(55, 28), 1.7);
             a.button(QPointF(51, 32), 1.7);
             a.button(QPointF(59, 32), 1.7);
             a.button(QPointF(55, 36), 1.7);
         }),
    // PDP: a portable DVD player opened like a clamshell.
    with(kHome,
         [](const Artist& a) {
             a.body(QRectF(8, 6, 48, 32), 3);
             a.screen(QRectF(12, 10, 40, 24));
             QPainterPath base;
             base.moveTo(8, 40);
             base.lineTo(56, 40);
             base.lineTo(62, 56);
             base.lineTo(2, 56);
             base.closeSubpath();
             a.bodyPath(base);
             a.disc(QPointF(32, 48), 6);
             a.button(QPointF(50, 50), 1.6);
         }),
    // PMP: a portable media player, landscape, screen left and a pad right.
    with(kHome,
         [](const Artist& a) {
             a.body(QRectF(4, 16, 56, 32), 6);
             a.screen(QRectF(8, 20, 34, 24));
             a.wheel(QPointF(51, 32), 6);
         }),
    // PC: a monitor on its stand.
    with(kHome,
         [](const Artist& a) {
             a.body(QRectF(4, 6, 56, 38), 3);
             a.screen(QRectF(8, 10, 48, 30), 1);
             QPainterPath stand;
             stand.moveTo(27, 44);
             stand.lineTo(37, 44);
             stand.lineTo(40, 54);
             stand.lineTo(24, 54);
             stand.closeSubpath();
             a.bodyPath(stand);
             a.body(QRectF(16, 54, 32, 5), 2);
         }),
    // user: the picture of every user preset: a person over a settings sheet.
    [](QPainter& p) {
        const Family amber{QColor(0xf2, 0xb2, 0x3c), false};
        Artist a(p, amber);
        a.body(QRectF(10, 6, 38, 50), 3);
        for (int i = 0; i < 5; ++i) a.key(QRectF(15, 12 + i * 6, 20 - (i % 2) * 6, 2.4));
        p.setPen(QPen(QColor(0x10, 0x12, 0x16), 1.5));
        QLinearGradient g(0, 28, 0, 62);
        g.setColorAt(0, amber.screen.lighter(130));
        g.setColorAt(1, amber.screen.darker(160));
        p.setBrush(g);
        p.drawEllipse(QPointF(44, 36), 8, 8);
        QPainterPath shoulders;
        shoulders.moveTo(28, 62);
        shoulders.cubicTo(28, 46, 60, 46, 60, 62);
        shoulders.closeSubpath();
        p.drawPath(shoulders);
    },
    // gsm: a keypad phone.
    with(kPhone, [](const Artist& a) { keypadPhone(a, false); }),
    // cdma: a flip phone, opened, with its antenna.
    with(kPhone,
         [](const Artist& a) {
             a.body(QRectF(38, 2, 4, 8), 2);
             a.body(QRectF(21, 6, 22, 26), 5);
             a.screen(QRectF(25, 10, 14, 18));
             a.body(QRectF(21, 33, 22, 28), 5);
             a.keypad(QRectF(24, 37, 16, 20), 3, 4);
         }),
    // ipodcl: a classic wheel player.
    with(kApple, [](const Artist& a) { wheelPlayer(a, QRectF(16, 4, 32, 56), 22, 10); }),
    // archos: a landscape player, screen left, buttons right.
    with(kArchos, [](const Artist& a) { widePlayer(a, QRectF(4, 18, 56, 30), 0.78, true, 3); }),
    // zen: a small player with a vertical pad beside the screen.
    with(kCreative,
         [](const Artist& a) {
             a.body(QRectF(8, 14, 48, 36), 7);
             a.screen(QRectF(12, 18, 30, 28));
             a.body(QRectF(46, 18, 6, 28), 3);
             a.button(QPointF(49, 24), 1.4);
             a.button(QPointF(49, 40), 1.4);
         }),
    // epson2000: a photo viewer.
    with(kEpson, [](const Artist& a) { photoViewer(a, 46, 4, false); }),
    // bb: a phone with a full keyboard and a trackball.
    with(kPhone,
         [](const Artist& a) {
             a.body(QRectF(16, 4, 32, 56), 6);
             a.screen(QRectF(20, 8, 24, 20));
             a.button(QPointF(32, 32), 2.2);
             a.keypad(QRectF(19, 37, 26, 19), 5, 4);
         }),
    // apple: a small square media box with its remote.
    with(kApple,
         [](const Artist& a) {
             a.body(QRectF(4, 26, 40, 22), 5);
             a.light(QPointF(38, 42), 1.5);
             a.body(QRectF(50, 14, 8, 38), 3);
             a.wheel(QPointF(54, 22), 3);
         }),
    // ps3: a console with a curved top and a disc slot.
    with(kSony,
         [](const Artist& a) {
             QPainterPath box;
             box.moveTo(4, 50);
             box.lineTo(4, 30);
             box.cubicTo(4, 18, 60, 18, 60, 30);
             box.lineTo(60, 50);
             box.closeSubpath();
             a.bodyPath(box);
             a.slot(QRectF(14, 34, 36, 3));
             a.light(QPointF(54, 44), 1.4);
             a.body(QRectF(2, 50, 60, 5), 2);
         }),
    // xbox: an upright console with concave sides and a ring button.
    with(kMicrosoft,
         [](const Artist& a) {
             QPainterPath box;
             box.moveTo(18, 4);
             box.lineTo(46, 4);
             box.quadTo(40, 32, 46, 60);
             box.lineTo(18, 60);
             box.quadTo(24, 32, 18, 4);
             box.closeSubpath();
             a.bodyPath(box);
             a.slot(QRectF(27, 10, 10, 2.5));
             a.painter().setPen(QPen(QColor(0x8d, 0xe0, 0x5a), 1.6));
             a.painter().setBrush(Qt::NoBrush);
             a.painter().drawEllipse(QPointF(32, 44), 4.5, 4.5);
         }),
    // zune: a player with a square pad below the screen.
    with(kMicrosoft,
         [](const Artist& a) {
             a.body(QRectF(16, 4, 32, 56), 6);
             a.screen(QRectF(20, 8, 24, 28));
             a.body(QRectF(25, 41, 14, 14), 4);
             a.key(QRectF(30, 46, 4, 4));
         }),
    // pocketpc: a handheld computer with its stylus.
    with(kPhone,
         [](const Artist& a) {
             a.body(QRectF(12, 4, 34, 56), 4);
             a.screen(QRectF(16, 8, 26, 34));
             for (int i = 0; i < 4; ++i) a.button(QPointF(19 + i * 6.7, 51), 2.2);
             a.body(QRectF(50, 8, 3, 48), 1.5);
         }),
    // smartphone: a slim phone with a large screen and a few keys.
    with(kPhone,
         [](const Artist& a) {
             a.body(QRectF(20, 4, 24, 56), 5);
             a.screen(QRectF(24, 9, 16, 24));
             a.key(QRectF(24, 36, 7, 3));
             a.key(QRectF(33, 36, 7, 3));
             a.keypad(QRectF(24, 41, 16, 15), 3, 3);
         }),
    // ipodtch: a touch player, all screen, one button.
    with(kApple,
         [](const Artist& a) {
             a.body(QRectF(17, 2, 30, 60), 6);
             a.screen(QRectF(20, 9, 24, 44));
             a.button(QPointF(32, 57.5), 2.2);
         }),
    // iphone: a touch phone with an earpiece and one button.
    with(kApple,
         [](const Artist& a) {
             a.body(QRectF(16, 2, 32, 60), 7);
             a.key(QRectF(28, 5, 8, 1.6));
             a.screen(QRectF(19, 9, 26, 43));
             a.button(QPointF(32, 57), 2.6);
         }),
    // ipod5g: a wheel player with a wider video screen.
    with(kApple, [](const Artist& a) { wheelPlayer(a, QRectF(13, 4, 38, 56), 26, 10); }),
    // ipodnano: a slim wheel player.
    with(kApple, [](const Artist& a) { wheelPlayer(a, QRectF(21, 4, 22, 56), 18, 7.5); }),
    // archos704: a wide tablet with speakers on both sides.
    with(kArchos,
         [](const Artist& a) {
             a.body(QRectF(2, 16, 60, 32), 5);
             a.screen(QRectF(10, 19, 44, 26));
             for (int i = 0; i < 3; ++i) {
                 a.button(QPointF(6, 24 + i * 8), 1.3);
                 a.button(QPointF(58, 24 + i * 8), 1.3);
             }
         }),
    // archos705: a wide tablet leaning on its stand.
    with(kArchos,
         [](const Artist& a) {
             QPainterPath stand;
             stand.moveTo(40, 40);
             stand.lineTo(54, 56);
             stand.lineTo(48, 56);
             stand.lineTo(34, 42);
             stand.closeSubpath();
             a.bodyPath(stand);
             a.body(QRectF(3, 12, 58, 34), 5);
             a.screen(QRectF(7, 15, 50, 28));
         }),
    // archosav500: a player with the screen left and a pad right.
    with(kArchos,
         [](const Artist& a) {
             a.body(QRectF(4, 16, 56, 32), 5);
             a.screen(QRectF(8, 20, 34, 24));
             a.wheel(QPointF(51, 27), 4.5);
             a.key(QRectF(46, 37, 10, 3));
             a.key(QRectF(46, 42, 10, 3));
         }),
    // archosav700: a widescreen player with a column of buttons.
    with(kArchos, [](const Artist& a) { widePlayer(a, QRectF(2, 14, 60, 36), 0.84, false, 4); }),
    // zenm: a tiny upright player with a touch strip below the screen.
    with(kCreative,
         [](const Artist& a) {
             a.body(QRectF(20, 6, 24, 52), 6);
             a.screen(QRectF(24, 11, 16, 16));
             a.body(QRectF(29, 31, 6, 22), 3);
             a.key(QRectF(23.5, 33, 3, 3));
             a.key(QRectF(37.5, 33, 3, 3));
         }),
    // zenw: a widescreen player with buttons right.
    with(kCreative, [](const Artist& a) { widePlayer(a, QRectF(3, 17, 58, 30), 0.8, true, 4); }),
    // epson3000, epson4000, epson5000: photo viewers, each larger with more controls.
    with(kEpson, [](const Artist& a) { photoViewer(a, 50, 4, true); }),
    with(kEpson, [](const Artist& a) { photoViewer(a, 56, 5, true); }),
    with(kEpson, [](const Artist& a) { photoViewer(a, 60, 6, true); }),
};

QImage draw(const Drawing& drawing)
{
    QImage image(64, 64, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    drawing(p);
    return image;
}

// The expand pictures: a small square with a plus or a minus.
QImage expander(bool open)
{
    QImage image(16, 16, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient g(0, 3, 0, 13);
    g.setColorAt(0, QColor(0xfc, 0xfc, 0xfd));
    g.setColorAt(1, QColor(0xd4, 0xd8, 0xde));
    p.setPen(QPen(QColor(0x6a, 0x70, 0x7a), 1));
    p.setBrush(g);
    p.drawRoundedRect(QRectF(3.5, 3.5, 9, 9), 1.5, 1.5);
    p.setPen(QPen(QColor(0x22, 0x26, 0x2c), 1.4));
    p.drawLine(QPointF(5.5, 8), QPointF(10.5, 8));
    if (!open) p.drawLine(QPointF(8, 5.5), QPointF(8, 10.5));
    return image;
}

QImage contactSheet(const std::vector<QImage>& large, const std::vector<QImage>& small)
{
    const int columns = 8;
    const int rows = int(large.size() + columns - 1) / columns;
    QImage sheet(columns * 72 + 8, rows * 72 + 8 + 2 * 24, QImage::Format_ARGB32_Premultiplied);
    sheet.fill(QColor(0xe8, 0xe8, 0xe8));
    QPainter p(&sheet);
    for (size_t i = 0; i < large.size(); ++i)
        p.drawImage(QPoint(8 + int(i % columns) * 72, 8 + int(i / columns) * 72), large[i]);
    for (size_t i = 0; i < small.size(); ++i)
        p.drawImage(QPoint(8 + int(i % 18) * 24, 8 + rows * 72 + int(i / 18) * 24), small[i]);
    return sheet;
}

bool save(const QImage& image, const QString& path)
{
    if (image.save(path, "PNG")) return true;
    std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
    return false;
}

}  // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QDir folder(argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("resources/devices"));
    if (!QDir().mkpath(folder.filePath("large")) || !QDir().mkpath(folder.filePath("small"))) {
        std::fprintf(stderr, "cannot create the folders in %s\n", qPrintable(folder.path()));
        return 1;
    }
    std::vector<QImage> larges, smalls;
    for (size_t i = 0; i < DevicePictureNames.size(); ++i) {
        const QString file =
            QString::fromLatin1(DevicePictureNames[i].data(), qsizetype(DevicePictureNames[i].size())) + ".png";
        const QImage large = draw(kPictures[i]);
        // Drawn large and reduced, so the small icon keeps the outline of the large one.
        const QImage small = large.scaled(16, 16, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        if (!save(large, folder.filePath("large/" + file)) || !save(small, folder.filePath("small/" + file))) return 1;
        larges.push_back(large);
        smalls.push_back(small);
    }
    for (size_t i = 0; i < CategoryPictureNames.size(); ++i) {
        const QString file =
            QString::fromLatin1(CategoryPictureNames[i].data(), qsizetype(CategoryPictureNames[i].size())) + ".png";
        smalls.push_back(expander(i == 1));
        if (!save(smalls.back(), folder.filePath("small/" + file))) return 1;
    }
    if (argc > 3 && QByteArray(argv[2]) == "--sheet") {
        const QImage sheet = contactSheet(larges, smalls);
        if (!save(sheet.scaled(sheet.size() * 2), QString::fromLocal8Bit(argv[3]))) return 1;
    }
    return 0;
}
