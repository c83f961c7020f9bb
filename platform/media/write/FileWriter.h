#pragma once

#include "platform/com/ComPtr.h"
#include "platform/media/interfaces/TransformInterfaces.h"
#include "platform/media/write/QuickTimeBrand.h"

#include <functional>
#include <memory>
#include <string>

namespace qorvel::media {

// The writer side of CVideoFile3: one output file in the container of VideoFileType, with at
// most one video and one audio track. Members mirror IVideoFile3's writer members; CVideoFile3
// has already checked the out pointers. Settings are refused with MEDIA_E_BUSY while a file
// is open; the file itself lives in an OutputSession from CreateFile to CloseFile.
class FileWriter {
public:
    // Makes the object that fits raw frames to the video format; null when there is none.
    using TransformMaker = std::function<com::ComPtr<IQorvelVideoFrameTransform>()>;

    explicit FileWriter(TransformMaker makeTransform);
    ~FileWriter();
    FileWriter(const FileWriter&) = delete;
    FileWriter& operator=(const FileWriter&) = delete;

    HRESULT setFileType(int32_t type);
    int32_t fileType() const;
    HRESULT setVideoTracksCount(int32_t count);
    HRESULT videoTracksCount(int32_t* count) const;
    HRESULT setAudioTracksCount(int32_t count);
    HRESULT audioTracksCount(int32_t* count) const;
    HRESULT setVideoTrackNumber(int32_t track);
    HRESULT videoTrackNumber(int32_t* track) const;
    HRESULT setAudioTrackNumber(int32_t track);
    HRESULT audioTrackNumber(int32_t* track) const;
    HRESULT setCompressedVideo(bool compressed);
    bool compressedVideo() const;
    HRESULT setVideoFormat(IUnknown* format);
    HRESULT videoFormat(IUnknown** out) const;
    HRESULT setAudioFormat(IUnknown* format);
    HRESULT audioFormat(IUnknown** out) const;

    HRESULT create(const std::string& path);
    bool isOpen() const;
    HRESULT writeVideo(IUnknown* frame);
    HRESULT writeAudio(IUnknown* block);
    // Completes the file; harmless when none is open.
    HRESULT close();

    HRESULT videoCurrentTime(double* ms) const;
    HRESULT audioCurrentTime(double* ms) const;
    // The brand of a QuickTime-family file, which IQTFile shows and sets.
    const std::shared_ptr<QuickTimeBrand>& quickTimeBrand() const;
    // The IQorvelVideoFrameTransform that fits raw frames to the video format.
    HRESULT frameTransform(IUnknown** out);

private:
    struct State;
    std::unique_ptr<State> state_;
};

}  // namespace qorvel::media
