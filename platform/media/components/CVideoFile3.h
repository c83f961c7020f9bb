#pragma once

// The video file component is one COM-like class over three separate parts, each in its own
// files, so the reader, the writer and the DVD reader can change without touching each other:
//
//   CVideoFile3   this class: the role of the object (reader or writer), argument checks, the
//                 status during OpenFile, the OpenFile progress sink, forwarding, and the
//                 type-specific objects of GetInternalInterface (CDVDFile3, CWMVFileInfo,
//                 CQTFile), so that readers and writers know nothing of the objects shown.
//   FileReader    (VideoSource) files read through FFmpeg: FileReader.h and the classes it uses.
//   DvdSource     (VideoSource) DVD-Video through libdvdread: made by makeDvdSource() in
//                 DvdSource.h for every path isDvdPath() accepts.
//   FileWriter    the writer side: FileWriter.h, created by the first writer-only member.
//
// A new kind of source implements VideoSource and is chosen in CVideoFile3::OpenFile.

#include "platform/com/ComPtr.h"
#include "platform/media/interfaces/VideoFileInterfaces.h"
#include "platform/media/read/VideoSource.h"

#include <memory>

namespace qorvel::media {

class FileWriter;

class CVideoFile3 final : public com::ComObject<IVideoFile3> {
public:
    CVideoFile3();
    ~CVideoFile3() override;

    HRESULT set_EventSink(IVideoFileEvents* sink, int32_t id) override;
    HRESULT get_Status(int32_t* value) override;
    HRESULT get_VideoFileType(int32_t* value) override;
    HRESULT set_VideoFileType(int32_t value) override;
    HRESULT CloseFile() override;
    HRESULT GetInternalInterface(IUnknown** out) override;
    HRESULT GetAdditionalParam(const com::Bstr& name, com::Variant* value) override;

    HRESULT get_videoTracksCount(int32_t* value) override;
    HRESULT set_videoTracksCount(int32_t value) override;
    HRESULT get_audioTracksCount(int32_t* value) override;
    HRESULT set_audioTracksCount(int32_t value) override;
    HRESULT get_videoTrackNumber(int32_t* value) override;
    HRESULT set_videoTrackNumber(int32_t value) override;
    HRESULT get_audioTrackNumber(int32_t* value) override;
    HRESULT set_audioTrackNumber(int32_t value) override;
    HRESULT get_videoFormat(IUnknown** out) override;
    HRESULT set_videoFormat(IUnknown* format) override;
    HRESULT get_audioFormat(IUnknown** out) override;
    HRESULT set_audioFormat(IUnknown* format) override;
    HRESULT get_videoCurrentTime(double* ms) override;
    HRESULT get_audioCurrentTime(double* ms) override;

    HRESULT OpenFile(const com::Bstr& path) override;
    HRESULT get_videoDuration(double* ms) override;
    HRESULT get_audioDuration(double* ms) override;
    HRESULT get_SeekEnabled(VARIANT_BOOL* value) override;
    HRESULT Seek(double ms) override;
    HRESULT ReadVideo(IUnknown** frame) override;
    HRESULT ReadAudio(double ms, IUnknown** block) override;
    HRESULT get_TransformEnable(VARIANT_BOOL* value) override;
    HRESULT set_TransformEnable(VARIANT_BOOL value) override;
    HRESULT set_VideoReadingFormat(IUnknown* format) override;
    HRESULT set_AudioReadingFormat(IUnknown* format) override;

    HRESULT get_CompressedVideo(VARIANT_BOOL* value) override;
    HRESULT set_CompressedVideo(VARIANT_BOOL value) override;
    HRESULT CreateFile(const com::Bstr& path) override;
    HRESULT WriteVideo(IUnknown* frame) override;
    HRESULT WriteAudio(IUnknown* block) override;
    HRESULT get_VideoFrameTrasformFilter(IUnknown** out) override;

private:
    // The open reader, or null (also while OpenFile runs).
    VideoSource* reader() const { return opening_ ? nullptr : source_.get(); }
    // The writer, made on first use; null when the object is a reader.
    FileWriter* writer();
    void pushReadingFormats();

    std::shared_ptr<VideoSource> source_;
    // The type-specific object of the open source (GetInternalInterface), if it has one.
    com::ComPtr<IUnknown> sourceFacade_;
    std::unique_ptr<FileWriter> writer_;
    com::ComPtr<IVideoFileEvents> sink_;
    int32_t sinkId_ = 0;
    // The type-specific object a failed OpenFile left behind (a DVD's region mask stays
    // readable); kept across CloseFile until the next OpenFile.
    com::ComPtr<IUnknown> leftover_;
    bool opening_ = false;
    ReadingFormats reading_;
};

}  // namespace qorvel::media
