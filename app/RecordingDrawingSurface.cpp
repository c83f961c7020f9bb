/*
 * Implements the recording surface: widths are the byte count times charWidth, heights are
 * constant, and drawText counts every call but stores the word only while recording is on.
 */
#include "app/RecordingDrawingSurface.h"

#include <algorithm>
#include <climits>

RecordingDrawingSurface::RecordingDrawingSurface(int clipWidth, int charWidth, int lineHeight)
    : clipWidth_(clipWidth), charWidth_(charWidth), lineHeight_(lineHeight)
{
}

int RecordingDrawingSurface::textWidth(std::string_view text)
{
    // The product is taken in long long and capped at INT_MAX.
    const long long width = static_cast<long long>(text.size()) * charWidth_;
    return static_cast<int>(std::min<long long>(width, INT_MAX));
}

int RecordingDrawingSurface::textHeight(std::string_view) { return lineHeight_; }

void RecordingDrawingSurface::drawText(int x, int y, std::string_view text)
{
    ++drawCount_;
    if (recording_) words_.push_back({x, y, std::string(text)});
}

std::string RecordingDrawingSurface::text() const
{
    std::string out;
    for (std::size_t i = 0; i < words_.size(); ++i) {
        // A new result line begins whenever y differs between two consecutive drawn words.
        if (i > 0 && words_[i].y != words_[i - 1].y) out += '\n';
        out += words_[i].text;
    }
    return out;
}
