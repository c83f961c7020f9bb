// Draws the splash pictures of the editions, one 500 x 250 PNG each, into a folder (by default
// resources/splash of the source tree). The pictures are committed; run this after changing
// the drawing: splashpictures <folder>
#include <QCoreApplication>
#include <QDir>
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

#include <cstdio>

namespace {

// The shape picks which outline device() draws for an edition.
enum class Shape { Player, Handheld, Phone, Console, Box, Generic };

// One splash picture: the output file name, the subtitle, the two ends of the vertical background
// gradient, and an accent colour used for the glow, the film strip, the device screen and the
// subtitle.
struct Edition {
    const char* file;
    const char* line;  // what the edition converts for
    QColor top, bottom, accent;
    Shape shape;
};

// Each entry becomes one PNG in the output folder, written in this order, so two entries with the
// same file name would leave only the later picture.
const Edition kEditions[] = {
    {"zen.png", "for Creative Zen players", QColor(0x2a, 0x1b, 0x4d), QColor(0x0c, 0x08, 0x1c),
     QColor(0xb3, 0x8c, 0xff), Shape::Player},
    {"xbox.png", "for Xbox 360", QColor(0x1d, 0x4a, 0x1f), QColor(0x07, 0x16, 0x08), QColor(0x8d, 0xe0, 0x5a),
     Shape::Box},
    {"psp.png", "for Sony PSP", QColor(0x1f, 0x2b, 0x45), QColor(0x07, 0x0b, 0x16), QColor(0x7f, 0xb6, 0xff),
     Shape::Handheld},
    {"ps3.png", "for PlayStation 3", QColor(0x25, 0x25, 0x2b), QColor(0x05, 0x05, 0x08), QColor(0xd8, 0xdc, 0xe6),
     Shape::Console},
    {"ipod.png", "for iPod", QColor(0x3c, 0x44, 0x4f), QColor(0x10, 0x13, 0x18), QColor(0xf2, 0xf4, 0xf7),
     Shape::Player},
    {"generic.png", "DVD and video converter", QColor(0x12, 0x3b, 0x5e), QColor(0x04, 0x10, 0x1d),
     QColor(0xff, 0xb3, 0x47), Shape::Generic},
    {"blackberry.png", "for BlackBerry", QColor(0x2b, 0x2b, 0x2b), QColor(0x08, 0x08, 0x08), QColor(0x9a, 0xd1, 0xff),
     Shape::Phone},
    {"archos.png", "for Archos players", QColor(0x4a, 0x2a, 0x12), QColor(0x15, 0x0b, 0x04), QColor(0xff, 0xa0, 0x4a),
     Shape::Handheld},
};

// This draws a 26-pixel band across the full 500-pixel width starting at y, with two rows of holes
// at y+4 and y+16; x runs 6, 24, ... 492, giving 28 holes per row. Save and restore keep the pen
// and brush changes from reaching the caller.
void filmStrip(QPainter& p, qreal y, const QColor& accent)
{
    p.save();
    QColor strip = accent;
    strip.setAlpha(40);
    p.setPen(Qt::NoPen);
    p.setBrush(strip);
    p.drawRect(QRectF(0, y, 500, 26));
    p.setBrush(QColor(0, 0, 0, 90));
    for (int x = 6; x < 500; x += 18) p.drawRoundedRect(QRectF(x, y + 4, 9, 6), 1.5, 1.5);
    for (int x = 6; x < 500; x += 18) p.drawRoundedRect(QRectF(x, y + 16, 9, 6), 1.5, 1.5);
    p.restore();
}

// A device outline with a lit screen, standing right of the name.
void device(QPainter& p, Shape shape, const QColor& accent, QPointF centre)
{
    // After the translate, every shape is drawn around the origin, and the gradients are given in
    // those local coordinates, so the body gradient spans 80 pixels above and below the centre.
    p.save();
    p.translate(centre);
    QLinearGradient body(0, -80, 0, 80);
    body.setColorAt(0, QColor(0x5a, 0x60, 0x6a));
    body.setColorAt(1, QColor(0x1c, 0x1f, 0x24));
    QLinearGradient screen(0, -60, 0, 40);
    screen.setColorAt(0, accent.lighter(130));
    screen.setColorAt(1, accent.darker(220));
    // This one semi-transparent outline pen is shared by all shapes; only the brushes change
    // between the parts.
    p.setPen(QPen(QColor(255, 255, 255, 70), 1.5));
    switch (shape) {
        case Shape::Player:
            p.setBrush(body);
            p.drawRoundedRect(QRectF(-42, -78, 84, 156), 14, 14);
            p.setBrush(screen);
            p.drawRoundedRect(QRectF(-32, -66, 64, 56), 4, 4);
            p.setBrush(QColor(255, 255, 255, 35));
            p.drawEllipse(QPointF(0, 34), 26, 26);
            p.setBrush(body);
            p.drawEllipse(QPointF(0, 34), 9, 9);
            break;
        case Shape::Handheld:
            p.setBrush(body);
            p.drawRoundedRect(QRectF(-95, -42, 190, 84), 40, 40);
            p.setBrush(screen);
            p.drawRoundedRect(QRectF(-56, -32, 112, 64), 3, 3);
            p.setBrush(QColor(255, 255, 255, 45));
            // Four small dots on the left and four larger ones on the right sit on either side of
            // the 112-pixel screen, inside the 190-pixel body.
            for (QPointF d : {QPointF(-76, -8), QPointF(-76, 8), QPointF(-84, 0), QPointF(-68, 0)})
                p.drawEllipse(d, 4, 4);
            for (QPointF d : {QPointF(76, -10), QPointF(76, 10), QPointF(66, 0), QPointF(86, 0)})
                p.drawEllipse(d, 5, 5);
            break;
        case Shape::Phone:
            p.setBrush(body);
            p.drawRoundedRect(QRectF(-44, -82, 88, 164), 12, 12);
            p.setBrush(screen);
            p.drawRoundedRect(QRectF(-34, -70, 68, 58), 3, 3);
            p.setBrush(QColor(255, 255, 255, 40));
            // The key grid has 4 rows of 5 keys; the columns start at -33, -19.5, -6, 7.5 and 21,
            // so the last key ends at 32, inside the 68-pixel-wide screen.
            for (int row = 0; row < 4; ++row)
                for (int col = 0; col < 5; ++col)
                    p.drawRoundedRect(QRectF(-33 + col * 13.5, 8 + row * 15, 11, 11), 2, 2);
            break;
        case Shape::Console:
            p.setBrush(body);
            p.drawRoundedRect(QRectF(-100, -28, 200, 56), 24, 24);
            p.setBrush(screen);
            p.drawRect(QRectF(-70, -3, 120, 4));
            p.setBrush(QColor(255, 255, 255, 60));
            p.drawEllipse(QPointF(72, 0), 6, 6);
            break;
        case Shape::Box:
            p.setBrush(body);
            p.drawRoundedRect(QRectF(-40, -88, 80, 176), 18, 18);
            p.setBrush(screen);
            p.drawEllipse(QPointF(0, -40), 18, 18);
            p.setBrush(QColor(255, 255, 255, 40));
            p.drawRect(QRectF(-28, 40, 56, 4));
            break;
        // The braces are needed because this case declares local gradient and path objects.
        case Shape::Generic: {
            p.setBrush(QColor(255, 255, 255, 30));
            p.drawEllipse(QPointF(0, 0), 78, 78);
            QRadialGradient disc(QPointF(-20, -20), 90);
            disc.setColorAt(0, QColor(0xe8, 0xee, 0xf5));
            disc.setColorAt(0.5, accent.lighter(110));
            disc.setColorAt(1, QColor(0x6a, 0x7d, 0x96));
            p.setBrush(disc);
            p.drawEllipse(QPointF(0, 0), 70, 70);
            p.setBrush(QColor(0x08, 0x12, 0x20));
            p.drawEllipse(QPointF(0, 0), 12, 12);
            QPainterPath play;
            play.moveTo(-12, -22);
            play.lineTo(26, 0);
            play.lineTo(-12, 22);
            play.closeSubpath();
            // This second translate moves the play triangle to the lower right of the disc; the
            // restore at the end undoes it together with the centring translate.
            p.translate(78, 52);
            p.setBrush(accent);
            p.drawPath(play);
            break;
        }
    }
    p.restore();
}

QImage draw(const Edition& e)
{
    // The image is painted with an alpha channel but converted to RGB32 before it is saved.
    QImage image(500, 250, QImage::Format_ARGB32_Premultiplied);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    QLinearGradient sky(0, 0, 0, 250);
    sky.setColorAt(0, e.top);
    sky.setColorAt(1, e.bottom);
    p.fillRect(image.rect(), sky);
    QRadialGradient glow(QPointF(395, 110), 170);
    QColor halo = e.accent;
    halo.setAlpha(70);
    glow.setColorAt(0, halo);
    glow.setColorAt(1, Qt::transparent);
    // The glow is centred near the device's centre of 395,104 and fades to transparent 170 pixels
    // out, lighting the right side behind the device.
    p.fillRect(image.rect(), glow);
    filmStrip(p, 196, e.accent);
    // The disc shape is moved left because its triangle reaches 78+26 = 104 pixels right of the
    // centre; at 395 that would end at 499 on a 500-wide image, while at 370 it ends at 474.
    device(p, e.shape, e.accent, QPointF(e.shape == Shape::Generic ? 370 : 395, 104));

    QFont title(QStringLiteral("DejaVu Sans"));
    title.setPixelSize(42);
    title.setBold(true);
    title.setLetterSpacing(QFont::AbsoluteSpacing, -1);
    p.setFont(title);
    // The dark copy is drawn two pixels right and down before the white copy, so it shows as a
    // drop shadow beneath it.
    p.setPen(QColor(0, 0, 0, 110));
    p.drawText(QPointF(30, 102), QStringLiteral("Cliprunner"));
    p.setPen(Qt::white);
    p.drawText(QPointF(28, 100), QStringLiteral("Cliprunner"));

    QFont line(QStringLiteral("DejaVu Sans"));
    line.setPixelSize(16);
    p.setFont(line);
    p.setPen(e.accent);
    // A subtitle longer than the 280-pixel width wraps within the 60-pixel-high box above the
    // small text row.
    p.drawText(QRectF(30, 112, 280, 60), Qt::AlignLeft | Qt::TextWordWrap, QString::fromUtf8(e.line));

    QFont small(QStringLiteral("DejaVu Sans"));
    small.setPixelSize(11);
    p.setFont(small);
    p.setPen(QColor(255, 255, 255, 150));
    // Both small texts share the row at y 172, above the film strip at 196: one is left-aligned in
    // 30 to 230, the other right-aligned in 270 to 470.
    p.drawText(QRectF(30, 172, 200, 16), Qt::AlignLeft, QStringLiteral("Telvix"));
    p.drawText(QRectF(270, 172, 200, 16), Qt::AlignRight, QStringLiteral("Loading..."));
    return image;
}

}  // namespace

int main(int argc, char** argv)
{
    // The offscreen platform is set before QGuiApplication is created, so no display is needed; a
    // GUI application object is required for font rendering.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    // The default folder is relative to the working directory, so it only points into the source
    // tree when the tool is run from the tree's root.
    const QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("resources/splash");
    // mkpath creates any missing parent folders and also succeeds if the folder already exists.
    if (!QDir().mkpath(folder)) {
        std::fprintf(stderr, "cannot create %s\n", qPrintable(folder));
        return 1;
    }
    // Writing stops at the first failed save with status 1, and pictures already written are left
    // in place.
    for (const auto& e : kEditions) {
        const QString path = QDir(folder).filePath(QString::fromLatin1(e.file));
        if (!draw(e).convertToFormat(QImage::Format_RGB32).save(path, "PNG")) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
            return 1;
        }
    }
    return 0;
}
