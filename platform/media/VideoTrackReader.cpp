#include "platform/media/VideoTrackReader.h"

#include "platform/media/MediaErrors.h"
#include "platform/media/StreamFormats.h"

#include <cmath>

namespace qorvel::media {

namespace {
// Time stamps are rounded to the stream's time base; this much counts as equal.
constexpr double kTolerance = 0.01;
// How far before the target the seek lands: enough to take the leading frames of an open
// group of pictures from their references.
constexpr double kLead = 500.0;
}  // namespace

VideoTrackReader::VideoTrackReader(DemuxerInput& input, int streamIndex, double originMs, double frameRate,
                                   double endMs, bool seekable)
    : decoder_(input, streamIndex, originMs),
      nominalDuration_(1000.0 / frameRate),
      endMs_(endMs),
      seekable_(seekable)
{
}

HRESULT VideoTrackReader::open()
{
    HRESULT hr = decoder_.open();
    if (FAILED(hr)) return hr;
    scaler_.setQuarterTurns(quarterTurns(decoder_.stream()));
    position_ = std::max(0.0, decoder_.startMs());
    return S_OK;
}

void VideoTrackReader::setOutputSize(int width, int height)
{
    width_ = width;
    height_ = height;
}

HRESULT VideoTrackReader::seek(double ms)
{
    if (!std::isfinite(ms)) return E_INVALIDARG;
    ms = std::max(ms, 0.0);
    // A source that cannot be positioned still goes forward by decoding.
    if (!seekable_ && ms + kTolerance >= position_) {
        target_ = ms;
        if (pending_ && pendingMs_ + kTolerance < ms) pending_.reset();
        position_ = std::max(position_, ms);
        return S_OK;
    }
    target_ = ms;
    pending_.reset();
    ended_ = false;
    lastMs_ = -1.0;
    position_ = ms;
    checkLanding_ = true;
    return decoder_.seekBefore(ms, kLead);
}

HRESULT VideoTrackReader::fill()
{
    while (!pending_ && !ended_) {
        FramePtr frame;
        HRESULT hr = decoder_.next(frame);
        if (FAILED(hr)) return hr;
        if (!frame) {
            ended_ = true;
            break;
        }
        double ms = decoder_.frameMs(frame.get());
        if (std::isnan(ms)) ms = lastMs_ < 0 ? target_ : lastMs_ + nominalDuration_;
        if (checkLanding_) {
            if (decoder_.landedLate(ms, hr)) {
                if (FAILED(hr)) return hr;
                continue;
            }
            checkLanding_ = false;
        }
        lastMs_ = ms;
        if (ms + kTolerance < target_) continue;
        pending_ = std::move(frame);
        pendingMs_ = ms;
    }
    return S_OK;
}

HRESULT VideoTrackReader::read(com::ComPtr<IUnknown>& out)
{
    out.reset();
    HRESULT hr = fill();
    if (FAILED(hr)) return hr;
    if (!pending_) {
        position_ = std::max(position_, endMs_);
        return S_OK;
    }
    FramePtr frame = std::move(pending_);
    double ms = pendingMs_;
    target_ = ms;
    // The frame lasts until the next one starts; the last one its nominal length, cut at the end.
    if (FAILED(hr = fill())) return hr;
    double duration = nominalDuration_;
    if (pending_ && pendingMs_ > ms && pendingMs_ - ms < 10 * nominalDuration_)
        duration = pendingMs_ - ms;
    else if (!pending_ && endMs_ > ms + kTolerance)
        duration = std::min(nominalDuration_, endMs_ - ms);
    position_ = pending_ ? pendingMs_ : ms + duration;

    com::ComPtr<CQorvelUncompressedVideoFrame> object;
    if (FAILED(hr = scaler_.toObject(std::move(frame), ms, duration, width_, height_, object))) return hr;
    out = com::ComPtr<IUnknown>(object->unknown());
    return S_OK;
}

}  // namespace qorvel::media
