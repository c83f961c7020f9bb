#pragma once

#include "platform/com/Unknown.h"
#include "platform/com/Variant.h"

#include <functional>
#include <string>

namespace qorvel::media {

// How a reader should deliver: applied only while CVideoFile3's TransformEnable is on.
struct ReadingFormats {
    bool transform = false;
    int32_t width = 0;  // 0: the source's size
    int32_t height = 0;
    int32_t sampleRate = 0;  // 0: the source's rate
    int32_t channels = 0;    // 0: the source's channel count
};

// The reader side of CVideoFile3: a file read through FFmpeg (FileReader) or a DVD (DvdSource).
// Members mirror IVideoFile3's reader members; CVideoFile3 has already checked that a source
// is open and the out pointers are not null. Tracks are counted from 0, -1 delivers nothing.
class VideoSource {
public:
    // Progress of open, 0 to 100; answers false when the caller cancels.
    using Progress = std::function<bool(int percent)>;

    virtual ~VideoSource() = default;

    virtual HRESULT open(const std::string& path, const Progress& progress) = 0;

    virtual int32_t fileType() const = 0;
    virtual int32_t videoTrackCount() const = 0;
    virtual int32_t audioTrackCount() const = 0;
    virtual int32_t videoTrack() const = 0;
    virtual int32_t audioTrack() const = 0;
    virtual HRESULT selectVideoTrack(int32_t track) = 0;
    virtual HRESULT selectAudioTrack(int32_t track) = 0;
    virtual double videoDuration() const = 0;
    virtual double audioDuration() const = 0;
    virtual bool seekable() const = 0;

    // New format objects describing the current tracks; S_FALSE and null when there is none.
    virtual HRESULT videoFormat(IUnknown** out) = 0;
    virtual HRESULT audioFormat(IUnknown** out) = 0;

    virtual HRESULT seek(double ms) = 0;
    virtual HRESULT readVideo(IUnknown** frame) = 0;
    virtual HRESULT readAudio(double ms, IUnknown** block) = 0;
    virtual double videoCurrentTime() const = 0;
    virtual double audioCurrentTime() const = 0;
    virtual void setReadingFormats(const ReadingFormats& formats) = 0;

    virtual HRESULT additionalParam(const std::string& name, com::Variant* value) = 0;
};

}  // namespace qorvel::media
