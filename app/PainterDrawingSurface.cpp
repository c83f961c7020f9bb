/*
 * Measures and draws document text through QFontMetrics and an optional QPainter, turning each
 * byte string into a QString on the way. Without a painter, drawText does nothing, so the same
 * surface also serves a pass that only measures. decode tries strict UTF-8 first. On any error it
 * reads every byte again as Windows-1252: 0x80 to 0x9F come from the table and all other bytes
 * become the same code point.
 */
#include "app/PainterDrawingSurface.h"

#include <QPainter>
#include <QStringDecoder>

namespace {

// 0x80 to 0x9F of Windows-1252; the rest of its upper half is Latin-1. The five holes
// map to themselves, as Windows does.
constexpr char16_t kCp1252High[32] = {0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                      0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
                                      0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                      0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

}  // namespace

PainterDrawingSurface::PainterDrawingSurface(const QFont& font, const QPaintDevice* device, int clipWidth,
                                             QPainter* painter)
    : metrics_(font, device), clipWidth_(clipWidth), painter_(painter)
{
}

int PainterDrawingSurface::textWidth(std::string_view text) { return metrics_.horizontalAdvance(decode(text)); }

// Every string gets the font's full line height whatever its content, so lines stack evenly.
int PainterDrawingSurface::textHeight(std::string_view) { return metrics_.height(); }

void PainterDrawingSurface::drawText(int x, int y, std::string_view text)
{
    // y is the top of the line, but QPainter::drawText takes a baseline, hence the ascent.
    if (painter_) painter_->drawText(x, y + metrics_.ascent(), decode(text));
}

QString PainterDrawingSurface::decode(std::string_view bytes)
{
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8.decode(QByteArrayView(bytes.data(), static_cast<qsizetype>(bytes.size())));
    if (!utf8.hasError()) return text;

    // One bad byte sends the whole text here, so "caf\xE9" fails as UTF-8 and comes out as "café".
    text.clear();
    text.reserve(static_cast<qsizetype>(bytes.size()));
    for (const char c : bytes) {
        const auto b = static_cast<unsigned char>(c);
        text += (b >= 0x80 && b < 0xA0) ? QChar(kCp1252High[b - 0x80]) : QChar(b);
    }
    return text;
}
