#pragma once

#include "platform/media/dvd/DvdDisc.h"
#include "platform/media/dvd/DvdTitleStream.h"
#include "platform/media/dvd/SubpictureBurner.h"
#include "platform/media/ffmpeg/DecodeLoop.h"
#include "platform/media/ffmpeg/DecoderThreadShare.h"
#include "platform/media/ffmpeg/MediaHandles.h"

#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <vector>

namespace qorvel::media {

// Decodes one title: follows its program chain cell by cell through FFmpeg's program-stream
// demuxer and hands out frames whose time stamps count from the title's start in 90 kHz
// ticks, continuous across cells whatever clock each cell was mastered with.
class DvdTitleReader {
public:
    // `reader` must outlive this object.
    DvdTitleReader(dvd_reader_t* reader, DvdTitle title);
    ~DvdTitleReader();
    DvdTitleReader(const DvdTitleReader&) = delete;
    DvdTitleReader& operator=(const DvdTitleReader&) = delete;

    // Probes the title and opens its video decoder.
    HRESULT open();

    const DvdTitle& title() const { return title_; }
    // The demuxer and its video stream as probed; null before open.
    AVFormatContext* demuxer() const { return format_.get(); }
    AVStream* videoStream() const;
    // Audio stream `index` of the title as probed; null when the probe did not meet it.
    AVStream* audioStream(int index) const;
    int64_t frameTicks() const { return int64_t(double(kDvdClock) / title_.frameRate + 0.5); }

    // Index into title().audio / title().subpictures, -1 for none. Takes effect for what is
    // read next; choose before a Seek to have it from the seek point on.
    HRESULT selectAudio(int index);
    HRESULT selectSubpicture(int index);

    // Positions both streams so that the next frames read start at `ticks` (title time).
    HRESULT seek(int64_t ticks);
    // From the next seek on, the first picture read is the one showing at the target, stamped
    // at the target, rather than the first at or after it.
    void startAtShownPicture(bool enable) { startAtShown_ = enable; }

    // The next frame, its pts in title ticks, the chosen subpicture painted in. S_FALSE at the
    // title's end.
    HRESULT readVideo(FramePtr& frame);
    // The next decoded audio frame in the decoder's own sample format, pts in title ticks.
    // S_FALSE at the end or with no audio stream chosen.
    HRESULT readAudio(FramePtr& frame);

private:
    struct Track {
        int index = -1;  // demuxer stream index, -1 until met
        // The video decoder's share of the processors, held until the decoder is gone; MPEG-2
        // decodes on that many slice threads.
        std::unique_ptr<DecoderThreadShare> share;
        CodecContextPtr decoder;
        DecodeLoop loop;
        std::deque<PacketPtr> queue;
        int64_t skipUntil = 0;  // frames before this title time are dropped (after a seek)
        int64_t next = 0;       // expected time of the next frame, for frames without one
        // After a seek that starts at the picture shown: the last picture before the target,
        // and the first after it while the one before is delivered.
        FramePtr shown;
        FramePtr after;
    };

    HRESULT demuxOne();
    void toTitleTime(AVPacket* packet, int cell);
    int64_t positionBefore(int64_t ticks, int vobusBack);
    std::optional<int64_t> vobuTime(int cell, uint32_t sector);
    HRESULT openDecoder(Track& track, int streamIndex);
    HRESULT receive(Track& track, FramePtr& frame);
    void resetTracks();

    dvd_reader_t* reader_;
    DvdTitle title_;
    std::unique_ptr<DvdTitleStream> stream_;
    InputFormatPtr format_;
    std::vector<std::optional<uint32_t>> cellPtm_;         // the stream clock at each cell's start
    std::map<uint32_t, std::optional<uint32_t>> vobuPtm_;  // NAV packs read while seeking

    Track video_;
    Track audio_;
    int audioChoice_ = -1;
    int subpictureChoice_ = -1;
    bool startAtShown_ = false;
    std::unique_ptr<SubpictureBurner> burner_;

    bool ended_ = false;            // the demuxer reached the end of the title
    int64_t demuxedUpTo_ = 0;       // latest title time demuxed
    int64_t ignoreBefore_ = 0;      // after a seek: audio and video packets before this byte are dropped
    std::vector<int64_t> lastPos_;  // per demuxer stream: byte position of its last packet
};

}  // namespace qorvel::media
