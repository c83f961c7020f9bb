/*
 * Decodes DVD subpicture packets with FFmpeg's DVD subtitle decoder and blends the bitmaps on
 * screen into decoded video frames. open() must run first: it hands the decoder the program
 * chain's palette, converted to RGB. decode() turns each packet into a Shown entry with start and
 * end in 90 kHz ticks, kept in shown_. burn() frees entries that have ended and blends each active
 * one through blendRect, which maps frame pixels back onto the subpicture's full picture. reset()
 * frees every kept subtitle and flushes the decoder.
 */
#include "platform/media/dvd/SubpictureBurner.h"

#include "platform/media/interfaces/MediaErrors.h"

extern "C" {
#include <libavutil/pixdesc.h>
}

#include <algorithm>
#include <climits>
#include <cstdio>
#include <string>

namespace qorvel::media {

namespace {

struct Yuva {
    int y, u, v, a;
};

int clamp8(double v) { return std::clamp(int(v + 0.5), 0, 255); }

// The program chain stores colours as limited-range BT.601 YCrCb; the decoder wants RGB.
std::string rgbPalette(const std::array<uint32_t, 16>& palette)
{
    std::string text;
    for (uint32_t entry : palette) {
        // Entries are 0x00YYCrCb, and Y is stretched from 16..235 to 0..255; e.g. Y 235 with Cr =
        // Cb = 128 gives 254.9, rounded to 255 on each channel: white.
        double y = 1.164 * (int((entry >> 16) & 0xFF) - 16);
        int cr = int((entry >> 8) & 0xFF) - 128;
        int cb = int(entry & 0xFF) - 128;
        char hex[8];
        std::snprintf(hex, sizeof hex, "%02x%02x%02x", clamp8(y + 1.596 * cr), clamp8(y - 0.813 * cr - 0.391 * cb),
                      clamp8(y + 2.018 * cb));
        text += (text.empty() ? "" : ",") + std::string(hex);
    }
    return text;
}

Yuva toYuva(uint32_t argb)
{
    double r = (argb >> 16) & 0xFF, g = (argb >> 8) & 0xFF, b = argb & 0xFF;
    return {clamp8(16 + (65.481 * r + 128.553 * g + 24.966 * b) / 255),
            clamp8(128 + (-37.797 * r - 74.203 * g + 112.0 * b) / 255),
            clamp8(128 + (112.0 * r - 93.786 * g - 18.214 * b) / 255), int(argb >> 24)};
}

// Weighted average with alpha out of 255, rounded; alpha 255 replaces dst, and alpha 0 keeps it.
void mix(uint8_t& dst, int value, int alpha) { dst = uint8_t((dst * (255 - alpha) + value * alpha + 127) / 255); }

}  // namespace

SubpictureBurner::SubpictureBurner(const std::array<uint32_t, 16>& palette, int fullWidth, int fullHeight)
    : palette_(palette), fullWidth_(fullWidth), fullHeight_(fullHeight)
{
}

SubpictureBurner::~SubpictureBurner() { reset(); }

HRESULT SubpictureBurner::open()
{
    const AVCodec* codec = avcodec_find_decoder(AV_CODEC_ID_DVD_SUBTITLE);
    if (!codec) return MEDIA_E_UNSUPPORTED;
    decoder_.reset(avcodec_alloc_context3(codec));
    if (!decoder_) return E_OUTOFMEMORY;
    decoder_->pkt_timebase = AVRational{1, 90000};
    AVDictionary* options = nullptr;
    av_dict_set(&options, "palette", rgbPalette(palette_).c_str(), 0);
    int rc = avcodec_open2(decoder_.get(), codec, &options);
    av_dict_free(&options);
    return hresultFromAv(rc);
}

void SubpictureBurner::decode(AVPacket* packet)
{
    if (!decoder_ || packet->pts == AV_NOPTS_VALUE) return;
    Shown next;
    int got = 0;
    if (avcodec_decode_subtitle2(decoder_.get(), &next.sub, &got, packet) < 0 || !got) return;
    int64_t base = packet->pts;
    // The display times are ms after pts, and multiplying by 90 turns them into ticks; e.g. 500 ms
    // becomes 45000 ticks.
    next.start = base + int64_t(next.sub.start_display_time) * 90;
    // An end that is UINT32_MAX, or not after the start, leaves the subpicture shown until a later
    // one cuts it short.
    bool open = next.sub.end_display_time == UINT32_MAX || next.sub.end_display_time <= next.sub.start_display_time;
    next.end = open ? INT64_MAX : base + int64_t(next.sub.end_display_time) * 90;
    for (Shown& s : shown_)
        if (s.end > next.start) s.end = next.start;  // a new subpicture replaces what is shown
    // A subpicture with no rectangles only clears the screen: it has already cut the others short,
    // and nothing of it is kept.
    if (next.sub.num_rects == 0) {
        avsubtitle_free(&next.sub);
        return;
    }
    shown_.push_back(next);
    while (shown_.size() > kMaxKept) {
        avsubtitle_free(&shown_.front().sub);
        shown_.pop_front();
    }
}

HRESULT SubpictureBurner::burn(AVFrame* frame, int64_t ticks)
{
    // Only ended entries at the front are freed here; an ended entry behind one still showing is
    // skipped below.
    while (!shown_.empty() && shown_.front().end <= ticks) {
        avsubtitle_free(&shown_.front().sub);
        shown_.pop_front();
    }
    for (const Shown& s : shown_) {
        if (s.start > ticks || s.end <= ticks) continue;
        // The frame is made writable only when something is shown, so a shared buffer is copied
        // only then.
        if (int rc = av_frame_make_writable(frame); rc < 0) return hresultFromAv(rc);
        for (unsigned i = 0; i < s.sub.num_rects; ++i)
            if (s.sub.rects[i]->type == SUBTITLE_BITMAP) blendRect(frame, *s.sub.rects[i]);
    }
    return S_OK;
}

// Scales the rectangle from the subpicture's full picture to the frame and blends each
// plane with the nearest subpicture pixel.
void SubpictureBurner::blendRect(AVFrame* frame, const AVSubtitleRect& rect) const
{
    const AVPixFmtDescriptor* desc = av_pix_fmt_desc_get(AVPixelFormat(frame->format));
    // Only YUV formats with at least three components are blended; RGB or unknown formats are left
    // as they are.
    if (!desc || (desc->flags & AV_PIX_FMT_FLAG_RGB) || desc->nb_components < 3) return;
    if (!rect.data[0] || !rect.data[1]) return;
    Yuva colours[256] = {};
    const auto* argb = reinterpret_cast<const uint32_t*>(rect.data[1]);
    // rect.data[1] holds the rectangle's colours as 32-bit ARGB. Indexes past nb_colors stay all
    // zero, and so are transparent.
    for (int i = 0; i < std::clamp(rect.nb_colors, 0, 256); ++i) colours[i] = toYuva(argb[i]);

    for (int plane = 0; plane < 3; ++plane) {
        int shiftX = plane ? desc->log2_chroma_w : 0;
        int shiftY = plane ? desc->log2_chroma_h : 0;
        int planeW = AV_CEIL_RSHIFT(frame->width, shiftX);
        int planeH = AV_CEIL_RSHIFT(frame->height, shiftY);
        // Plane pixel -> subpicture pixel: (p << shift) * full / frame.
        auto toSubX = [&](int x) { return int(int64_t(x << shiftX) * fullWidth_ / frame->width); };
        auto toSubY = [&](int y) { return int(int64_t(y << shiftY) * fullHeight_ / frame->height); };
        for (int y = 0; y < planeH; ++y) {
            int sy = toSubY(y) - rect.y;
            if (sy < 0) continue;
            // Plane rows map to rising subpicture rows, so once past the rectangle's bottom no
            // later row can hit it.
            if (sy >= rect.h) break;
            uint8_t* row = frame->data[plane] + ptrdiff_t(y) * frame->linesize[plane];
            const uint8_t* src = rect.data[0] + ptrdiff_t(sy) * rect.linesize[0];
            for (int x = 0; x < planeW; ++x) {
                int sx = toSubX(x) - rect.x;
                if (sx < 0) continue;
                if (sx >= rect.w) break;
                const Yuva& c = colours[src[sx]];
                if (c.a) mix(row[x], plane == 0 ? c.y : plane == 1 ? c.u : c.v, c.a);
            }
        }
    }
}

void SubpictureBurner::reset()
{
    for (Shown& s : shown_) avsubtitle_free(&s.sub);
    shown_.clear();
    if (decoder_) avcodec_flush_buffers(decoder_.get());
}

}  // namespace qorvel::media
