#pragma once

#include "platform/com/ComPtr.h"
#include "platform/media/dvd/DvdAudioBlocks.h"
#include "platform/media/dvd/DvdDisc.h"
#include "platform/media/dvd/DvdTitleReader.h"
#include "platform/media/formats/FrameScaler.h"
#include "platform/media/read/VideoSource.h"

#include <memory>
#include <string>

namespace qorvel::media {

// Whether `path` names a DVD-Video structure: an IFO file, or a folder holding VIDEO_TS.IFO
// directly or in its VIDEO_TS folder (names in any case). Such paths open as a DVD; a VOB or
// VRO file on its own is read by FileReader like any MPEG program stream.
bool isDvdPath(const std::string& path);

class DvdSource;
std::unique_ptr<DvdSource> makeDvdSource();

// A DVD-Video disc or folder. Its titles are video tracks 1 to n - 1. Track 0 stands for the
// disc's main title (the longest one that can be read): choosing it plays that title, and
// element 0 of "TitlesDuration" is its duration. Opening chooses the main title by its own
// number, so a title chooser finds it preselected. A title whose VOB data is missing (a
// damaged or partial copy) keeps its number, reports a duration of 0 and cannot be read.
class DvdSource final : public VideoSource {
public:
    DvdSource();
    ~DvdSource() override;

    HRESULT open(const std::string& path, const Progress& progress) override;

    int32_t fileType() const override;
    int32_t videoTrackCount() const override;
    int32_t audioTrackCount() const override;
    int32_t videoTrack() const override { return videoTrack_; }
    int32_t audioTrack() const override { return audioTrack_; }
    HRESULT selectVideoTrack(int32_t track) override;
    HRESULT selectAudioTrack(int32_t track) override;
    double videoDuration() const override;
    double audioDuration() const override;
    bool seekable() const override { return title_ != nullptr; }
    HRESULT videoFormat(IUnknown** out) override;
    HRESULT audioFormat(IUnknown** out) override;
    HRESULT seek(double ms) override;
    HRESULT readVideo(IUnknown** frame) override;
    HRESULT readAudio(double ms, IUnknown** block) override;
    double videoCurrentTime() const override { return videoTime_; }
    double audioCurrentTime() const override;
    void setReadingFormats(const ReadingFormats& formats) override;
    HRESULT additionalParam(const std::string& name, com::Variant* value) override;

    // For IDVDFile3: the disc's region mask, known also when the disc would not open; the
    // current title's subpicture streams and the languages in use.
    uint8_t regionMask() const { return regionMask_; }
    int32_t subpictureCount() const;
    int32_t subpictureTrack() const { return subpictureTrack_; }
    HRESULT selectSubpicture(int32_t stream);
    uint16_t audioLanguage() const;
    uint16_t subpictureLanguage() const;

private:
    const DvdTitle* currentTitle() const;
    HRESULT openTitle(int number);
    HRESULT restartAudio(double ms);
    int outputRate() const;
    int outputChannels() const;

    uint8_t regionMask_ = 0;
    DvdDisc disc_;
    DvdReaderPtr reader_;                    // outlives title_, which reads through it
    std::unique_ptr<DvdTitleReader> title_;  // null for an unreadable title
    int titleNumber_ = 0;                    // the title played (1-based); 0 before open
    int32_t videoTrack_ = -1;
    int32_t audioTrack_ = -1;
    int32_t subpictureTrack_ = -1;
    ReadingFormats reading_;
    DvdAudioBlocks audio_;
    FrameScaler scaler_;
    FramePtr nextVideo_;  // read ahead: the picture after the one handed out last
    bool audioEnded_ = false;
    double videoTime_ = 0.0;
    bool startAtShown_ = false;  // a seek starts at the picture showing at its target
};

}  // namespace qorvel::media
