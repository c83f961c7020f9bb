#pragma once

#include "platform/com/ComPtr.h"
#include "platform/media/interfaces/TransformInterfaces.h"
#include "platform/media/write/AudioEncoderSetup.h"
#include "platform/media/write/AudioStreamEncoder.h"
#include "platform/media/write/CompressedFrameClock.h"
#include "platform/media/write/FramePacer.h"
#include "platform/media/write/OutputMuxer.h"
#include "platform/media/write/VideoEncoderSetup.h"
#include "platform/media/write/VideoStreamEncoder.h"

#include <deque>
#include <memory>
#include <optional>
#include <string>

namespace qorvel::media {

// One file being written: the muxer, a video track encoded from raw frames or stored from
// compressed ones, and an audio track encoded from blocks. Closing it always finishes the file
// as far as the disk allows.
class OutputSession {
public:
    struct Request {
        std::string path;
        OutputContainer container;
        bool compressedVideo = false;
        IUnknown* videoFormat = nullptr;  // null: no video track
        IUnknown* audioFormat = nullptr;  // null: no audio track
        // Fits raw frames to the video size; unused for compressed video.
        IQorvelVideoFrameTransform* transform = nullptr;
    };

    static HRESULT open(const Request& request, std::unique_ptr<OutputSession>& out);
    ~OutputSession();
    OutputSession(const OutputSession&) = delete;
    OutputSession& operator=(const OutputSession&) = delete;

    HRESULT writeVideo(IUnknown* frame);
    HRESULT writeAudio(IUnknown* block);
    // Flushes the encoders, fills missing audio at the end with silence and completes the
    // file. A second call answers the first one's result.
    HRESULT close();

    // Milliseconds written so far: output frames of video, received samples of audio.
    double videoMs() const;
    double audioMs() const { return audioMs_; }
    // Where the source's time that the pictures show ends: later than videoMs when the last
    // picture was to last longer than the whole output frames it filled (a very low output
    // rate, or a compressed frame whose duration reaches to the end of its range).
    double picturesEndMs() const;
    const VideoEncoderSetup& videoSetup() const { return video_; }

private:
    OutputSession() = default;
    HRESULT openVideo(const Request& request);
    HRESULT openAudio(const AudioEncoderSetup& setup, const OutputContainer& container);
    HRESULT streamHeaders(const Request& request, std::vector<uint8_t>& headers, int& reorderDelay) const;
    HRESULT writeRaw(IUnknown* frame);
    // Fits `frame` to the video size and encodes it as output frames `first` on, `count` of them.
    HRESULT encodeRaw(IUnknown* frame, int64_t first, int64_t count);
    HRESULT fit(IUnknown* frame, com::ComPtr<IUnknown>& picture);
    HRESULT encodeFitted(IUnknown* picture, int64_t first, int64_t count);
    HRESULT encodeHeld();
    HRESULT writeCompressed(IUnknown* frame);
    HRESULT writePacket(AVPacket* packet, int streamIndex, AVRational timeBase);
    // With a video track, encoded audio waits here until the video has reached its time, so
    // a file never holds audio beyond its picture (a stop while audio was encoded ahead).
    PacketSink audioSink();
    HRESULT releaseAudio(double upToMs);
    HRESULT fail(HRESULT hr);

    OutputMuxer muxer_;
    bool hasVideo_ = false;
    bool hasAudio_ = false;
    bool compressed_ = false;
    VideoEncoderSetup video_;
    AVStream* videoStream_ = nullptr;
    AVStream* audioStream_ = nullptr;
    VideoStreamEncoder videoEncoder_;
    AudioStreamEncoder audioEncoder_;
    com::ComPtr<IQorvelVideoFrameTransform> transform_;
    std::optional<FramePacer> pacer_;
    // The last raw frame given while none has filled an output frame: the one shown if none
    // ever does.
    com::ComPtr<IUnknown> unshown_;
    // The output's latest frame, fitted, not encoded yet, and its number; and a picture given
    // after it that filled no frame, which takes that frame if the output ends there.
    com::ComPtr<IUnknown> held_;
    int64_t heldIndex_ = 0;
    com::ComPtr<IUnknown> closing_;
    double previousMs_ = 0.0;  // how long the picture given before showed
    std::optional<CompressedFrameClock> clock_;
    PacketPtr packet_;
    std::deque<PacketPtr> heldAudio_;
    double audioMs_ = 0.0;
    double compressedEndMs_ = 0.0;  // the furthest end of a compressed frame, by its duration
    HRESULT failure_ = S_OK;
    bool closed_ = false;
    HRESULT closeResult_ = S_OK;
};

}  // namespace qorvel::media
