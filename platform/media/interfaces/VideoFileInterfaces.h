#pragma once

// The video file component: one object is either a reader (after OpenFile) or a writer
// (after the first writer-only setter or CreateFile). See CVideoFile3.h for how the object is
// built from its reader, writer and DVD parts.

#include "platform/com/Bstr.h"
#include "platform/com/Unknown.h"
#include "platform/com/Variant.h"

namespace qorvel::media {

// IVideoFile3::VideoFileType.
//
// A reader reports what it opened. Type 4 marks a source that can be read from front to
// back but cannot be positioned reliably, so only the single-thread conversion may read it
// (the parallel pipeline seeks every slice start): RealMedia (its demuxer positions only
// roughly), raw elementary streams without a container (.m1v, .m2v, .h264, ...: no time stamps
// to seek by), and any file that is not seekable after opening (a pipe, or a container whose
// index is missing and whose demuxer has no other way to seek). Every other FFmpeg source
// reports its container family below and is positioned frame-accurately.
//
// A writer takes the container it should write: 1 AVI, 3 Windows Media, 5 QuickTime family
// (the exact brand through IQTFile::set_FileType).
namespace VideoFileType {
constexpr int32_t None = 0;  // nothing open
constexpr int32_t Avi = 1;
constexpr int32_t Mpeg = 2;          // MPEG-1/2 program and transport streams, VOB and VRO files
constexpr int32_t WindowsMedia = 3;  // ASF, WMV, WMA, DVR-MS
constexpr int32_t SingleThreadOnly = 4;
constexpr int32_t QuickTime = 5;  // MOV, MP4, M4V, 3GP, 3G2
constexpr int32_t Matroska = 6;
constexpr int32_t Flash = 7;
constexpr int32_t DigitalVideo = 8;  // DV
constexpr int32_t Other = 9;         // any other container FFmpeg reads and can position
constexpr int32_t Dvd = 11;          // a DVD-Video folder or IFO file: titles are the video tracks
}  // namespace VideoFileType

}  // namespace qorvel::media

// How OpenFile reports progress and learns of a cancel (the wrapper's OnProcessVideoFile
// event): give the object a sink with set_EventSink before OpenFile. It is called on the thread
// that called OpenFile, from inside OpenFile, with Percent rising from 0 to 100 (a percent that
// stays put is repeated about every 100 ms while the file is read); setting
// *cancel to a non-zero value makes OpenFile give up and answer E_ABORT. The sink may pump the
// caller's event loop; OpenFile and CloseFile called from inside it answer MEDIA_E_BUSY.
struct IVideoFileEvents : IUnknown {
    static constexpr IID iid = "{557142C4-669C-4EC4-8934-6631118AF666}"_guid;
    using Base = IUnknown;

    // `id` tells apart several objects sharing one sink: the value given to set_EventSink.
    virtual HRESULT OnProcessVideoFile(int32_t id, int32_t percent, int16_t* cancel) = 0;

protected:
    ~IVideoFileEvents() = default;
};

// Unless a member says otherwise, a call on an object that holds no open file answers
// MEDIA_E_NOT_OPEN. get_Status and get_VideoFileType answer 0 then, and CloseFile S_OK.
// Times and durations are milliseconds; tracks are counted from 0; -1 as a track number
// means the stream is not delivered. Objects are used from one thread at a time.
struct IVideoFile3 : IUnknown {
    static constexpr IID iid = "{3A836AA4-429F-4742-A6B6-98D579FE744F}"_guid;
    using Base = IUnknown;

    // --- both roles ---
    virtual HRESULT set_EventSink(IVideoFileEvents* sink, int32_t id) = 0;
    // 0 idle, 1 while OpenFile runs.
    virtual HRESULT get_Status(int32_t* value) = 0;
    virtual HRESULT get_VideoFileType(int32_t* value) = 0;
    // Writer only: the container to write (qorvel::media::VideoFileType).
    virtual HRESULT set_VideoFileType(int32_t value) = 0;
    // Reader: the file is closed, the object may open another. Writer: the file is completed
    // and playable.
    virtual HRESULT CloseFile() = 0;
    // The type-specific object: IDVDFile3 for a DVD, IWMVFile3 for Windows Media, IQTFile for
    // a QuickTime-family writer. E_NOINTERFACE for other types.
    virtual HRESULT GetInternalInterface(IUnknown** out) = 0;
    // Named values: "TitlesDuration" (DVD: array of doubles, ms per title, element k for
    // title k); "VideoStreamEnd" (a file: where the chosen video stream's own pictures end, ms,
    // where the video duration may run on to the end of the sound); "LengthEstimated" (a file:
    // true when the duration is only an estimate, recordings joined end to end, so that the
    // source ends where reading it ends; turns true once reading meets a join). E_INVALIDARG for
    // a name the source does not know.
    virtual HRESULT GetAdditionalParam(const com::Bstr& name, com::Variant* value) = 0;

    virtual HRESULT get_videoTracksCount(int32_t* value) = 0;
    virtual HRESULT set_videoTracksCount(int32_t value) = 0;
    virtual HRESULT get_audioTracksCount(int32_t* value) = 0;
    virtual HRESULT set_audioTracksCount(int32_t value) = 0;
    virtual HRESULT get_videoTrackNumber(int32_t* value) = 0;
    virtual HRESULT set_videoTrackNumber(int32_t value) = 0;
    virtual HRESULT get_audioTrackNumber(int32_t* value) = 0;
    virtual HRESULT set_audioTrackNumber(int32_t value) = 0;
    // Reader: a new IQorvelVideoFormat / IQorvelAudioFormat object describing the current
    // track (the caller may change it freely); S_FALSE and null when the track is -1 or its
    // format is unknown. Writer: a duplicate of the format set.
    virtual HRESULT get_videoFormat(IUnknown** out) = 0;
    virtual HRESULT set_videoFormat(IUnknown* format) = 0;
    virtual HRESULT get_audioFormat(IUnknown** out) = 0;
    virtual HRESULT set_audioFormat(IUnknown* format) = 0;
    // Reader: the position reached (a time Seek accepts). Writer: the time written so far to
    // the current file.
    virtual HRESULT get_videoCurrentTime(double* ms) = 0;
    virtual HRESULT get_audioCurrentTime(double* ms) = 0;

    // --- reader ---
    // Opens a file (or, for a DVD, a DVD-Video folder or its IFO file). MEDIA_E_ENCRYPTED for
    // an encrypted disc; E_ABORT when the event sink cancelled.
    virtual HRESULT OpenFile(const com::Bstr& path) = 0;
    virtual HRESULT get_videoDuration(double* ms) = 0;
    virtual HRESULT get_audioDuration(double* ms) = 0;
    virtual HRESULT get_SeekEnabled(VARIANT_BOOL* value) = 0;
    // The next ReadVideo returns the frame shown at `ms` (the first whose time stamp is at or
    // after it), the next ReadAudio the audio from `ms` on.
    virtual HRESULT Seek(double ms) = 0;
    // The next raw frame (IQorvelUncompressedVideoFrame) as S_OK; at the end S_OK and null.
    virtual HRESULT ReadVideo(IUnknown** frame) = 0;
    // A block (IQorvelAudioData) of about `ms` in the audio reading format; at the end S_OK
    // and null.
    virtual HRESULT ReadAudio(double ms, IUnknown** block) = 0;
    // With TransformEnable, frames come at the VideoReadingFormat's size (none: the source's
    // size) and audio in the AudioReadingFormat's rate and channels (none: the source's).
    virtual HRESULT get_TransformEnable(VARIANT_BOOL* value) = 0;
    virtual HRESULT set_TransformEnable(VARIANT_BOOL value) = 0;
    virtual HRESULT set_VideoReadingFormat(IUnknown* format) = 0;
    virtual HRESULT set_AudioReadingFormat(IUnknown* format) = 0;

    // --- writer ---
    // With CompressedVideo, WriteVideo takes IQorvelCompressedVideoFrame objects and stores
    // them as they are.
    virtual HRESULT get_CompressedVideo(VARIANT_BOOL* value) = 0;
    virtual HRESULT set_CompressedVideo(VARIANT_BOOL value) = 0;
    virtual HRESULT CreateFile(const com::Bstr& path) = 0;
    virtual HRESULT WriteVideo(IUnknown* frame) = 0;
    virtual HRESULT WriteAudio(IUnknown* block) = 0;
    // The writer's frame transform (IQorvelVideoFrameTransform) that fits raw frames to the
    // video format.
    virtual HRESULT get_VideoFrameTrasformFilter(IUnknown** out) = 0;

protected:
    ~IVideoFile3() = default;
};

// The DVD side of an opened DVD (VideoFileType 11).
struct IDVDFile3 : IUnknown {
    static constexpr IID iid = "{395304C5-8DAA-4B5A-B0E5-65669DC3A747}"_guid;
    using Base = IUnknown;

    // The disc's region mask; also readable after a failed OpenFile.
    virtual HRESULT get_DVDRegionMask(int32_t* value) = 0;
    // Subpicture streams of the current title; -1 burns none into the video.
    virtual HRESULT get_dataTracksCount(int32_t* value) = 0;
    virtual HRESULT get_dataTrackNumber(int32_t* value) = 0;
    virtual HRESULT set_dataTrackNumber(int32_t value) = 0;
    // Two letters, the first in the high byte, of the current audio track and subpicture stream.
    virtual HRESULT get_audioLanguageCode(int32_t* value) = 0;
    virtual HRESULT get_subpictureLanguageCode(int32_t* value) = 0;

protected:
    ~IDVDFile3() = default;
};

// The Windows Media side of an opened ASF file (VideoFileType 3).
struct IWMVFile3 : IUnknown {
    static constexpr IID iid = "{89F0E8B3-25EF-4998-B32B-2EE3F3C7F890}"_guid;
    using Base = IUnknown;

    // The file holds an index object with entries, so it can be positioned by time without
    // being read through.
    virtual HRESULT get_IndexingEnabled(VARIANT_BOOL* value) = 0;

protected:
    ~IWMVFile3() = default;
};

// The QuickTime side of a writer of VideoFileType 5.
struct IQTFile : IUnknown {
    static constexpr IID iid = "{9BC1860C-35A7-4443-B946-97A384AC7E31}"_guid;
    using Base = IUnknown;

    // 11 MOV, 21 3GP, 24 3G2, 32 MP4, 41 MP4 for the PSP, 51 M4V for the iPod.
    virtual HRESULT get_FileType(int32_t* value) = 0;
    virtual HRESULT set_FileType(int32_t value) = 0;

protected:
    ~IQTFile() = default;
};
