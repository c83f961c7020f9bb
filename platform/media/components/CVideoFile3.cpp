/*
 * Gives one object one of two roles. OpenFile builds a VideoSource (DvdSource for DVD paths,
 * FileReader otherwise) and makes the object a reader. On an object without a source, the first
 * writer-only member builds a FileWriter and makes it a writer. Getters ask the reader first and
 * then the writer, while layout setters go only to the writer. While source->open runs, the
 * progress sink may call back in, so opening_ blocks nested opens and closes. GetInternalInterface
 * hands out the source's facade, a QuickTime object for a writer, or what a failed open left
 * behind.
 */
#include "platform/media/components/CVideoFile3.h"

#include "platform/com/ClassTable.h"
#include "platform/media/components/CDVDFile3.h"
#include "platform/media/components/CQTFile.h"
#include "platform/media/components/CWMVFileInfo.h"
#include "platform/media/components/MediaClasses.h"
#include "platform/media/dvd/DvdSource.h"
#include "platform/media/interfaces/FormatInterfaces.h"
#include "platform/media/interfaces/MediaErrors.h"
#include "platform/media/read/FileReader.h"
#include "platform/media/write/FileWriter.h"

#include <chrono>
#include <new>

namespace qorvel::media {

namespace {

constexpr auto kCancelPollInterval = std::chrono::milliseconds(100);
// Shared tail of the getters: returns E_POINTER for a null out, otherwise stores the value and
// returns S_OK.
template <typename T>
HRESULT answer(T* out, T value)
{
    if (!out) return E_POINTER;
    *out = value;
    return S_OK;
}

VARIANT_BOOL variantBool(bool value) { return value ? VARIANT_TRUE : VARIANT_FALSE; }

// A null object comes from a failed nothrow allocation, hence E_OUTOFMEMORY. Otherwise the
// QueryInterface gives the caller its own reference.
HRESULT handOut(IUnknown* object, IUnknown** out)
{
    return object ? object->QueryInterface(IUnknown::iid, reinterpret_cast<void**>(out)) : E_OUTOFMEMORY;
}

// The type-specific object of a source (GetInternalInterface): IDVDFile3 for a DVD, also after
// a failed open for its region mask, and IWMVFile3 for Windows Media; null for the others.
com::ComPtr<IUnknown> facadeOf(const std::shared_ptr<VideoSource>& source)
{
    if (auto dvd = std::dynamic_pointer_cast<DvdSource>(source)) {
        com::ComPtr<CDVDFile3> object(new (std::nothrow) CDVDFile3(dvd, dvd->regionMask()));
        return object ? com::ComPtr<IUnknown>(object->unknown()) : nullptr;
    }
    auto file = std::dynamic_pointer_cast<FileReader>(source);
    // Any other source, and any file that is not Windows Media, has no type-specific object.
    if (!file || file->fileType() != VideoFileType::WindowsMedia) return nullptr;
    com::ComPtr<CWMVFileInfo> object(new (std::nothrow) CWMVFileInfo(file->asfIndexed()));
    return object ? com::ComPtr<IUnknown>(object->unknown()) : nullptr;
}
}  // namespace

CVideoFile3::CVideoFile3() = default;
CVideoFile3::~CVideoFile3()
{
    // If the caller drops the object without CloseFile, a writer still holding an output file is
    // closed here. Its result cannot be reported from a destructor.
    if (writer_) writer_->close();
}

FileWriter* CVideoFile3::writer()
{
    // Once a source is open the object is a reader, so every writer-only member that comes through
    // here answers MEDIA_E_WRONG_ROLE.
    if (source_) return nullptr;
    // The writer's constructor allocates: nothrow new alone would let its bad_alloc through.
    if (!writer_) {
        try {
            // The writer gets a factory rather than a transform. The transform comes from whatever
            // class is registered for CLSID_CQorvelVideoFrameTransform when the writer asks for
            // one.
            writer_ = std::make_unique<FileWriter>(
                [] { return com::createInstance<IQorvelVideoFrameTransform>(CLSID_CQorvelVideoFrameTransform); });
        } catch (const std::bad_alloc&) {
            return nullptr;
        }
    }
    return writer_.get();
}

HRESULT CVideoFile3::set_EventSink(IVideoFileEvents* sink, int32_t id)
{
    // Takes effect at the next OpenFile, which copies the sink and id. A null sink turns progress
    // reports off, and the open can then not be cancelled.
    sink_ = com::ComPtr<IVideoFileEvents>(sink);
    sinkId_ = id;
    return S_OK;
}

HRESULT CVideoFile3::get_Status(int32_t* value) { return answer(value, opening_ ? 1 : 0); }

HRESULT CVideoFile3::get_VideoFileType(int32_t* value)
{
    if (VideoSource* r = reader()) return answer(value, r->fileType());
    // With no reader, this returns the type set on a writer, or None when the object has no role
    // yet. The getter never creates a writer.
    return answer(value, writer_ ? writer_->fileType() : VideoFileType::None);
}

HRESULT CVideoFile3::set_VideoFileType(int32_t value)
{
    FileWriter* w = writer();
    return w ? w->setFileType(value) : MEDIA_E_WRONG_ROLE;
}

HRESULT CVideoFile3::OpenFile(const com::Bstr& path)
{
    // Refused while an open is already running (a call from the sink) or while a writer has an
    // output file open. A writer that was only configured is thrown away below.
    if (opening_ || (writer_ && writer_->isOpen())) return MEDIA_E_BUSY;
    // Everything from the previous role goes, including what a failed open left and the reading
    // formats. Each opened source therefore starts from default reading settings.
    writer_.reset();
    source_.reset();
    sourceFacade_.reset();
    leftover_.reset();
    reading_ = {};
    std::string utf8 = BstrToAnsi(path);
    // An empty converted path fails only after the old state is cleared, so the object is left
    // with no role.
    if (utf8.empty()) return E_INVALIDARG;

    std::shared_ptr<VideoSource> source;
    if (isDvdPath(utf8)) {
        source = makeDvdSource();
        if (!source) return MEDIA_E_UNSUPPORTED;
    } else {
        try {
            source = std::make_shared<FileReader>();
        } catch (const std::bad_alloc&) {
            return E_OUTOFMEMORY;
        }
    }

    // The sink may pump the caller's event loop: keep ourselves and the sink alive, and refuse
    // nested opens and closes meanwhile (opening_).
    com::ComPtr<IVideoFile3> self(this);
    com::ComPtr<IVideoFileEvents> sink = sink_;
    int32_t id = sinkId_;
    int lastPercent = -1;
    auto lastCall = std::chrono::steady_clock::now();
    // Returns true to go on, and false once the sink sets its cancel flag to a non-zero value.
    auto progress = [&](int percent) {
        if (!sink) return true;
        // A percent that stays put is repeated now and then, so that the caller can cancel an
        // open that reads a long way without visible progress.
        const auto now = std::chrono::steady_clock::now();
        // Example: with 40 sent at t=0, another 40 at t=50 ms returns true without asking the
        // sink. A 40 at t=120 ms is sent again, and 41 is sent at once.
        if (percent == lastPercent && now - lastCall < kCancelPollInterval) return true;
        lastPercent = percent;
        lastCall = now;
        int16_t cancel = 0;
        sink->OnProcessVideoFile(id, percent, &cancel);
        return cancel == 0;
    };
    // While opening_ is set, get_Status reports 1. OpenFile, CloseFile and CreateFile then answer
    // MEDIA_E_BUSY to calls coming from the sink.
    opening_ = true;
    HRESULT hr = source->open(utf8, progress);
    opening_ = false;
    if (FAILED(hr)) {
        // A failed source still yields its facade, so GetInternalInterface can answer after the
        // failure. For a source without one it is null.
        leftover_ = facadeOf(source);
        return hr;
    }
    sourceFacade_ = facadeOf(source);
    source_ = std::move(source);
    return S_OK;
}

HRESULT CVideoFile3::CloseFile()
{
    if (opening_) return MEDIA_E_BUSY;
    source_.reset();
    sourceFacade_.reset();
    reading_ = {};
    // With no writer, the close succeeds at once. Otherwise the writer's close result is returned
    // after the writer is destroyed, so a failed close still leaves the object without a role.
    if (!writer_) return S_OK;
    HRESULT hr = writer_->close();
    writer_.reset();
    return hr;
}

HRESULT CVideoFile3::GetInternalInterface(IUnknown** out)
{
    if (!out) return E_POINTER;
    *out = nullptr;
    // The order decides the answer: first a reader's facade (E_NOINTERFACE if it has none), then a
    // writer, then the object a failed open left.
    if (reader()) return sourceFacade_ ? handOut(sourceFacade_.get(), out) : E_NOINTERFACE;
    if (writer_) {
        // Only a QuickTime writer has a type-specific object, built anew on every call from the
        // writer's brand.
        if (writer_->fileType() != VideoFileType::QuickTime) return E_NOINTERFACE;
        com::ComPtr<CQTFile> qt(new (std::nothrow) CQTFile(writer_->quickTimeBrand()));
        return handOut(qt ? qt->unknown() : nullptr, out);
    }
    if (leftover_) return leftover_->QueryInterface(IUnknown::iid, reinterpret_cast<void**>(out));
    return MEDIA_E_NOT_OPEN;
}

HRESULT CVideoFile3::GetAdditionalParam(const com::Bstr& name, com::Variant* value)
{
    if (!value) return E_POINTER;
    VideoSource* r = reader();
    return r ? r->additionalParam(BstrToAnsi(name), value) : MEDIA_E_NOT_OPEN;
}

HRESULT CVideoFile3::get_videoTracksCount(int32_t* value)
{
    if (!value) return E_POINTER;
    if (VideoSource* r = reader()) return answer(value, r->videoTrackCount());
    // Getters use writer_ directly, never writer(), so reading a property does not turn an object
    // with no role into a writer.
    return writer_ ? writer_->videoTracksCount(value) : MEDIA_E_NOT_OPEN;
}

HRESULT CVideoFile3::set_videoTracksCount(int32_t value)
{
    FileWriter* w = writer();
    return w ? w->setVideoTracksCount(value) : MEDIA_E_WRONG_ROLE;
}

HRESULT CVideoFile3::get_audioTracksCount(int32_t* value)
{
    if (!value) return E_POINTER;
    if (VideoSource* r = reader()) return answer(value, r->audioTrackCount());
    return writer_ ? writer_->audioTracksCount(value) : MEDIA_E_NOT_OPEN;
}

HRESULT CVideoFile3::set_audioTracksCount(int32_t value)
{
    FileWriter* w = writer();
    return w ? w->setAudioTracksCount(value) : MEDIA_E_WRONG_ROLE;
}

HRESULT CVideoFile3::get_videoTrackNumber(int32_t* value)
{
    if (!value) return E_POINTER;
    if (VideoSource* r = reader()) return answer(value, r->videoTrack());
    return writer_ ? writer_->videoTrackNumber(value) : MEDIA_E_NOT_OPEN;
}

HRESULT CVideoFile3::set_videoTrackNumber(int32_t value)
{
    if (VideoSource* r = reader()) return r->selectVideoTrack(value);
    // Unlike the other writer setters, track selection neither creates a writer nor runs during an
    // open. It needs a writer made by an earlier member.
    if (opening_ || !writer_) return MEDIA_E_NOT_OPEN;
    return writer_->setVideoTrackNumber(value);
}

HRESULT CVideoFile3::get_audioTrackNumber(int32_t* value)
{
    if (!value) return E_POINTER;
    if (VideoSource* r = reader()) return answer(value, r->audioTrack());
    return writer_ ? writer_->audioTrackNumber(value) : MEDIA_E_NOT_OPEN;
}

HRESULT CVideoFile3::set_audioTrackNumber(int32_t value)
{
    if (VideoSource* r = reader()) return r->selectAudioTrack(value);
    if (opening_ || !writer_) return MEDIA_E_NOT_OPEN;
    return writer_->setAudioTrackNumber(value);
}

HRESULT CVideoFile3::get_videoFormat(IUnknown** out)
{
    if (!out) return E_POINTER;
    *out = nullptr;
    if (VideoSource* r = reader()) return r->videoFormat(out);
    return writer_ ? writer_->videoFormat(out) : MEDIA_E_NOT_OPEN;
}

HRESULT CVideoFile3::set_videoFormat(IUnknown* format)
{
    FileWriter* w = writer();
    return w ? w->setVideoFormat(format) : MEDIA_E_WRONG_ROLE;
}

HRESULT CVideoFile3::get_audioFormat(IUnknown** out)
{
    if (!out) return E_POINTER;
    *out = nullptr;
    if (VideoSource* r = reader()) return r->audioFormat(out);
    return writer_ ? writer_->audioFormat(out) : MEDIA_E_NOT_OPEN;
}

HRESULT CVideoFile3::set_audioFormat(IUnknown* format)
{
    FileWriter* w = writer();
    return w ? w->setAudioFormat(format) : MEDIA_E_WRONG_ROLE;
}

HRESULT CVideoFile3::get_videoCurrentTime(double* ms)
{
    if (!ms) return E_POINTER;
    if (VideoSource* r = reader()) return answer(ms, r->videoCurrentTime());
    return writer_ ? writer_->videoCurrentTime(ms) : MEDIA_E_NOT_OPEN;
}

HRESULT CVideoFile3::get_audioCurrentTime(double* ms)
{
    if (!ms) return E_POINTER;
    if (VideoSource* r = reader()) return answer(ms, r->audioCurrentTime());
    return writer_ ? writer_->audioCurrentTime(ms) : MEDIA_E_NOT_OPEN;
}

// Durations, seeking and reading exist only for a reader, so a writer answers MEDIA_E_NOT_OPEN.
HRESULT CVideoFile3::get_videoDuration(double* ms)
{
    if (!ms) return E_POINTER;
    VideoSource* r = reader();
    return r ? answer(ms, r->videoDuration()) : MEDIA_E_NOT_OPEN;
}

HRESULT CVideoFile3::get_audioDuration(double* ms)
{
    if (!ms) return E_POINTER;
    VideoSource* r = reader();
    return r ? answer(ms, r->audioDuration()) : MEDIA_E_NOT_OPEN;
}

HRESULT CVideoFile3::get_SeekEnabled(VARIANT_BOOL* value)
{
    if (!value) return E_POINTER;
    VideoSource* r = reader();
    return r ? answer(value, variantBool(r->seekable())) : MEDIA_E_NOT_OPEN;
}

HRESULT CVideoFile3::Seek(double ms)
{
    VideoSource* r = reader();
    return r ? r->seek(ms) : MEDIA_E_NOT_OPEN;
}

HRESULT CVideoFile3::ReadVideo(IUnknown** frame)
{
    if (!frame) return E_POINTER;
    *frame = nullptr;
    VideoSource* r = reader();
    return r ? r->readVideo(frame) : MEDIA_E_NOT_OPEN;
}

HRESULT CVideoFile3::ReadAudio(double ms, IUnknown** block)
{
    if (!block) return E_POINTER;
    *block = nullptr;
    VideoSource* r = reader();
    return r ? r->readAudio(ms, block) : MEDIA_E_NOT_OPEN;
}

HRESULT CVideoFile3::get_TransformEnable(VARIANT_BOOL* value)
{
    if (!value) return E_POINTER;
    // Answers the stored flag, which OpenFile and CloseFile reset to its default. The value is not
    // asked of the reader.
    return reader() ? answer(value, variantBool(reading_.transform)) : MEDIA_E_NOT_OPEN;
}

HRESULT CVideoFile3::set_TransformEnable(VARIANT_BOOL value)
{
    if (!reader()) return MEDIA_E_NOT_OPEN;
    reading_.transform = value != VARIANT_FALSE;
    pushReadingFormats();
    return S_OK;
}

HRESULT CVideoFile3::set_VideoReadingFormat(IUnknown* format)
{
    if (!reader()) return MEDIA_E_NOT_OPEN;
    reading_.width = reading_.height = 0;
    if (format) {
        com::ComPtr<IQorvelVideoFormat> video = com::ComPtr<IUnknown>(format).as<IQorvelVideoFormat>();
        if (!video) return E_NOINTERFACE;
        int32_t width = 0, height = 0;
        video->get_Width(&width);
        video->get_Height(&height);
        if (width < 0 || height < 0 || width > 16384 || height > 16384) return E_INVALIDARG;
        reading_.width = width;
        reading_.height = height;
    }
    pushReadingFormats();
    return S_OK;
}

HRESULT CVideoFile3::set_AudioReadingFormat(IUnknown* format)
{
    if (!reader()) return MEDIA_E_NOT_OPEN;
    reading_.sampleRate = reading_.channels = 0;
    if (format) {
        com::ComPtr<IQorvelAudioFormat> audio = com::ComPtr<IUnknown>(format).as<IQorvelAudioFormat>();
        if (!audio) return E_NOINTERFACE;
        int32_t rate = 0, channels = 0;
        audio->get_SampleRate(&rate);
        audio->get_Channels(&channels);
        if (rate < 0 || rate > 384000 || channels < 0 || channels > 8) return E_INVALIDARG;
        reading_.sampleRate = rate;
        reading_.channels = channels;
    }
    pushReadingFormats();
    return S_OK;
}

// The whole of reading_ goes to the reader each time, so one setter also resends the values set by
// the other two.
void CVideoFile3::pushReadingFormats()
{
    if (VideoSource* r = reader()) r->setReadingFormats(reading_);
}

HRESULT CVideoFile3::get_CompressedVideo(VARIANT_BOOL* value)
{
    if (!value) return E_POINTER;
    return writer_ ? answer(value, variantBool(writer_->compressedVideo())) : MEDIA_E_NOT_OPEN;
}

HRESULT CVideoFile3::set_CompressedVideo(VARIANT_BOOL value)
{
    FileWriter* w = writer();
    return w ? w->setCompressedVideo(value != VARIANT_FALSE) : MEDIA_E_WRONG_ROLE;
}

HRESULT CVideoFile3::CreateFile(const com::Bstr& path)
{
    // Checks run in this order: a running open, then the role (which may create the writer), then
    // an output already open, then the path.
    if (opening_) return MEDIA_E_BUSY;
    FileWriter* w = writer();
    if (!w) return MEDIA_E_WRONG_ROLE;
    if (w->isOpen()) return MEDIA_E_BUSY;
    std::string utf8 = BstrToAnsi(path);
    if (utf8.empty()) return E_INVALIDARG;
    return w->create(utf8);
}

HRESULT CVideoFile3::WriteVideo(IUnknown* frame)
{
    if (!frame) return E_POINTER;
    // Writing needs a writer whose output file is open. A writer that was only configured answers
    // MEDIA_E_NOT_OPEN.
    return writer_ && writer_->isOpen() ? writer_->writeVideo(frame) : MEDIA_E_NOT_OPEN;
}

HRESULT CVideoFile3::WriteAudio(IUnknown* block)
{
    if (!block) return E_POINTER;
    return writer_ && writer_->isOpen() ? writer_->writeAudio(block) : MEDIA_E_NOT_OPEN;
}

HRESULT CVideoFile3::get_VideoFrameTrasformFilter(IUnknown** out)
{
    if (!out) return E_POINTER;
    *out = nullptr;
    FileWriter* w = writer();
    // Asking for the transform filter also creates the writer, so on an object with no role it
    // makes the object a writer.
    return w ? w->frameTransform(out) : MEDIA_E_WRONG_ROLE;
}

}  // namespace qorvel::media
