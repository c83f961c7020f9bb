#pragma once

#include "platform/media/ffmpeg/ClockWatch.h"
#include "platform/media/ffmpeg/DecodeLoop.h"
#include "platform/media/ffmpeg/DecoderShortcuts.h"
#include "platform/media/ffmpeg/DecoderThreadShare.h"
#include "platform/media/ffmpeg/DemuxerInput.h"
#include "platform/media/ffmpeg/IndexedChunkTime.h"
#include "platform/media/ffmpeg/LandingStamp.h"
#include "platform/media/ffmpeg/MediaHandles.h"
#include "platform/media/ffmpeg/ProgramClock.h"
#include "platform/media/ffmpeg/ShownTimes.h"

#include <deque>
#include <limits>
#include <memory>
#include <vector>

namespace qorvel::media {

// Demuxes and decodes one stream of a demuxer that serves only this decoder: the other
// streams are discarded, so no packet of theirs waits anywhere. Times are milliseconds from
// the source's origin (the container's start).
class StreamDecoder {
public:
    StreamDecoder(DemuxerInput& input, int streamIndex, double originMs);
    StreamDecoder(const StreamDecoder&) = delete;
    StreamDecoder& operator=(const StreamDecoder&) = delete;

    // A video decoder leaves out what `shortcuts` allow; audio ignores them.
    HRESULT open(const DecoderShortcuts& shortcuts = {});
    // The next decoded frame, or null at the end of the stream. Damage is skipped and a read
    // error (also a container cut short) is a failure, never the end (DecodeLoop).
    HRESULT next(FramePtr& frame);
    // Where the stream is said to end (0: unknown): a time that jumps far past it is damage.
    void setEndMs(double ms);
    // How often the stream's times started again and were followed.
    int timeRestarts() const { return loop_.timeline().restarts(); }
    // Whether reading met a join of recordings (the source's clock starting anew) and took it.
    bool joinedWhileReading() const { return joinedWhileReading_; }
    // Positions the demuxer at a key frame before `ms` and empties the decoder. Demuxers land
    // only roughly: the caller reports the first frame it decodes to landedLate(), which asks
    // again from further back (more lead, then the stream's start, then the file's first byte)
    // as long as that frame lies after the target.
    HRESULT seekBefore(double ms, double leadMs);
    // True when the first frame after seekBefore, at `frameMs`, came too late and the demuxer
    // was asked again (its result in `hr`); false when the landing is accepted.
    bool landedLate(double frameMs, HRESULT& hr);
    // Whether decoding began at the stream's start (after open, or a seek that went there)
    // rather than at a sync point the container's index named.
    bool fromStart() const { return landed_ != Stage::Time; }
    // The time of the first packet read since the last seek: the sync point landed on (NaN
    // while none was read or it had no time stamp).
    double landingMs() const { return landingMs_; }
    // The pictures decoded since the last landing are not a clean start: positions the demuxer
    // before that sync point, further back with every call, down to the stream's start, and
    // aims at `ms`. S_FALSE when decoding began at the start already: nothing is earlier.
    HRESULT seekEarlier(double ms);
    // FFmpeg decoded `frame` from damaged data or without all its references.
    static bool broken(const AVFrame* frame);
    // From now on, and after each seek, the packets before the next key frame are not decoded:
    // a bare stream kept from a group's middle, whose decoder would give the pictures before its
    // first key frame as it guesses them, from pictures cut away.
    void startAtKeyFrame()
    {
        keyFirst_ = awaitKey_ = true;
        keyWaitMs_ = std::numeric_limits<double>::infinity();
    }

    AVStream* stream() const { return stream_; }
    AVCodecContext* codec() const { return codec_.get(); }
    double toMs(int64_t timestamp) const;
    int64_t fromMs(double ms) const;
    // The frame's presentation time, or NaN when it has none.
    double frameMs(const AVFrame* frame) const;
    // The stream's first time stamp in ms (0 when unknown).
    double startMs() const;

private:
    enum class Stage { Time, StreamStart, KeyBefore, FirstByte, Accept };
    HRESULT seekStage();
    // The time a seek to the stream's first packet aims at.
    int64_t firstPacketTarget() const;
    void flush();
    // DecodeLoop's feed: the next packet of this stream.
    HRESULT nextPacket(AVPacket*& packet);
    // Demuxes up to this stream's next packet into `into`, showing the other streams followed
    // to the watch on the way: 0, or FFmpeg's error.
    int demux(AVPacket* into);
    // Where the container marks its clock's jumps: the packet in packet_, just demuxed, is shown
    // to the watch; a jump far ahead is judged from the packets read after it.
    HRESULT watchOwn();
    // The source's program clock, opened on the file's bytes when first asked for.
    ProgramClock& programClock();
    double packetMs(const AVPacket* packet) const;
    // Whether the wait for a key frame has lasted too long at the packet in packet_, the wait's
    // first packet noted where none was.
    bool waitedTooLong();
    void watch(const AVPacket* packet);

    DemuxerInput& input_;
    AVStream* stream_ = nullptr;
    double originMs_ = 0.0;
    std::unique_ptr<DecoderThreadShare> share_;  // video only; released after the codec
    CodecContextPtr codec_;
    PacketPtr packet_;
    DecodeLoop loop_;
    ShownTimes shown_;  // the pictures' times, where the container times its packets only
    LandingStamp landingStamp_;
    // AVI and bare MPEG video: the decoding times of the packets fed since the last flush,
    // oldest first.
    bool decodingTimes_ = false;
    bool chunkCount_ = false;  // AVI: times are chunk counts
    IndexedChunkTime chunkTimes_;
    std::deque<int64_t> fed_;
    int endsOfFile_ = 0;
    // Whether the other streams jumped with this one is told by the packets after a jump: this
    // stream's are kept here meanwhile, in demuxing order, the first not yet shown to the watch
    // (another jump) in unjudged_, and the reading's end or failure met on the way in aheadEnd_.
    ClockWatch watch_;
    ProgramClock clock_;           // where the program's clock starts anew, where the file's bytes tell
    bool clockOpened_ = false;     // clock_ has been opened on the file (see programClock)
    int64_t ownPos_ = -1;          // the byte this stream's latest packet shown to the watch starts at
    std::vector<double> frameMs_;  // each stream's nominal frame length (0: its packets tell)
    std::deque<PacketPtr> ahead_;
    PacketPtr unjudged_;
    int aheadEnd_ = 0;
    bool joinedWhileReading_ = false;
    Stage stage_ = Stage::Accept;
    Stage landed_ = Stage::StreamStart;  // the stage whose position the decoding began at
    double target_ = 0.0;
    double lead_ = 0.0;
    bool awaitLanding_ = false;
    bool keyFirst_ = false;
    bool awaitKey_ = false;
    // How far past the first packet passed over a wait for a key frame goes on; the time of that
    // packet (NaN: it had none) and its first byte (-1: none passed over yet, or it is unknown:
    // the wait goes on).
    double keyWaitMs_ = std::numeric_limits<double>::infinity();
    double awaitFromMs_ = std::numeric_limits<double>::quiet_NaN();
    int64_t awaitFromPos_ = -1;
    double landingMs_ = 0.0;
    int64_t landingTs_ = AV_NOPTS_VALUE;  // the landing's time stamp, in the stream's time base
    bool landedOnKey_ = false;            // the packet landed on is a key frame
    // The key frame the stream's start landed on, which KeyBefore searches before.
    int64_t keyLandedTs_ = AV_NOPTS_VALUE;
    double keyLandedMs_ = 0.0;
};

}  // namespace qorvel::media
