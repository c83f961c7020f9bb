/*
 * Turns a video format object into a VideoEncoderSetup and opens the FFmpeg encoder it describes.
 * fromFormat picks an encoder from the FOURCC or the format's interfaces, settles the container
 * and the stored FOURCC, refuses pairings a container cannot hold, then copies size, rate, aspect
 * and the codec-specific settings. open copies every field not left at its sentinel into a codec
 * context, hands the private options to the encoder and fails if any goes unused.
 */
#include "platform/media/write/VideoEncoderSetup.h"

#include "platform/com/ComPtr.h"
#include "platform/media/interfaces/FormatInterfaces.h"
#include "platform/media/interfaces/MediaErrors.h"
#include "platform/media/interfaces/VideoFileInterfaces.h"
#include "platform/media/write/H264EncoderSettings.h"
#include "platform/media/write/LibxvidGate.h"
#include "platform/media/write/Mpeg4EncoderSettings.h"
#include "platform/media/write/WmvEncoderSettings.h"

extern "C" {
#include <libavutil/opt.h>
}

#include <sched.h>

#include <algorithm>
#include <cmath>
#include <string_view>

namespace qorvel::media {

namespace {

// Upper bound for encoder threads, whether they come from the format, its settings or the
// processor count.
constexpr int kMaxThreads = 16;
constexpr int kMaxSide = 8192;

struct CodecChoice {
    VideoEncoderSetup::Family family;
    const char* encoder;
    AVCodecID id;
};

// Each choice pairs the family, which selects the settings reader, with the encoder opened by name
// and the stream's codec id; kXvid and kMpeg4 differ only in encoder.
constexpr CodecChoice kH264{VideoEncoderSetup::Family::H264, "libx264", AV_CODEC_ID_H264};
constexpr CodecChoice kXvid{VideoEncoderSetup::Family::Mpeg4, "libxvid", AV_CODEC_ID_MPEG4};
constexpr CodecChoice kMpeg4{VideoEncoderSetup::Family::Mpeg4, "mpeg4", AV_CODEC_ID_MPEG4};
// There is no encoder for WMV3 (Windows Media Video 9): every WMV output is WMV2.
constexpr CodecChoice kWmv{VideoEncoderSetup::Family::Wmv, "wmv2", AV_CODEC_ID_WMV2};

constexpr int32_t kCodecTypeMpeg4 = 1;
constexpr int32_t kCodecTypeFmp4 = 262;
constexpr int32_t kCodecTypeH264 = 8;

// The FOURCC names the codec; the XviD dialog's object also says which MPEG-4 form it wants.
std::optional<CodecChoice> chooseCodec(uint32_t fcc, int32_t codecType, IUnknown* format)
{
    // The FOURCC is compared upper-cased, so "avc1" matches "AVC1". A nonzero FOURCC outside the
    // list is refused outright; only zero falls through to the interfaces and codec type.
    switch (upperFourcc(fcc)) {
        case fourcc("H264"):
        case fourcc("X264"):
        case fourcc("AVC1"): return kH264;
        case fourcc("XVID"): return kXvid;
        case fourcc("FMP4"):
        case fourcc("DIVX"):
        case fourcc("DX50"): return kMpeg4;
        case fourcc("MP4V"): return codecType == kCodecTypeFmp4 ? kMpeg4 : kXvid;
        case fourcc("WMV1"):
        case fourcc("WMV2"):
        case fourcc("WMV3"): return kWmv;
        case 0: break;
        default: return std::nullopt;
    }
    // With no FOURCC, the WMV interface wins over the codec type; an unknown codec type still
    // gives H.264 when the object has the H.264 interface.
    com::ComPtr<IUnknown> object(format);
    if (object.as<IQorvelWMVVideoFormat>()) return kWmv;
    switch (codecType) {
        case kCodecTypeH264: return kH264;
        case kCodecTypeMpeg4: return kXvid;
        case kCodecTypeFmp4: return kMpeg4;
        default: return object.as<IQorvelH264VideoFormat>() ? std::optional(kH264) : std::nullopt;
    }
}

std::optional<OutputContainer> containerOf(IUnknown* format, uint32_t fcc, VideoEncoderSetup::Family family)
{
    // A nonzero container type decides alone: if it maps to no container the result is empty and
    // the FOURCC is never consulted.
    if (auto encoding = com::ComPtr<IUnknown>(format).as<IQorvelVideoEncoding>()) {
        int32_t type = 0, qtType = 0;
        encoding->get_ContainerType(&type);
        encoding->get_QTFileType(&qtType);
        if (type != 0) return OutputContainer::from(type, qtType);
    }
    if (auto guessed = OutputContainer::guessFromFourcc(fcc)) return guessed;
    return family == VideoEncoderSetup::Family::Wmv ? OutputContainer::from(VideoFileType::WindowsMedia, 0)
                                                    : OutputContainer::from(VideoFileType::QuickTime, 0);
}

// AVI files keep the FOURCC the job asked for; the QuickTime family names its sample entries.
std::optional<uint32_t> streamFourccOf(const CodecChoice& codec, uint32_t fcc, const OutputContainer& container)
{
    // The upper-cased copy is only for comparison; AVI gets the caller's fcc in its own case, so
    // "x264" stays "x264", while "AVC1" or zero becomes "H264".
    const uint32_t upper = upperFourcc(fcc);
    switch (codec.family) {
        case VideoEncoderSetup::Family::Wmv:
            // WMV is accepted only in ASF, H.264 and MPEG-4 only in the QuickTime family or AVI;
            // any other pairing gives no FOURCC, which fromFormat reports as unsupported.
            if (!container.isAsf()) return std::nullopt;
            return fourcc("WMV2");
        case VideoEncoderSetup::Family::H264:
            if (container.isQuickTime()) return fourcc("avc1");
            if (!container.isAvi()) return std::nullopt;
            return upper == fourcc("H264") || upper == fourcc("X264") ? fcc : fourcc("H264");
        case VideoEncoderSetup::Family::Mpeg4:
            if (container.isQuickTime()) return fourcc("mp4v");
            if (!container.isAvi()) return std::nullopt;
            if (upper == fourcc("XVID") || upper == fourcc("FMP4") || upper == fourcc("DIVX") ||
                upper == fourcc("DX50"))
                return fcc;
            // An MP4V or zero FOURCC in AVI is stored under the tag of the encoder actually
            // chosen.
            return std::string_view(codec.encoder) == kXvid.encoder ? fourcc("XVID") : fourcc("FMP4");
    }
    return std::nullopt;
}

AVRational frameRateOf(double rate)
{
    // A rate of 0 (never set) gives 25, as the parallel pipeline assumes when it cuts slices.
    if (!(rate > 0.0 && rate <= kMaxFrameRate)) rate = 25.0;
    // The job set-up sends the NTSC rates as rounded doubles (23.976024627685547): they are
    // 24000/1001 and 30000/1001, not fractions of their own.
    if (std::abs(rate - std::round(rate)) < 1e-4) return AVRational{int(std::lround(rate)), 1};
    // Example: 23.976024627685547 misses the integer test by 0.024, but times 1.001 it is
    // 24.0000007, within 1e-3 of 24, giving 24000/1001.
    const double ntsc = rate * 1.001;
    if (std::abs(ntsc - std::round(ntsc)) < 1e-3) return AVRational{int(std::lround(ntsc)) * 1000, 1001};
    return av_d2q(rate, 100000);
}

AVRational sampleAspectOf(int32_t width, int32_t height, int32_t aspectX, int32_t aspectY)
{
    if (aspectX <= 0 || aspectY <= 0 || width <= 0 || height <= 0) return {1, 1};
    AVRational sar{1, 1};
    // Display aspect over frame aspect, reduced to terms of at most 255: 16:9 at 720x480 gives
    // 7680/6480, that is 32:27. The sides used are the requested ones, before being made even.
    av_reduce(&sar.num, &sar.den, int64_t(aspectX) * height, int64_t(aspectY) * width, 255);
    return sar.num > 0 && sar.den > 0 ? sar : AVRational{1, 1};
}

int threadsFor(IUnknown* format, int fromSettings)
{
    // Priority: the format's EncoderThreads when positive, then the settings value when above 1,
    // then the processor count; 32 usable processors and nothing set give 16.
    int32_t threads = 0;
    if (auto encoding = com::ComPtr<IUnknown>(format).as<IQorvelVideoEncoding>())
        encoding->get_EncoderThreads(&threads);
    if (threads <= 0) threads = fromSettings > 1 ? fromSettings : availableProcessors();
    return std::clamp(int(threads), 1, kMaxThreads);
}

// The first match wins; an absent key and an empty value both give an empty string.
std::string valueOf(const std::vector<std::pair<std::string, std::string>>& list, const std::string& key)
{
    for (const auto& [k, v] : list)
        if (k == key) return v;
    return {};
}

}  // namespace

int availableProcessors()
{
    cpu_set_t set;
    CPU_ZERO(&set);
    // Counts only processors in this process's affinity mask; a failed query counts as one.
    if (sched_getaffinity(0, sizeof set, &set) == 0) return std::max(1, CPU_COUNT(&set));
    return 1;
}

HRESULT VideoEncoderSetup::fromFormat(IUnknown* format, const std::optional<OutputContainer>& container,
                                      VideoEncoderSetup& out)
{
    auto video = com::ComPtr<IUnknown>(format).as<IQorvelVideoFormat>();
    if (!video) return E_INVALIDARG;
    uint32_t fcc = 0;
    int32_t width = 0, height = 0, bitrate = 0, aspectX = 0, aspectY = 0, codecType = 0;
    double rate = 0.0;
    // Getter results are ignored: an unreadable property keeps its zero, so the FOURCC leaves the
    // choice to the interfaces and the rate becomes 25.
    video->get_fccHandler(&fcc);
    video->get_Width(&width);
    video->get_Height(&height);
    video->get_FrameRate(&rate);
    video->get_Bitrate(&bitrate);
    video->get_AspectRatioX(&aspectX);
    video->get_AspectRatioY(&aspectY);
    video->get_InternalCodecType(&codecType);

    auto codec = chooseCodec(fcc, codecType, format);
    if (!codec) return MEDIA_E_UNSUPPORTED;
    auto target = container ? container : containerOf(format, fcc, codec->family);
    if (!target) return MEDIA_E_UNSUPPORTED;
    auto streamFourcc = streamFourccOf(*codec, fcc, *target);
    if (!streamFourcc) return MEDIA_E_UNSUPPORTED;
    // 4:2:0 pictures need even sides.
    if (width < 2 || height < 2 || width > kMaxSide || height > kMaxSide) return E_INVALIDARG;

    VideoEncoderSetup s;
    s.family = codec->family;
    s.encoder = codec->encoder;
    s.codecId = codec->id;
    s.streamFourcc = *streamFourcc;
    s.container = *target;
    s.globalHeader = target->isQuickTime();
    // Odd sides are rounded down, 721x405 becoming 720x404; the width and height checks above keep
    // both at least 2.
    s.width = width & ~1;
    s.height = height & ~1;
    s.frameRate = frameRateOf(rate);
    s.sampleAspect = sampleAspectOf(width, height, aspectX, aspectY);
    // A negative bitrate counts as none, which the final check refuses unless a constant quantizer
    // was set.
    s.bitrate = std::max<int64_t>(0, bitrate);

    com::ComPtr<IUnknown> object(format);
    switch (s.family) {
        case Family::H264: {
            auto settings = H264EncoderSettings::read(object.as<IQorvelH264VideoFormat>().get());
            s.threads = threadsFor(format, settings.NumThreads);
            settings.applyTo(s);
            break;
        }
        case Family::Mpeg4:
            // FFmpeg's mpeg4 encoder splits frames into slices per thread, which changes the
            // stream headers; one thread keeps every slice of a parallel conversion alike.
            s.threads = s.encoder == "libxvid" ? threadsFor(format, 0) : 1;
            Mpeg4EncoderSettings::read(object.as<IQorvelMPEG4VideoFormat>().get()).applyTo(s);
            break;
        case Family::Wmv:
            s.threads = 1;
            WmvEncoderSettings::read(object.as<IQorvelWMVVideoFormat>().get()).applyTo(s);
            break;
    }
    // No encoder can aim at a rate of 0 or below (a size budget smaller than the audio gives
    // one); only quality-based WMV needs no rate. Refused, never replaced by another mode.
    if (s.bitrate <= 0 && s.globalQuality < 0) return E_INVALIDARG;
    // out is written only on success, so a refused format leaves the caller's setup untouched.
    out = std::move(s);
    return S_OK;
}

std::string VideoEncoderSetup::option(const std::string& key) const { return valueOf(options, key); }
std::string VideoEncoderSetup::x264Param(const std::string& key) const { return valueOf(x264Params, key); }

HRESULT VideoEncoderSetup::open(CodecContextPtr& out) const
{
    out.reset();
    const AVCodec* codec = avcodec_find_encoder_by_name(encoder.c_str());
    if (!codec) return MEDIA_E_UNSUPPORTED;
    CodecContextPtr ctx(avcodec_alloc_context3(codec));
    if (!ctx) return E_OUTOFMEMORY;
    ctx->width = width;
    ctx->height = height;
    ctx->pix_fmt = AV_PIX_FMT_YUV420P;
    // The readers hand on limited range whatever the source held, which is what devices show.
    ctx->color_range = AVCOL_RANGE_MPEG;
    // The time base is one frame, so a frame's pts is its frame number; 30000/1001 gives a time
    // base of 1001/30000.
    ctx->time_base = av_inv_q(frameRate);
    ctx->framerate = frameRate;
    ctx->sample_aspect_ratio = sampleAspect;
    ctx->thread_count = threads;
    if (bitrate > 0) ctx->bit_rate = bitrate;
    ctx->flags |= flags;
    if (globalHeader) ctx->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    if (gopSize >= 0) ctx->gop_size = gopSize;
    if (keyintMin >= 0) ctx->keyint_min = keyintMin;
    if (maxBFrames >= 0) ctx->max_b_frames = maxBFrames;
    if (qmin >= 0) ctx->qmin = qmin;
    if (qmax >= 0) ctx->qmax = qmax;
    if (trellis >= 0) ctx->trellis = trellis;
    if (mbDecision >= 0) ctx->mb_decision = mbDecision;
    if (meCmp >= 0) ctx->me_cmp = meCmp;
    if (profile != FF_PROFILE_UNKNOWN) ctx->profile = profile;
    if (level != FF_LEVEL_UNKNOWN) ctx->level = level;
    if (iQuantFactor > 0.0f) ctx->i_quant_factor = iQuantFactor;
    if (bQuantFactor > 0.0f) ctx->b_quant_factor = bQuantFactor;
    if (bQuantOffset > 0.0f) ctx->b_quant_offset = bQuantOffset;
    if (lumiMasking > 0.0f) ctx->lumi_masking = lumiMasking;
    if (qcompress >= 0.0f) ctx->qcompress = qcompress;
    // Constant quantizer mode needs QSCALE plus the quantizer in lambda units; VideoStreamEncoder
    // also copies this value into each frame.
    if (globalQuality >= 0) {
        ctx->flags |= AV_CODEC_FLAG_QSCALE;
        ctx->global_quality = globalQuality * FF_QP2LAMBDA;
    }
    if (rcMaxRate > 0) ctx->rc_max_rate = rcMaxRate;
    if (rcBufferSize > 0) ctx->rc_buffer_size = rcBufferSize;

    AVDictionary* raw = nullptr;
    for (const auto& [key, value] : options) av_dict_set(&raw, key.c_str(), value.c_str(), 0);
    if (!x264Params.empty()) {
        std::string joined;
        // Joined as colon-separated key=value pairs, such as "a=1:b=x", into the one option
        // libx264 parses.
        for (const auto& [key, value] : x264Params) joined += (joined.empty() ? "" : ":") + key + "=" + value;
        av_dict_set(&raw, "x264-params", joined.c_str(), 0);
    }
    DictionaryPtr dict(raw);
    raw = dict.release();
    std::optional<LibxvidGate::Opening> gate;
    // The libxvid gate is held only around avcodec_open2 and released before the result is
    // checked.
    if (encoder == "libxvid") gate.emplace();
    int rc = avcodec_open2(ctx.get(), codec, &raw);
    gate.reset();
    // avcodec_open2 removes each option the encoder consumed and leaves the rest, which dict now
    // owns and frees on return; on any failure below ctx is freed and out stays empty.
    dict.reset(raw);
    if (rc < 0) return hresultFromAv(rc);
    // An option the encoder did not take is a mapping fault, not something to pass silently.
    if (av_dict_count(dict.get()) > 0) return E_UNEXPECTED;
    out = std::move(ctx);
    return S_OK;
}

}  // namespace qorvel::media
