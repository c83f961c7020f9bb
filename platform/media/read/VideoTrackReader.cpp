#include "platform/media/read/VideoTrackReader.h"

#include "platform/media/ffmpeg/BareStream.h"
#include "platform/media/ffmpeg/OutputClock.h"
#include "platform/media/formats/StreamFormats.h"
#include "platform/media/interfaces/MediaErrors.h"

#include <cmath>
#include <limits>
#include <utility>

namespace qorvel::media {

namespace {
// Time stamps are rounded to the stream's time base; this much counts as equal.
constexpr double kTolerance = 0.01;
// The decoder's timeline joins the times where the clock starts again: whatever gap is left
// between two pictures is the source's own, held however long.
constexpr double kNoNewClock = std::numeric_limits<double>::infinity();
// Unless it starts at the picture shown there, a seek delivers the first picture at or after
// its target, unless that one comes more than this many frames later: then the picture before,
// held over the gap, is what shows at the target. A frame or two left out (an AVI's dropped
// frames) keeps the plain rule.
constexpr double kHeldFrames = 2.0;
// How far before the target the seek lands: enough to take the leading frames of an open
// group of pictures from their references.
constexpr double kLead = 500.0;
}  // namespace

VideoTrackReader::VideoTrackReader(DemuxerInput& input, int streamIndex, double originMs, double frameRate,
                                   double endMs, bool seekable)
    : decoder_(input, streamIndex, originMs),
      nominalDuration_(1000.0 / frameRate),
      endMs_(endMs),
      seekable_(seekable),
      // Read front to back, a bare stream's count of pictures is its clock (SourceProbe).
      countPictures_(!seekable && bareVideoSource(input.get()))
{
}

HRESULT VideoTrackReader::open(const DecoderShortcuts& shortcuts)
{
    HRESULT hr = decoder_.open(shortcuts);
    if (FAILED(hr)) return hr;
    decoder_.setEndMs(endMs_);
    if (countPictures_) decoder_.startAtKeyFrame();
    scaler_.setQuarterTurns(quarterTurns(decoder_.stream()));
    scaler_.setStatedRange(decoder_.stream()->codecpar->color_range, decoder_.stream()->codecpar->codec_id);
    position_ = std::max(0.0, decoder_.startMs());
    return S_OK;
}

void VideoTrackReader::holdLastUntil(double ms) { holdUntil_ = ms; }

void VideoTrackReader::setOutputSize(int width, int height)
{
    width_ = width;
    height_ = height;
}

HRESULT VideoTrackReader::seek(double ms)
{
    if (!std::isfinite(ms)) return E_INVALIDARG;
    ms = std::max(ms, 0.0);
    // A source that cannot be positioned still goes forward by decoding. Not yet read, it is at
    // its first packet: a target before its first picture (whose sound starts first) is read
    // from there too, where a search for it might land on a later key frame (a pre-roll cut's).
    // Where it can be sought after all, a target far enough in is sought from the opening (a range
    // deep in a pre-roll cut), not decoded to from its start.
    const bool sought = unread_ && ms - kLead >= seekableFromMs_;
    if (!seekable_ && !sought && (unread_ || !behind(ms))) {
        target_ = ms;
        positioning_ = true;
        // The pictures decoded already meet the target as those decoded after them will: one
        // starting before it may be the one on screen there (a slice starting in its middle).
        FramePtr next = std::move(pending_), after = std::move(held_);
        const double nextMs = pendingMs_, afterMs = heldMs_;
        showing_.reset();
        if (next) land(std::move(next), nextMs, false);
        if (after && pending_) {
            held_ = std::move(after);
            heldMs_ = afterMs;
        } else if (after) {
            land(std::move(after), afterMs, false);
        }
        if (ended_ && !pending_) showLastAtTarget();
        position_ = std::max(position_, ms);
        return S_OK;
    }
    target_ = ms;
    positioning_ = true;
    pending_.reset();
    held_.reset();
    ended_ = false;
    lastMs_ = -1.0;
    position_ = ms;
    checkLanding_ = true;
    // Counted pictures are counted again from the stream's start: their times name no packet.
    HRESULT hr = decoder_.seekBefore(countPictures_ ? 0.0 : ms, kLead);
    beginLanding();
    return hr;
}

bool VideoTrackReader::behind(double ms) const { return ms + kTolerance < position_; }

void VideoTrackReader::beginLanding()
{
    verifying_ = !decoder_.fromStart();
    firstOfStream_ = decoder_.fromStart();
    decodedSinceLanding_ = false;
    landingSeen_ = false;
    showing_.reset();
}

HRESULT VideoTrackReader::reland(double ms)
{
    HRESULT hr = decoder_.seekEarlier(ms);
    if (hr != S_OK) return hr;
    target_ = ms;
    lastMs_ = -1.0;
    checkLanding_ = true;
    beginLanding();
    return S_OK;
}

HRESULT VideoTrackReader::fill()
{
    if (!pending_ && held_) {
        pending_ = std::move(held_);
        pendingMs_ = heldMs_;
    }
    while (!pending_ && !ended_) {
        FramePtr frame;
        unread_ = false;
        HRESULT hr = decoder_.next(frame);
        if (FAILED(hr)) return hr;
        if (!frame) {
            // Nothing at all decodes from the sync point landed on (an H.264 I picture that
            // is no IDR, marked as a sync sample): the stream does not end there.
            if (verifying_ && !decodedSinceLanding_) {
                if (FAILED(hr = reland(target_))) return hr;
                if (hr == S_OK) continue;
            }
            showLastAtTarget();
            ended_ = true;
            break;
        }
        double ms = countPictures_ ? std::numeric_limits<double>::quiet_NaN() : decoder_.frameMs(frame.get());
        // Counted pictures start the stream's clock with its first: decoded on towards a target
        // (a range's begin), those before it are dropped as any stream's are.
        if (std::isnan(ms)) ms = lastMs_ >= 0 ? lastMs_ + nominalDuration_ : countPictures_ ? 0.0 : target_;
        if (checkLanding_) {
            if (decoder_.landedLate(ms, hr)) {
                if (FAILED(hr)) return hr;
                beginLanding();
                continue;
            }
            checkLanding_ = false;
        }
        if (verifying_) {
            decodedSinceLanding_ = true;
            // A picture decoded from damaged data or missing references, or a sync point that
            // the decoder does not take for a key frame (a P picture marked as a sync sample),
            // gives broken pictures until the next clean start: never handed on.
            const double landing = decoder_.landingMs();
            const bool atLanding = !landingSeen_ && !std::isnan(landing) && ms + kTolerance >= landing;
            landingSeen_ = landingSeen_ || atLanding;
            if (StreamDecoder::broken(frame.get()) || (atLanding && !frame->key_frame)) {
                if (FAILED(hr = reland(std::max(target_, ms)))) return hr;
                if (hr == S_OK) continue;
                verifying_ = false;  // decoded from the start: what the stream holds
            }
        }
        lastMs_ = ms;
        // Decoded from the stream's start, the first picture is the stream's first, however late
        // its key frame comes after the stream's first packet.
        const bool firstOfStream = std::exchange(firstOfStream_, false);
        if (ms + kTolerance >= target_) verifying_ = false;
        land(std::move(frame), ms, firstOfStream);
    }
    return S_OK;
}

void VideoTrackReader::land(FramePtr frame, double ms, bool firstOfStream)
{
    if (ms + kTolerance < target_) {
        if (positioning_) {
            showing_ = std::move(frame);
            showingMs_ = ms;
        }
        return;
    }
    const double late = startAtShown_ ? kTolerance : kHeldFrames * nominalDuration_;
    if (showing_ && ms - target_ > late) {
        // No picture for a while after the target (sparse or variable-rate video, a gap), or
        // none just at it where a range starts: the one before is what shows there, and the
        // reading starts with it at the target.
        held_ = std::move(frame);
        heldMs_ = ms;
        pending_ = std::move(showing_);
        pendingMs_ = target_;
    } else {
        pending_ = std::move(frame);
        // The stream's first picture, after the sound has started (SourceProbe's origin):
        // it shows from the target, as a container that holds it from the start states.
        pendingMs_ = firstOfStream || ms <= decoder_.startMs() + kTolerance ? std::min(ms, target_) : ms;
    }
    showing_.reset();
    positioning_ = false;
}

void VideoTrackReader::showLastAtTarget()
{
    // Positioned after the stream's last picture while the sound goes on: it still shows.
    if (showing_ && lastOfStream(showing_.get(), showingMs_) && holdUntil_ > target_ + kTolerance) {
        pending_ = std::move(showing_);
        pendingMs_ = target_;
    }
    positioning_ = false;
}

// A picture that lasts to where the stream says it ends: not one the data stops at (a cut file
// whose index promises more), which must not pass for a whole stream.
bool VideoTrackReader::lastOfStream(const AVFrame* frame, double ms) const
{
    const double own = frame->pkt_duration > 0
                           ? double(frame->pkt_duration) * av_q2d(decoder_.stream()->time_base) * 1000.0
                           : nominalDuration_;
    return endMs_ > 0.0 && ms + std::max(own, nominalDuration_) + kTolerance >= endMs_;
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
    // The frame lasts until the next one starts, however far (a gap holds it); the last one its
    // nominal length, cut at the end, and the stream's last one as long as the sound goes on.
    if (FAILED(hr = fill())) return hr;
    double duration = nominalDuration_;
    if (pending_) duration = OutputClock::pictureDuration(ms, pendingMs_, nominalDuration_, kNoNewClock);
    else if (endMs_ > ms + kTolerance) duration = std::min(nominalDuration_, endMs_ - ms);
    if (!pending_ && lastOfStream(frame.get(), ms)) duration = std::max(duration, holdUntil_ - ms);
    position_ = pending_ ? pendingMs_ : ms + duration;

    com::ComPtr<CQorvelUncompressedVideoFrame> object;
    if (FAILED(hr = scaler_.toObject(std::move(frame), ms, duration, width_, height_, object))) return hr;
    out = com::ComPtr<IUnknown>(object->unknown());
    return S_OK;
}

}  // namespace qorvel::media
