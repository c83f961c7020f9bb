#pragma once

#include "platform/media/ffmpeg/MediaHandles.h"

#include <array>
#include <cstdint>
#include <deque>

namespace qorvel::media {

// Decodes one DVD subpicture stream and paints what is on screen at a frame's time into the
// frame. The program chain's palette gives the colours; times are 90 kHz title ticks.
class SubpictureBurner {
public:
    // `palette` holds the program chain's 16 colours as 0x00YYCrCb; `fullWidth` and
    // `fullHeight` are the picture the subpictures are drawn for (720 x 576 or 720 x 480).
    SubpictureBurner(const std::array<uint32_t, 16>& palette, int fullWidth, int fullHeight);
    ~SubpictureBurner();
    SubpictureBurner(const SubpictureBurner&) = delete;
    SubpictureBurner& operator=(const SubpictureBurner&) = delete;

    HRESULT open();
    // A packet of the stream, its pts in title ticks.
    void decode(AVPacket* packet);
    // Paints the subpicture shown at `ticks` into `frame` (planar YUV, made writable here).
    HRESULT burn(AVFrame* frame, int64_t ticks);
    // Forgets everything decoded: after a seek.
    void reset();

private:
    struct Shown {
        int64_t start = 0;
        int64_t end = 0;  // INT64_MAX: until the next subpicture
        AVSubtitle sub{};
    };
    static constexpr size_t kMaxKept = 16;

    void blendRect(AVFrame* frame, const AVSubtitleRect& rect) const;

    std::array<uint32_t, 16> palette_;
    int fullWidth_;
    int fullHeight_;
    CodecContextPtr decoder_;
    std::deque<Shown> shown_;  // by start time
};

}  // namespace qorvel::media
