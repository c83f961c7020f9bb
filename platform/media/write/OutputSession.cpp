/*
 * Writes one output file from video frames, either raw ones encoded here or compressed ones stored
 * as given, and 16-bit PCM audio blocks, through an OutputMuxer. open() builds the encoder setups,
 * creates the muxer, adds the streams and writes the header; writeVideo and writeAudio then feed
 * data, and close(), also run by the destructor, flushes everything and finishes the file. Raw
 * video goes through a pacer that turns each frame's time and duration into a count of output
 * frames, and the last of those is held back so a later picture may replace it at close. With
 * video present, encoded audio packets are queued and released only up to the video's written
 * time, and the first failure is kept and returned by every later write.
 */
#include "platform/media/write/OutputSession.h"

#include "platform/media/ffmpeg/OutputClock.h"
#include "platform/media/formats/CQorvelVideoFormat.h"
#include "platform/media/interfaces/FormatInterfaces.h"
#include "platform/media/interfaces/FrameInterfaces.h"
#include "platform/media/interfaces/MediaErrors.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>

namespace qorvel::media {

namespace {

bool sameFamily(const OutputContainer& a, const OutputContainer& b)
{
    // Only the family is compared, so frames made for an MP4 may go into MOV or 3GP but not into
    // AVI.
    return a.isAvi() == b.isAvi() && a.isAsf() == b.isAsf() && a.isQuickTime() == b.isQuickTime();
}

HRESULT setExtradata(AVCodecParameters* par, const std::vector<uint8_t>& bytes)
{
    // Empty header bytes leave extradata null: the stream carries no codec private data.
    if (bytes.empty()) return S_OK;
    // The tail is zero-filled padding, as FFmpeg requires of extradata buffers.
    par->extradata = static_cast<uint8_t*>(av_mallocz(bytes.size() + AV_INPUT_BUFFER_PADDING_SIZE));
    if (!par->extradata) return E_OUTOFMEMORY;
    std::memcpy(par->extradata, bytes.data(), bytes.size());
    par->extradata_size = int(bytes.size());
    return S_OK;
}

}  // namespace

HRESULT OutputSession::open(const Request& request, std::unique_ptr<OutputSession>& out)
{
    // Cleared first so that on any failure the caller holds no session.
    out.reset();
    std::unique_ptr<OutputSession> s(new (std::nothrow) OutputSession());
    if (!s) return E_OUTOFMEMORY;
    s->packet_ = makePacket();
    if (!s->packet_) return E_OUTOFMEMORY;

    AudioEncoderSetup audio;
    if (request.audioFormat) {
        HRESULT hr = AudioEncoderSetup::fromFormat(request.audioFormat, request.container, audio);
        if (FAILED(hr)) return hr;
    }
    // The audio codec is settled before the muxer is created because the muxer name and brand
    // depend on it, as with AMR in an MP4.
    const AVCodecID audioCodec = request.audioFormat ? audio.codecId : AV_CODEC_ID_NONE;
    HRESULT hr = s->muxer_.create(request.path, request.container.muxerName(audioCodec),
                                  request.container.majorBrand(audioCodec));
    // Each step runs only after the previous one succeeded; the video stream is added before the
    // audio one and so takes the lower index.
    if (SUCCEEDED(hr) && request.videoFormat) hr = s->openVideo(request);
    if (SUCCEEDED(hr) && request.audioFormat) hr = s->openAudio(audio, request.container);
    // A request with neither a video nor an audio format ends here, before any file is opened.
    if (SUCCEEDED(hr) && !s->hasVideo_ && !s->hasAudio_) hr = MEDIA_E_NO_STREAMS;
    if (SUCCEEDED(hr)) hr = s->muxer_.start();
    if (FAILED(hr)) {
        s->closed_ = true;  // nothing to flush into a file that was never begun
        return hr;
    }
    out = std::move(s);
    return S_OK;
}

OutputSession::~OutputSession() { close(); }

HRESULT OutputSession::openVideo(const Request& request)
{
    compressed_ = request.compressedVideo;
    HRESULT hr = S_OK;
    // For compressed frames the request's container is not passed to the setup; the family check
    // then rejects, for example, frames made for an MP4 written into an AVI.
    if (compressed_) {
        // The frames were made for the container their format names; they are stored under the
        // settings they were encoded with, as long as the container family agrees.
        hr = VideoEncoderSetup::fromFormat(request.videoFormat, std::nullopt, video_);
        if (SUCCEEDED(hr) && !sameFamily(video_.container, request.container)) hr = MEDIA_E_UNSUPPORTED;
    } else {
        hr = VideoEncoderSetup::fromFormat(request.videoFormat, request.container, video_);
    }
    if (FAILED(hr)) return hr;
    // Checked before adding a stream, so an unsupported codec leaves the muxer unchanged.
    if (!muxer_.accepts(video_.codecId)) return MEDIA_E_UNSUPPORTED;
    videoStream_ = muxer_.addStream();
    if (!videoStream_) return E_OUTOFMEMORY;
    AVCodecParameters* par = videoStream_->codecpar;

    if (compressed_) {
        std::vector<uint8_t> headers;
        int delay = 0;
        hr = streamHeaders(request, headers, delay);
        if (FAILED(hr)) return hr;
        // Compressed streams get their parameters by hand from the setup: 8-bit 4:2:0, limited
        // range, and the reordering depth found by streamHeaders.
        par->codec_type = AVMEDIA_TYPE_VIDEO;
        par->codec_id = video_.codecId;
        par->format = AV_PIX_FMT_YUV420P;
        par->color_range = AVCOL_RANGE_MPEG;
        par->width = video_.width;
        par->height = video_.height;
        par->sample_aspect_ratio = video_.sampleAspect;
        par->bit_rate = video_.bitrate;
        par->video_delay = delay;
        hr = setExtradata(par, headers);
        if (FAILED(hr)) return hr;
        // The clock turns incoming time stamps into pts and dts using the same reordering delay
        // the stream declares.
        clock_.emplace(video_.frameRate, delay);
    } else {
        // Raw frames cannot be encoded without a transform that brings them to the encoder's size.
        if (!request.transform) return E_UNEXPECTED;
        transform_ = com::ComPtr<IQorvelVideoFrameTransform>(request.transform);
        auto size = com::makeObject<CQorvelVideoFormat>();
        size->set_Width(video_.width);
        size->set_Height(video_.height);
        // The transform is told the output size first, so each picture reaches the encoder at the
        // setup's width and height.
        hr = transform_->SetVideoFormat(size->unknown());
        if (SUCCEEDED(hr)) hr = videoEncoder_.open(video_);
        if (FAILED(hr)) return hr;
        // Copies the opened encoder's parameters, its extradata included, onto the stream.
        int rc = avcodec_parameters_from_context(par, videoEncoder_.context());
        if (rc < 0) return hresultFromAv(rc);
        pacer_.emplace(video_.frameRate);
    }
    // QuickTime-family muxers get tag 0 and pick their own sample entry; AVI and ASF get the
    // setup's FOURCC.
    par->codec_tag = request.container.isQuickTime() ? 0 : video_.streamFourcc;
    // One tick is one frame, so pts count frames: at 30000/1001 frames per second a tick is
    // 1001/30000 s.
    videoStream_->time_base = av_inv_q(video_.frameRate);
    videoStream_->avg_frame_rate = video_.frameRate;
    videoStream_->sample_aspect_ratio = video_.sampleAspect;
    hasVideo_ = true;
    return S_OK;
}

// The codec private data and reordering depth of compressed frames: those the encoder wrote
// into the format, else those of an encoder opened with the same settings, which are the same.
HRESULT OutputSession::streamHeaders(const Request& request, std::vector<uint8_t>& headers, int& reorderDelay) const
{
    if (auto encoding = com::ComPtr<IUnknown>(request.videoFormat).as<IQorvelVideoEncoding>()) {
        // A delay of -1 means the format gave none, and the fallback probe is used.
        int32_t delay = -1;
        uint32_t size = 0;
        encoding->get_ReorderDelay(&delay);
        // The first call asks only for the size of the private data; the second copies it.
        if (delay >= 0 && SUCCEEDED(encoding->GetCodecPrivate(nullptr, 0, &size))) {
            headers.resize(size);
            if (size > 0 && FAILED(encoding->GetCodecPrivate(headers.data(), size, &size))) return E_UNEXPECTED;
            reorderDelay = delay;
            return S_OK;
        }
    }
    VideoEncoderSetup probe = video_;
    // The probe is a single-threaded copy opened only to read its headers and delay; the session's
    // own settings are left untouched.
    probe.threads = 1;
    CodecContextPtr ctx;
    HRESULT hr = probe.open(ctx);
    if (FAILED(hr)) return hr;
    // The max guards a negative size; a null buffer with size 0 gives empty headers.
    headers.assign(ctx->extradata, ctx->extradata + std::max(0, ctx->extradata_size));
    reorderDelay = ctx->has_b_frames;
    return S_OK;
}

HRESULT OutputSession::openAudio(const AudioEncoderSetup& setup, const OutputContainer& container)
{
    if (!muxer_.accepts(setup.codecId)) return MEDIA_E_UNSUPPORTED;
    // The encoder writes its headers into extradata when the muxer wants global headers.
    HRESULT hr = audioEncoder_.open(setup, muxer_.wantsGlobalHeaders());
    if (FAILED(hr)) return hr;
    // Muxers would otherwise move every stream later by the encoder's delay (AVI by a whole
    // video frame after the first). ASF players drop what comes before time 0; AVI keeps no
    // times, so there the start-up samples take the place of the source's first ones.
    if (container.isAsf()) {
        muxer_.keepNegativeTimes();
        audioEncoder_.leadWithSilence();
    }
    if (container.isAvi()) audioEncoder_.skipPriming();
    audioStream_ = muxer_.addStream();
    if (!audioStream_) return E_OUTOFMEMORY;
    int rc = avcodec_parameters_from_context(audioStream_->codecpar, audioEncoder_.context());
    if (rc < 0) return hresultFromAv(rc);
    // Audio packets are written in the encoder's own time base.
    audioStream_->time_base = audioEncoder_.context()->time_base;
    hasAudio_ = true;
    return S_OK;
}

double OutputSession::videoMs() const
{
    // Time covered by written output frames: the pacer's count for raw video, the clock's for
    // compressed, and 0 without video.
    if (pacer_) return pacer_->emittedMs();
    if (clock_) return clock_->writtenMs();
    return 0.0;
}

double OutputSession::picturesEndMs() const
{
    // Never earlier than videoMs; for compressed frames it is the largest pts times the frame
    // duration plus the frame's own duration, e.g. pts 9 at 40 ms plus 40 gives 400 ms.
    if (pacer_) return std::max(videoMs(), pacer_->shownUntilMs());
    return std::max(videoMs(), compressedEndMs_);
}

HRESULT OutputSession::fail(HRESULT hr)
{
    // Only the first failure is recorded; hr is returned unchanged so callers can chain it.
    if (FAILED(hr) && SUCCEEDED(failure_)) failure_ = hr;
    return hr;
}

HRESULT OutputSession::writePacket(AVPacket* packet, int streamIndex, AVRational timeBase)
{
    packet->stream_index = streamIndex;
    return muxer_.write(packet, timeBase);
}

HRESULT OutputSession::writeVideo(IUnknown* frame)
{
    if (closed_) return E_UNEXPECTED;
    if (!hasVideo_) return MEDIA_E_NO_STREAMS;
    if (FAILED(failure_)) return failure_;
    HRESULT hr = compressed_ ? writeCompressed(frame) : writeRaw(frame);
    // After the video step, queued audio is released up to the new video time; a video error takes
    // precedence over a release error.
    if (FAILED(hr) || !hasAudio_) return hr;
    const HRESULT released = fail(releaseAudio(videoMs()));
    return FAILED(released) ? released : hr;
}

HRESULT OutputSession::writeRaw(IUnknown* frame)
{
    auto raw = com::ComPtr<IUnknown>(frame).as<IQorvelUncompressedVideoFrame>();
    if (!raw) return E_INVALIDARG;
    double timeStamp = 0.0, duration = 0.0;
    raw->get_TimeStamp(&timeStamp);
    raw->get_Duration(&duration);
    // first is the index of the next output frame, and count is how many output frames this input
    // fills, possibly 0.
    const int64_t first = pacer_->emitted();
    const int64_t count = pacer_->framesFor(timeStamp, duration);
    // previousMs_ now holds this frame's duration, while before keeps the prior frame's for the
    // closing test.
    const double before = std::exchange(previousMs_, duration);
    if (count == 0) {
        // With no output frame emitted yet, the frame is kept to fill the output at close;
        // otherwise it may be kept as a candidate for the last frame.
        if (first == 0) unshown_ = com::ComPtr<IUnknown>(frame);
        else if (OutputClock::closesOutput(duration, before, pacer_->frameMs()))
            closing_ = com::ComPtr<IUnknown>(frame);
        return S_OK;
    }
    // A frame that fills any output frame drops both candidates.
    unshown_.reset();
    closing_.reset();
    // The previously held frame is encoded before this picture's frames, so indices reach the
    // encoder in order.
    if (HRESULT hr = encodeHeld(); FAILED(hr)) return hr;
    com::ComPtr<IUnknown> picture;
    if (HRESULT hr = fit(frame, picture); FAILED(hr)) {
        // The counted frames are given back, so the pacer does not count frames that were never
        // encoded.
        pacer_->takeBack(count);
        return hr;
    }
    // The last frame waits for the next picture that fills one: should none come, a picture
    // given after it may take it (close).
    HRESULT hr = encodeFitted(picture.get(), first, count - 1);
    // E.g. first 10 and count 3 encode frames 10 and 11 now and hold the picture as frame 12; with
    // count 1 nothing is encoded yet.
    if (FAILED(hr)) return hr;
    held_ = std::move(picture);
    heldIndex_ = first + count - 1;
    return S_OK;
}

HRESULT OutputSession::encodeHeld()
{
    if (!held_) return S_OK;
    // Moved out first, so held_ is empty even when encoding fails and the picture is never encoded
    // twice.
    const com::ComPtr<IUnknown> picture = std::move(held_);
    return encodeFitted(picture.get(), heldIndex_, 1);
}

HRESULT OutputSession::fit(IUnknown* frame, com::ComPtr<IUnknown>& picture)
{
    com::ComPtr<IUnknown> fitted;
    HRESULT hr = transform_->TransformFrame(frame, fitted.put());
    // A transform that succeeds but returns no uncompressed frame counts as E_UNEXPECTED.
    if (FAILED(hr) || !fitted.as<IQorvelUncompressedVideoFrame>()) return FAILED(hr) ? hr : E_UNEXPECTED;
    picture = std::move(fitted);
    return S_OK;
}

HRESULT OutputSession::encodeFitted(IUnknown* fitted, int64_t first, int64_t count)
{
    auto picture = com::ComPtr<IUnknown>(fitted).as<IQorvelUncompressedVideoFrame>();
    const AVRational timeBase = videoEncoder_.context()->time_base;
    const int index = videoStream_->index;
    PacketSink sink = [&](AVPacket* p) { return writePacket(p, index, timeBase); };
    for (int64_t i = 0; i < count; ++i) {
        // Repeats of one picture are encoded with consecutive indices as their times; packets go
        // straight to the muxer through the sink.
        HRESULT hr = fail(videoEncoder_.encode(picture.get(), first + i, sink));
        if (FAILED(hr)) return hr;
    }
    return S_OK;
}

HRESULT OutputSession::encodeRaw(IUnknown* frame, int64_t first, int64_t count)
{
    com::ComPtr<IUnknown> picture;
    if (HRESULT hr = fit(frame, picture); FAILED(hr)) {
        // As in writeRaw, frames the pacer counted are given back when the picture cannot be
        // fitted.
        pacer_->takeBack(count);
        return hr;
    }
    return encodeFitted(picture.get(), first, count);
}

HRESULT OutputSession::writeCompressed(IUnknown* frame)
{
    auto compressed = com::ComPtr<IUnknown>(frame).as<IQorvelCompressedVideoFrame>();
    if (!compressed) return E_INVALIDARG;
    uint8_t* data = nullptr;
    uint32_t size = 0, fcc = 0;
    int32_t type = 0;
    double timeStamp = 0.0, duration = 0.0;
    compressed->get_Buffer(&data);
    compressed->get_DataSize(&size);
    compressed->get_fccHandler(&fcc);
    compressed->get_FrameType(&type);
    compressed->get_TimeStamp(&timeStamp);
    compressed->get_Duration(&duration);
    // A frame tagged 0 is accepted; any other tag must match the stream's FOURCC regardless of
    // case.
    if (fcc != 0 && upperFourcc(fcc) != upperFourcc(video_.streamFourcc)) return MEDIA_E_INVALID_DATA;
    // An empty frame writes nothing and leaves the clock where it was.
    if (!data || size == 0) return S_FALSE;

    AVPacket* p = packet_.get();
    // The session's one packet is reused and emptied before each frame.
    av_packet_unref(p);
    if (av_new_packet(p, int(size)) < 0) return E_OUTOFMEMORY;
    std::memcpy(p->data, data, size);
    const auto stamps = clock_->next(timeStamp);
    // A non-finite duration never moves the end of the pictures.
    if (std::isfinite(duration))
        compressedEndMs_ = std::max(compressedEndMs_, double(stamps.pts) * video_.frameDuration() + duration);
    p->pts = stamps.pts;
    p->dts = stamps.dts;
    // One tick, that is one frame.
    p->duration = 1;
    if (type == FrameType::Key) p->flags |= AV_PKT_FLAG_KEY;
    HRESULT hr = fail(writePacket(p, videoStream_->index, av_inv_q(video_.frameRate)));
    av_packet_unref(p);
    return hr;
}

HRESULT OutputSession::writeAudio(IUnknown* block)
{
    if (closed_) return E_UNEXPECTED;
    if (!hasAudio_) return MEDIA_E_NO_STREAMS;
    if (FAILED(failure_)) return failure_;
    auto audio = com::ComPtr<IUnknown>(block).as<IQorvelAudioData>();
    if (!audio) return E_INVALIDARG;
    int32_t rate = 0, channels = 0, count = 0;
    uint8_t* data = nullptr;
    uint32_t bytes = 0;
    audio->get_SampleRate(&rate);
    audio->get_Channels(&channels);
    audio->get_SampleCount(&count);
    audio->get_Buffer(&data);
    audio->get_DataSize(&bytes);
    // The block must hold count times channels 16-bit samples, computed in 64 bits: 1024 stereo
    // samples need 4096 bytes.
    if (count < 0 || rate <= 0 || channels <= 0 || uint64_t(count) * uint64_t(channels) * 2 > bytes)
        return E_INVALIDARG;
    HRESULT hr = audioEncoder_.write(reinterpret_cast<const int16_t*>(data), count, rate, channels, audioSink());
    // A block the encoder rejects as invalid fails this call but not the session.
    if (hr == E_INVALIDARG) return hr;
    if (FAILED(fail(hr))) return hr;
    // Counts input audio time: 1024 samples at 48000 Hz add about 21.3 ms.
    audioMs_ += 1000.0 * count / rate;
    return fail(releaseAudio(videoMs()));
}

PacketSink OutputSession::audioSink()
{
    return [this](AVPacket* p) {
        // The encoder's priming shift moves every time stamp it carries.
        if (const int64_t shift = audioEncoder_.primingShift()) {
            if (p->pts != AV_NOPTS_VALUE) p->pts += shift;
            if (p->dts != AV_NOPTS_VALUE) p->dts += shift;
        }
        // Without video there is nothing to wait for, so packets go straight to the muxer.
        if (!hasVideo_) return writePacket(p, audioStream_->index, audioEncoder_.context()->time_base);
        PacketPtr held = makePacket();
        if (!held) return E_OUTOFMEMORY;
        av_packet_move_ref(held.get(), p);
        heldAudio_.push_back(std::move(held));
        return S_OK;
    };
}

HRESULT OutputSession::releaseAudio(double upToMs)
{
    const AVRational timeBase = audioEncoder_.context()->time_base;
    while (!heldAudio_.empty()) {
        AVPacket* p = heldAudio_.front().get();
        // Release stops at the first packet starting at or after upToMs; packets without pts pass
        // at once. In 1/48000, pts 48000 waits until the video reaches 1000 ms.
        if (p->pts != AV_NOPTS_VALUE && double(p->pts) * av_q2d(timeBase) * 1000.0 >= upToMs) break;
        HRESULT hr = writePacket(p, audioStream_->index, timeBase);
        // The packet is dropped from the queue even when its write failed.
        heldAudio_.pop_front();
        if (FAILED(hr)) return hr;
    }
    return S_OK;
}

HRESULT OutputSession::close()
{
    // A second close, including the destructor's, returns the first result.
    if (closed_) return closeResult_;
    closed_ = true;
    HRESULT hr = failure_;
    if (hasVideo_ && !compressed_ && SUCCEEDED(hr) && unshown_) {
        // If no frame ever filled an output frame, the first unshown one fills the frames the
        // pacer gives at the end, starting at index 0.
        if (const int64_t count = pacer_->framesAtEnd()) hr = fail(encodeRaw(unshown_.get(), 0, count));
        unshown_.reset();
    }
    // The output's last frame shows its last picture, unless that frame is also its first,
    // which the first picture keeps.
    if (hasVideo_ && !compressed_ && SUCCEEDED(hr) && held_ && closing_ && heldIndex_ > 0) {
        com::ComPtr<IUnknown> picture;
        // If fitting the closing frame fails, the held picture stays.
        if (SUCCEEDED(fit(closing_.get(), picture))) held_ = std::move(picture);
    }
    closing_.reset();
    if (hasVideo_ && !compressed_ && SUCCEEDED(hr)) hr = fail(encodeHeld());
    held_.reset();
    if (hasVideo_ && !compressed_ && SUCCEEDED(hr)) {
        const AVRational timeBase = videoEncoder_.context()->time_base;
        const int index = videoStream_->index;
        // Drains the frames still inside the video encoder.
        hr = fail(videoEncoder_.finish([&](AVPacket* p) { return writePacket(p, index, timeBase); }));
    }
    if (hasAudio_ && SUCCEEDED(hr)) {
        PacketSink sink = audioSink();
        // A source without audio, or a stop just after a frame, still gives an audio track
        // as long as the video.
        const double left =
            1000.0 * double(std::max<int64_t>(audioEncoder_.primingShift(), 0)) / audioEncoder_.context()->sample_rate;
        // E.g. video 2000 ms, audio 1950 ms and a 1024-sample shift at 48000 Hz (21.3 ms) leave
        // 71.3 ms, written as 3424 silent samples.
        const double missing = hasVideo_ ? videoMs() - audioMs_ + left : 0.0;
        if (missing > 0.0)
            hr = fail(audioEncoder_.writeSilence(std::llround(missing * audioEncoder_.context()->sample_rate / 1000.0),
                                                 sink));
        // Drains the audio encoder; its packets go through the same queue.
        if (SUCCEEDED(hr)) hr = fail(audioEncoder_.finish(sink));
        // Audio encoded ahead of the video (a stopped conversion) ends with the picture: with
        // the source's time it shows, which whole output frames may not reach.
        if (SUCCEEDED(hr)) hr = fail(releaseAudio(picturesEndMs()));
        // Audio still queued past the end of the pictures is dropped.
        heldAudio_.clear();
    }
    const HRESULT finished = muxer_.finish();
    // The muxer is always finished so the file is closed, but an earlier failure outranks its
    // result.
    closeResult_ = FAILED(failure_) ? failure_ : finished;
    return closeResult_;
}

}  // namespace qorvel::media
