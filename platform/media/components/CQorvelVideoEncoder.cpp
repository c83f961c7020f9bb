/*
 * Wraps a video stream encoder behind a push-and-drain interface. set_VideoFormat stores a
 * duplicate of the requested format. BeginEncode builds the setup from that format, sizes the
 * frame transform, opens the encoder and builds the completed format. EncodeFrame fits each raw
 * frame through the transform and encodes it, and every packet the encoder emits becomes a
 * compressed frame in a queue that GetEncodedFrame drains. EndEncode flushes the packets that are
 * left into the same queue.
 */
#include "platform/media/components/CQorvelVideoEncoder.h"

#include "platform/com/ClassTable.h"
#include "platform/media/components/MediaClasses.h"
#include "platform/media/formats/CQorvelCompressedVideoFrame.h"
#include "platform/media/formats/CQorvelVideoFormat.h"
#include "platform/media/interfaces/FormatInterfaces.h"
#include "platform/media/interfaces/MediaErrors.h"
#include "platform/media/write/VideoEncoderSetup.h"
#include "platform/media/write/VideoStreamEncoder.h"

#include <cstring>
#include <deque>

namespace qorvel::media {

namespace {

// Encoded frames waiting for GetEncodedFrame; the caller drains after every frame it pushes.
constexpr size_t kMaxPending = 512;

int32_t frameTypeOf(const AVPacket* packet)
{
    // The key flag is tested first. Otherwise byte 4 of FFmpeg's quality-stats side data holds the
    // picture type, and the size check ensures that byte exists.
    if (packet->flags & AV_PKT_FLAG_KEY) return FrameType::Key;
    size_t size = 0;
    const uint8_t* stats = av_packet_get_side_data(packet, AV_PKT_DATA_QUALITY_STATS, &size);
    if (stats && size >= 5 && stats[4] == AV_PICTURE_TYPE_B) return FrameType::Bidirectional;
    return FrameType::Predicted;
}

}  // namespace

struct CQorvelVideoEncoder::State {
    com::ComPtr<IUnknown> format;
    com::ComPtr<IUnknown> completed;
    com::ComPtr<IQorvelVideoFrameTransform> transform;
    VideoEncoderSetup setup;
    VideoStreamEncoder encoder;
    // True only from a successful BeginEncode until EndEncode; it blocks format changes and gates
    // EncodeFrame.
    bool encoding = false;
    // Frames accepted so far. It is passed as each frame's index, and take reads packet pts in the
    // same units.
    int64_t frames = 0;
    std::deque<com::ComPtr<CQorvelCompressedVideoFrame>> pending;

    IQorvelVideoFrameTransform* frameTransform()
    {
        // Created on first use and kept across encodes; a failed creation leaves it null.
        if (!transform) transform = com::createInstance<IQorvelVideoFrameTransform>(CLSID_CQorvelVideoFrameTransform);
        return transform.get();
    }

    HRESULT take(AVPacket* packet)
    {
        // A nothrow new, so an allocation failure becomes E_OUTOFMEMORY rather than an exception.
        auto frame = com::ComPtr<CQorvelCompressedVideoFrame>(new (std::nothrow) CQorvelCompressedVideoFrame());
        if (!frame) return E_OUTOFMEMORY;
        HRESULT hr = frame->AllocateBuffer(uint32_t(packet->size));
        if (FAILED(hr)) return hr;
        // The copy is skipped for an empty packet, whose data pointer may be null.
        if (packet->size > 0) std::memcpy(frame->bytes().data(), packet->data, size_t(packet->size));
        const double frameMs = setup.frameDuration();
        // Pts counts frames: pts 3 with a 40 ms frame duration stamps the frame at 120 ms.
        frame->set_TimeStamp(double(packet->pts) * frameMs);
        frame->set_Duration(frameMs);
        frame->set_fccHandler(setup.streamFourcc);
        frame->set_FrameType(frameTypeOf(packet));
        pending.push_back(std::move(frame));
        return S_OK;
    }

    // The format as the stream is made: its size, FOURCC, container, global headers and
    // reordering depth, so a writer can store the frames without encoding anything.
    HRESULT complete()
    {
        // Cleared first, so a failure leaves no completed format and get_VideoFormat answers
        // MEDIA_E_NOT_OPEN.
        completed.reset();
        com::ComPtr<IUnknown> copy;
        HRESULT hr = format.as<IDiravuRarazFormat>()->CreateDuplicate(copy.put());
        if (FAILED(hr)) return hr;
        auto video = copy.as<IQorvelVideoFormat>();
        auto encoding = copy.as<IQorvelVideoEncoding>();
        if (!video || !encoding) return E_UNEXPECTED;
        const AVCodecContext* ctx = encoder.context();
        video->set_Width(setup.width);
        video->set_Height(setup.height);
        video->set_fccHandler(setup.streamFourcc);
        encoding->set_ContainerType(setup.container.fileType());
        encoding->set_QTFileType(setup.container.qtFileType());
        encoding->set_ReorderDelay(ctx->has_b_frames);
        // A negative extradata size is clamped to 0 before the unsigned cast.
        hr = encoding->SetCodecPrivate(ctx->extradata, uint32_t(std::max(0, ctx->extradata_size)));
        if (FAILED(hr)) return hr;
        completed = copy;
        return S_OK;
    }
};

CQorvelVideoEncoder::CQorvelVideoEncoder() : state_(std::make_unique<State>()) {}
CQorvelVideoEncoder::~CQorvelVideoEncoder() = default;

HRESULT CQorvelVideoEncoder::set_VideoFormat(IUnknown* format)
{
    if (state_->encoding) return MEDIA_E_BUSY;
    auto video = com::ComPtr<IUnknown>(format).as<IQorvelVideoFormat>();
    // A null argument gives E_POINTER, and an object without the video format interface gives
    // E_NOINTERFACE.
    if (!video) return format ? E_NOINTERFACE : E_POINTER;
    com::ComPtr<IUnknown> copy;
    HRESULT hr = video->CreateDuplicate(copy.put());
    if (FAILED(hr)) return hr;
    state_->format = copy;
    // The old completed format no longer matches the new request.
    state_->completed.reset();
    return S_OK;
}

HRESULT CQorvelVideoEncoder::get_VideoFormat(IUnknown** out)
{
    if (!out) return E_POINTER;
    *out = nullptr;
    if (!state_->completed) return MEDIA_E_NOT_OPEN;
    // A duplicate is handed out, so the caller cannot change the stored format.
    return state_->completed.as<IDiravuRarazFormat>()->CreateDuplicate(out);
}

HRESULT CQorvelVideoEncoder::BeginEncode()
{
    State& s = *state_;
    // set_VideoFormat must come first.
    if (!s.format) return E_UNEXPECTED;
    s.encoding = false;
    s.encoder = VideoStreamEncoder();
    // Frames left undrained from an earlier run are dropped here.
    s.pending.clear();
    s.frames = 0;
    s.completed.reset();
    HRESULT hr = VideoEncoderSetup::fromFormat(s.format.get(), std::nullopt, s.setup);
    if (FAILED(hr)) return hr;
    IQorvelVideoFrameTransform* transform = s.frameTransform();
    if (!transform) return CLASS_E_CLASSNOTAVAILABLE;
    // The transform gets a format carrying only the setup's width and height.
    auto size = com::makeObject<CQorvelVideoFormat>();
    size->set_Width(s.setup.width);
    size->set_Height(s.setup.height);
    hr = transform->SetVideoFormat(size->unknown());
    if (SUCCEEDED(hr)) hr = s.encoder.open(s.setup);
    if (SUCCEEDED(hr)) hr = s.complete();
    if (FAILED(hr)) {
        // The encoder is reset on failure, and encoding stays false, so EncodeFrame keeps
        // refusing.
        s.encoder = VideoStreamEncoder();
        return hr;
    }
    s.encoding = true;
    return S_OK;
}

HRESULT CQorvelVideoEncoder::get_VideoFrameTransformFilter(IUnknown** out)
{
    if (!out) return E_POINTER;
    *out = nullptr;
    IQorvelVideoFrameTransform* transform = state_->frameTransform();
    if (!transform) return CLASS_E_CLASSNOTAVAILABLE;
    return transform->QueryInterface(IUnknown::iid, reinterpret_cast<void**>(out));
}

HRESULT CQorvelVideoEncoder::EncodeFrame(int32_t, IUnknown* rawFrame)
{
    State& s = *state_;
    if (!s.encoding) return MEDIA_E_NOT_OPEN;
    if (!rawFrame) return E_POINTER;
    if (!com::ComPtr<IUnknown>(rawFrame).as<IQorvelUncompressedVideoFrame>()) return E_INVALIDARG;
    // At 512 queued frames no more are accepted until the caller drains them with GetEncodedFrame.
    if (s.pending.size() >= kMaxPending) return MEDIA_E_BUSY;
    com::ComPtr<IUnknown> fitted;
    // transform is non-null here, because BeginEncode would have failed without it.
    HRESULT hr = s.transform->TransformFrame(rawFrame, fitted.put());
    if (FAILED(hr)) return hr;
    auto picture = fitted.as<IQorvelUncompressedVideoFrame>();
    if (!picture) return E_UNEXPECTED;
    hr = s.encoder.encode(picture.get(), s.frames, [&s](AVPacket* p) { return s.take(p); });
    // The count advances only on success, so a failed frame leaves no gap in the time stamps.
    if (SUCCEEDED(hr)) ++s.frames;
    return hr;
}

HRESULT CQorvelVideoEncoder::GetEncodedFrame(IUnknown** out)
{
    if (!out) return E_POINTER;
    *out = nullptr;
    State& s = *state_;
    // An empty queue gives S_FALSE with out left null.
    if (s.pending.empty()) return S_FALSE;
    com::ComPtr<CQorvelCompressedVideoFrame> frame = std::move(s.pending.front());
    s.pending.pop_front();
    *out = frame->unknown();
    (*out)->AddRef();
    return S_OK;
}

HRESULT CQorvelVideoEncoder::EndEncode()
{
    State& s = *state_;
    // Calling it while nothing is encoding is not an error.
    if (!s.encoding) return S_OK;
    // The flag is cleared before the flush, so encoding stays stopped even if finish fails.
    s.encoding = false;
    return s.encoder.finish([&s](AVPacket* p) { return s.take(p); });
}

}  // namespace qorvel::media
