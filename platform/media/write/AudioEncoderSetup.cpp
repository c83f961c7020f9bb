/*
 * Turns an audio format object into an FFmpeg encoder setup, then opens an encoder context from
 * that setup. fromFormat reads the tag, rate, channels and bitrate, and picks the codec by the
 * object's interface first and its tag second. It then moves the rate and bitrate to values that
 * codec allows. open finds the encoder by the chosen name and opens a context from those fields.
 * Both write `out` only on success.
 */
#include "platform/media/write/AudioEncoderSetup.h"

#include "platform/com/ComPtr.h"
#include "platform/media/interfaces/FormatInterfaces.h"
#include "platform/media/interfaces/MediaErrors.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <span>

namespace qorvel::media {

namespace {

constexpr std::array<int, 9> kMp3Rates = {8000, 11025, 12000, 16000, 22050, 24000, 32000, 44100, 48000};
constexpr std::array<int, 12> kAacRates = {8000,  11025, 12000, 16000, 22050, 24000,
                                           32000, 44100, 48000, 64000, 88200, 96000};
constexpr std::array<int, 2> kPspAacRates = {24000, 48000};
constexpr std::array<int, 8> kAmrBitrates = {4750, 5150, 5900, 6700, 7400, 7950, 10200, 12200};
constexpr int kAmrRate = 8000;
constexpr int64_t kDefaultBitrate = 128000;
constexpr int64_t kWmaMinBitrate = 24000;

// The closest value; of two as close, the higher.
int nearest(std::span<const int> values, int wanted)
{
    // `values` must not be empty. Ties go to the later entry, which is the higher one because
    // every table ascends: 46050 is 1950 from both 44100 and 48000, so it gives 48000.
    int best = values.front();
    for (int v : values)
        if (std::abs(v - wanted) <= std::abs(best - wanted)) best = v;
    return best;
}

enum class Codec { None, Mp3, Aac, Amr, Wma };

Codec codecOf(IUnknown* format, int32_t tag)
{
    com::ComPtr<IUnknown> object(format);
    // The interface wins over the tag, so an MPEG-3 format object counts as MP3 whatever tag it
    // states.
    if (object.as<IQorvelMPEG3AudioFormat>()) return Codec::Mp3;
    if (object.as<IQorvelMPEG4AudioFormat>()) return Codec::Aac;
    switch (tag) {
        case AudioFormatTag::Mp3: return Codec::Mp3;
        case AudioFormatTag::Aac: return Codec::Aac;
        case AudioFormatTag::AmrNarrowband: return Codec::Amr;
        case AudioFormatTag::Wma: return Codec::Wma;
        // With no tag, only the WMA interface names a codec.
        case 0: return object.as<IQorvelWMAAudioFormat>() ? Codec::Wma : Codec::None;
        default: return Codec::None;
    }
}

}  // namespace

HRESULT AudioEncoderSetup::fromFormat(IUnknown* format, const OutputContainer& container, AudioEncoderSetup& out)
{
    auto audio = com::ComPtr<IUnknown>(format).as<IQorvelAudioFormat>();
    if (!audio) return E_INVALIDARG;
    int32_t tag = 0, rate = 0, channels = 0, bitrate = 0;
    audio->get_FormatTag(&tag);
    audio->get_SampleRate(&rate);
    audio->get_Channels(&channels);
    audio->get_Bitrate(&bitrate);

    AudioEncoderSetup s;
    // Any count other than 1 (0 or 6, say) becomes stereo.
    s.channels = channels == 1 ? 1 : 2;
    // A bitrate of 0 or below takes the default.
    s.bitrate = bitrate > 0 ? bitrate : kDefaultBitrate;
    const int wantedRate = rate > 0 ? rate : 44100;
    switch (codecOf(format, tag)) {
        case Codec::Mp3:
            s.encoder = "libmp3lame";
            s.codecId = AV_CODEC_ID_MP3;
            s.sampleRate = nearest(kMp3Rates, wantedRate);
            break;
        case Codec::Aac:
            s.encoder = "aac";
            s.codecId = AV_CODEC_ID_AAC;
            // The PSP plays AAC at 24000 and 48000 Hz only.
            s.sampleRate = container.isPsp() ? nearest(kPspAacRates, wantedRate) : nearest(kAacRates, wantedRate);
            break;
        case Codec::Amr: {
            s.encoder = "libopencore_amrnb";
            s.codecId = AV_CODEC_ID_AMR_NB;
            s.sampleRate = kAmrRate;
            s.channels = 1;
            // The highest of the eight AMR modes that does not exceed the bitrate asked for.
            int mode = kAmrBitrates.front();
            // A bitrate below 4750 still gets the lowest mode; 10000 gives 7950.
            for (int b : kAmrBitrates)
                if (b <= s.bitrate) mode = b;
            s.bitrate = mode;
            break;
        }
        case Codec::Wma:
            s.encoder = "wmav2";
            s.codecId = AV_CODEC_ID_WMAV2;
            s.sampleRate = nearest(kWmaRates, wantedRate);
            // A bitrate under 24000 is raised to it.
            s.bitrate = std::max(s.bitrate, kWmaMinBitrate);
            break;
        case Codec::None: return MEDIA_E_UNSUPPORTED;
    }
    // On MEDIA_E_UNSUPPORTED, `out` keeps what it held.
    out = std::move(s);
    return S_OK;
}

HRESULT AudioEncoderSetup::open(bool globalHeader, CodecContextPtr& out) const
{
    // On every failure below, `out` is left empty.
    out.reset();
    const AVCodec* codec = avcodec_find_encoder_by_name(encoder.c_str());
    if (!codec) return MEDIA_E_UNSUPPORTED;
    CodecContextPtr ctx(avcodec_alloc_context3(codec));
    if (!ctx) return E_OUTOFMEMORY;
    ctx->sample_rate = sampleRate;
    av_channel_layout_default(&ctx->ch_layout, channels);
    ctx->bit_rate = bitrate;
    // One tick per sample, so a frame's time stamps count samples.
    ctx->time_base = AVRational{1, sampleRate};
    // Takes the first sample format the encoder lists, or S16 when it lists none.
    ctx->sample_fmt = codec->sample_fmts ? codec->sample_fmts[0] : AV_SAMPLE_FMT_S16;
    // Puts the codec headers in extradata rather than in the stream, for containers that ask for
    // that.
    if (globalHeader) ctx->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    int rc = avcodec_open2(ctx.get(), codec, nullptr);
    if (rc < 0) return hresultFromAv(rc);
    out = std::move(ctx);
    return S_OK;
}

}  // namespace qorvel::media
