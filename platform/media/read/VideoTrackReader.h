#pragma once

#include "platform/com/ComPtr.h"
#include "platform/media/ffmpeg/StreamDecoder.h"
#include "platform/media/formats/FrameScaler.h"

#include <limits>

namespace qorvel::media {

// Delivers the raw frames of one video stream as I420 frame objects, each with its time stamp
// and its duration (up to the next frame's time stamp), positioned frame-accurately: the first
// frame after a seek is the one showing at the target.
class VideoTrackReader {
public:
    VideoTrackReader(DemuxerInput& input, int streamIndex, double originMs, double frameRate, double endMs,
                     bool seekable);

    HRESULT open(const DecoderShortcuts& shortcuts = {});
    // The next read returns the frame showing at `ms`: the first whose time stamp is at or after
    // it, or, when that one comes long after it (a gap), the one before, stamped `ms`.
    HRESULT seek(double ms);
    // The next frame, or null at the end.
    HRESULT read(com::ComPtr<IUnknown>& frame);
    // The time stamp of the frame the next read returns.
    double currentTime() const { return position_; }
    // Whether `ms` lies before the frame the next read returns: a source that cannot be
    // positioned does not get there by decoding on.
    bool behind(double ms) const;
    // Whether reading met recordings joined end to end and followed the new clock.
    bool joinedWhileReading() const { return decoder_.joinedWhileReading(); }
    // The stream's last picture shows until `ms` when that is later than its end: while the
    // sound goes on (OutputClock::picturesEnd).
    void holdLastUntil(double ms);
    // 0 x 0 delivers the source's size.
    void setOutputSize(int width, int height);
    // From the next seek on, the picture showing at the target is the first read, stamped at
    // the target, however close the next picture comes after it.
    void startAtShownPicture(bool enable) { startAtShown_ = enable; }
    // A source read front to back can still be sought from `ms` on (SourceDescription).
    void setSeekableFrom(double ms) { seekableFromMs_ = ms; }

private:
    bool lastOfStream(const AVFrame* frame, double ms) const;
    // Makes sure `pending_` holds the next frame to deliver, unless the stream has ended.
    HRESULT fill();
    // Takes the picture decoded at `ms` in order: one before the target may be the one on
    // screen there; the first at or after it, or the one before it where none comes just at
    // the target, is the next to deliver.
    void land(FramePtr frame, double ms, bool firstOfStream);
    // At the stream's end while positioning: its last picture shows at the target while the
    // sound goes on.
    void showLastAtTarget();
    // After every positioning: whether the frames from there on are still to prove a clean start.
    void beginLanding();
    // The sync point landed on was no clean start: decoding starts again from an earlier one,
    // delivering from `ms` on. S_FALSE when it began at the stream's start already.
    HRESULT reland(double ms);

    StreamDecoder decoder_;
    FrameScaler scaler_;
    double nominalDuration_;
    double endMs_;
    double holdUntil_ = 0.0;
    bool seekable_;
    bool countPictures_;
    bool startAtShown_ = false;
    double seekableFromMs_ = std::numeric_limits<double>::infinity();
    int width_ = 0;
    int height_ = 0;

    FramePtr pending_;
    double pendingMs_ = 0.0;
    // The frame after pending_, when pending_ is the one showing at the target.
    FramePtr held_;
    double heldMs_ = 0.0;
    // After a seek until the first frame: the last frame decoded before the target.
    bool positioning_ = false;
    FramePtr showing_;
    double showingMs_ = 0.0;
    bool ended_ = false;
    double position_ = 0.0;
    double lastMs_ = -1.0;
    // After a seek: frames before the target are dropped, and the first frame tells whether
    // the demuxer landed too late.
    double target_ = 0.0;
    bool checkLanding_ = false;
    // Until the first frame is delivered after landing on a sync point the container's index
    // named, the pictures decoded are checked for a clean start.
    bool verifying_ = false;
    bool decodedSinceLanding_ = false;
    bool landingSeen_ = false;  // the picture at the sync point itself has been decoded
    // Decoding began at the stream's start and no picture has come out since.
    bool firstOfStream_ = true;
    // Opened and nothing decoded yet: the reading is at the stream's first packet.
    bool unread_ = true;
};

}  // namespace qorvel::media
