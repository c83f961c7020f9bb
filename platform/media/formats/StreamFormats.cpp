/*
 * Builds the format objects that describe a source's video and audio streams from FFmpeg's demuxer
 * data. makeVideoFormat and makeAudioFormat each allocate a fresh format object and fill its
 * values, drawing on streamBitrate for a rate the stream may not declare and, for video, on
 * quarterTurns to describe the picture as shown. The helpers in the unnamed namespace turn codec
 * ids into the tags, names and codec family numbers the format interfaces use.
 */
#include "platform/media/formats/StreamFormats.h"

#include "platform/media/formats/CQorvelAudioFormat.h"
#include "platform/media/formats/CQorvelVideoFormat.h"

extern "C" {
#include <libavformat/avformat.h>
#include <libavutil/display.h>
}

#include <algorithm>
#include <cmath>
#include <utility>

namespace qorvel::media {

namespace {

// Prefers the descriptor's long name and falls back to its short one; an id with no descriptor
// gives an empty string.
com::Bstr codecName(AVCodecID id)
{
    const AVCodecDescriptor* descriptor = avcodec_descriptor_get(id);
    if (!descriptor) return {};
    return AnsiToBstr(descriptor->long_name ? descriptor->long_name : descriptor->name);
}

// The codec family numbers the encoder settings use: 1 MPEG-4 Part 2, 8 H.264, 0 Windows Media.
int32_t internalCodecType(AVCodecID id)
{
    switch (id) {
        case AV_CODEC_ID_MPEG4:
        case AV_CODEC_ID_MSMPEG4V1:
        case AV_CODEC_ID_MSMPEG4V2:
        case AV_CODEC_ID_MSMPEG4V3: return 1;
        case AV_CODEC_ID_H264: return 8;
        default: return 0;
    }
}

// A tag the container stored wins; otherwise the codec id is looked up in the RIFF video table,
// then the MOV one, and 0 comes back when neither knows it.
uint32_t fourcc(const AVCodecParameters* par)
{
    if (par->codec_tag) return par->codec_tag;
    const AVCodecTag* const tables[] = {avformat_get_riff_video_tags(), avformat_get_mov_video_tags(), nullptr};
    return av_codec_get_tag(tables, par->codec_id);
}

// The lookup uses the RIFF audio table only; AMR narrowband, which that table does not map, gets
// 310, and any other unmapped codec 0.
int32_t formatTag(const AVCodecParameters* par)
{
    // Container tags of QuickTime-family files are FOURCCs, not WAVE tags: map by codec.
    const AVCodecTag* const tables[] = {avformat_get_riff_audio_tags(), nullptr};
    if (unsigned tag = av_codec_get_tag(tables, par->codec_id); tag != 0) return int32_t(tag);
    return par->codec_id == AV_CODEC_ID_AMR_NB ? 310 : 0;
}

}  // namespace

// A video stream always gets a share of what is left. Audio gets 0 as soon as another audio or
// video stream (attached pictures aside) lacks its own rate.
int64_t streamBitrate(const AVFormatContext* context, const AVStream* stream)
{
    if (stream->codecpar->bit_rate > 0) return stream->codecpar->bit_rate;
    // What the file leaves is a sound's own only where no picture or other sound without a
    // rate of its own takes a share of it, else mostly the picture's. A picture keeps it, as
    // the sound beside it holds little of a file.
    if (stream->codecpar->codec_type == AVMEDIA_TYPE_AUDIO)
        for (unsigned i = 0; i < context->nb_streams; ++i) {
            const AVStream* other = context->streams[i];
            const AVMediaType type = other->codecpar->codec_type;
            if (other != stream && other->codecpar->bit_rate <= 0 &&
                !(other->disposition & AV_DISPOSITION_ATTACHED_PIC) &&
                (type == AVMEDIA_TYPE_AUDIO || type == AVMEDIA_TYPE_VIDEO))
                return 0;
        }
    // With no container rate, bits over duration give one. Duration is in AV_TIME_BASE units, so
    // 10,000,000 bytes over 80 s give 1,000,000 bit/s.
    int64_t total = context->bit_rate;
    if (total <= 0 && context->duration > 0 && context->pb) {
        int64_t bytes = avio_size(context->pb);
        if (bytes > 0) total = av_rescale(bytes * 8, AV_TIME_BASE, context->duration);
    }
    if (total <= 0) return 0;
    // The declared rates of the other streams are subtracted: 1,000,000 total less a 128,000 sound
    // leaves 872,000. Negative declarations count as 0, and the result never drops below 0.
    for (unsigned i = 0; i < context->nb_streams; ++i)
        if (context->streams[i] != stream) total -= std::max<int64_t>(context->streams[i]->codecpar->bit_rate, 0);
    return std::max<int64_t>(total, 0);
}

int quarterTurns(const AVStream* stream)
{
    const uint8_t* matrix = av_stream_get_side_data(stream, AV_PKT_DATA_DISPLAYMATRIX, nullptr);
    if (!matrix) return 0;
    // The matrix turns counterclockwise; players turn by the nearest quarter.
    const double degrees = -av_display_rotation_get(reinterpret_cast<const int32_t*>(matrix));
    // A degenerate matrix yields NaN, which is taken as no turn.
    if (!std::isfinite(degrees)) return 0;
    // The double modulo keeps negative angles in range. For example, -90 degrees rounds to -1, and
    // (-1 % 4 + 4) % 4 gives 3.
    return int(std::lround(degrees / 90.0) % 4 + 4) % 4;
}

com::ComPtr<IUnknown> makeVideoFormat(AVFormatContext* context, AVStream* stream)
{
    // Allocation failure gives a null pointer, not an exception, so the caller receives an empty
    // result.
    com::ComPtr<CQorvelVideoFormat> format(new (std::nothrow) CQorvelVideoFormat());
    if (!format) return {};
    const AVCodecParameters* par = stream->codecpar;
    VideoFormatValues& v = format->videoValues();
    v.fccHandler = fourcc(par);
    v.width = par->width;
    v.height = par->height;
    v.frameRate = streamFrameRate(context, stream);
    // The value is clamped because the property is 32-bit.
    v.bitrate = int32_t(std::min<int64_t>(streamBitrate(context, stream), INT32_MAX));
    AVRational sar = av_guess_sample_aspect_ratio(context, stream, nullptr);
    // Horizontal proportion is width scaled by the sample aspect ratio; 720 wide at 32:27 gives
    // 853. Unknown or invalid ratios keep the width, meaning square pixels.
    v.aspectRatioX = sar.num > 0 && sar.den > 0 ? int32_t(av_rescale(par->width, sar.num, sar.den)) : par->width;
    v.aspectRatioY = par->height;
    // An odd count of quarter turns stands the picture on its side, so size and proportions swap
    // together.
    if (quarterTurns(stream) % 2) {
        std::swap(v.width, v.height);
        std::swap(v.aspectRatioX, v.aspectRatioY);
    }
    v.internalCodecType = internalCodecType(par->codec_id);
    v.codecName = codecName(par->codec_id);
    return com::ComPtr<IUnknown>(format->unknown());
}

com::ComPtr<IUnknown> makeAudioFormat(const AVFormatContext* context, const AVStream* stream)
{
    com::ComPtr<CQorvelAudioFormat> format(new (std::nothrow) CQorvelAudioFormat());
    if (!format) return {};
    const AVCodecParameters* par = stream->codecpar;
    AudioFormatValues& a = format->audioValues();
    a.formatTag = formatTag(par);
    a.sampleRate = par->sample_rate;
    a.channels = par->ch_layout.nb_channels;
    a.bitrate = int32_t(std::min<int64_t>(streamBitrate(context, stream), INT32_MAX));
    // FFmpeg's native channel bits are the WAVE speaker bits for the usual positions.
    if (par->ch_layout.order == AV_CHANNEL_ORDER_NATIVE) {
        // Only the low 18 bits are kept from a native mask.
        a.channelsMask = uint32_t(par->ch_layout.u.mask & 0x3FFFF);
    } else {
        // For unordered or custom layouts, the count's default layout supplies the mask. When that
        // default is not native either, channelsMask is left as it was.
        AVChannelLayout layout{};
        av_channel_layout_default(&layout, par->ch_layout.nb_channels);
        if (layout.order == AV_CHANNEL_ORDER_NATIVE) a.channelsMask = uint32_t(layout.u.mask & 0x3FFFF);
        av_channel_layout_uninit(&layout);
    }
    a.codecName = codecName(par->codec_id);
    return com::ComPtr<IUnknown>(format->unknown());
}

}  // namespace qorvel::media
