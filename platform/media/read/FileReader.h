#pragma once

#include "platform/media/ffmpeg/DemuxerInput.h"
#include "platform/media/read/VideoSource.h"

#include <memory>

namespace qorvel::media {

// A media file read through FFmpeg: tracks and durations, frame-accurate positioning, raw
// frames and audio blocks resampled to the reading format.
class FileReader final : public VideoSource {
public:
    FileReader();
    ~FileReader() override;

    HRESULT open(const std::string& path, const Progress& progress) override;
    // Opens any byte source FFmpeg can demux (the DVD reader's VOB data): the input's makeIo is
    // called once per demuxer (video and audio read through demuxers of their own).
    HRESULT openInput(const InputSpec& spec, const Progress& progress);

    int32_t fileType() const override;
    int32_t videoTrackCount() const override;
    int32_t audioTrackCount() const override;
    int32_t videoTrack() const override;
    int32_t audioTrack() const override;
    HRESULT selectVideoTrack(int32_t track) override;
    HRESULT selectAudioTrack(int32_t track) override;
    double videoDuration() const override;
    double audioDuration() const override;
    bool seekable() const override;
    HRESULT videoFormat(IUnknown** out) override;
    HRESULT audioFormat(IUnknown** out) override;
    HRESULT seek(double ms) override;
    HRESULT readVideo(IUnknown** frame) override;
    HRESULT readAudio(double ms, IUnknown** block) override;
    double videoCurrentTime() const override;
    double audioCurrentTime() const override;
    void setReadingFormats(const ReadingFormats& formats) override;
    // Whether a Windows Media file has an index (IWMVFile3).
    bool asfIndexed() const;
    HRESULT additionalParam(const std::string& name, com::Variant* value) override;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace qorvel::media
