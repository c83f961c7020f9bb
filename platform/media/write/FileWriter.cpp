/*
 * Holds the writer's settings: file type, track counts and numbers, the compressed flag, and
 * duplicates of the video and audio formats. While no file is open they sit in State. create turns
 * them into an OutputSession::Request and opens the session. From then on, setters return
 * MEDIA_E_BUSY, and writes and current times pass to the session. close ends the session, whatever
 * its result. The QuickTime brand is locked while a session exists. The frame transform is made on
 * first need and kept.
 */
#include "platform/media/write/FileWriter.h"

#include "platform/media/interfaces/FormatInterfaces.h"
#include "platform/media/interfaces/MediaErrors.h"
#include "platform/media/interfaces/VideoFileInterfaces.h"
#include "platform/media/write/OutputSession.h"

namespace qorvel::media {

namespace {

// A refused format leaves the one set before.
template <typename I>
HRESULT duplicateAs(IUnknown* format, com::ComPtr<IUnknown>& out)
{
    // A null format clears the stored one.
    if (!format) {
        out.reset();
        return S_OK;
    }
    auto typed = com::ComPtr<IUnknown>(format).as<I>();
    if (!typed) return E_NOINTERFACE;
    com::ComPtr<IUnknown> copy;
    HRESULT hr = typed->CreateDuplicate(copy.put());
    if (SUCCEEDED(hr)) out = copy;
    return hr;
}

// *out is null whenever the result is not a duplicate. S_FALSE means no format was set;
// E_UNEXPECTED means the stored object lacks IDiravuRarazFormat.
HRESULT answerDuplicate(const com::ComPtr<IUnknown>& format, IUnknown** out)
{
    *out = nullptr;
    if (!format) return S_FALSE;
    auto typed = format.as<IDiravuRarazFormat>();
    return typed ? typed->CreateDuplicate(out) : E_UNEXPECTED;
}

}  // namespace

struct FileWriter::State {
    explicit State(TransformMaker maker) : makeTransform(std::move(maker)) {}

    TransformMaker makeTransform;
    int32_t fileType = VideoFileType::None;
    // Shared with callers of quickTimeBrand.
    std::shared_ptr<QuickTimeBrand> quickTime = std::make_shared<QuickTimeBrand>();
    // One track of each at number 0 by default, so a format that is set gets written unless its
    // count is set to 0 or its track to -1.
    int32_t videoTracks = 1;
    int32_t audioTracks = 1;
    int32_t videoTrack = 0;
    int32_t audioTrack = 0;
    bool compressed = false;
    com::ComPtr<IUnknown> videoFormat;
    com::ComPtr<IUnknown> audioFormat;
    com::ComPtr<IQorvelVideoFrameTransform> transform;
    std::unique_ptr<OutputSession> session;

    IQorvelVideoFrameTransform* frameTransform()
    {
        // The transform is made on first use and cached. A maker that returns null is tried again
        // on the next call.
        if (!transform && makeTransform) transform = makeTransform();
        return transform.get();
    }
};

FileWriter::FileWriter(TransformMaker makeTransform) : state_(std::make_unique<State>(std::move(makeTransform))) {}
// Closing here completes an open file when the writer is destroyed.
FileWriter::~FileWriter() { close(); }

HRESULT FileWriter::setFileType(int32_t type)
{
    if (isOpen()) return MEDIA_E_BUSY;
    // Only AVI, Windows Media and QuickTime are accepted; None can never be set again.
    if (type != VideoFileType::Avi && type != VideoFileType::WindowsMedia && type != VideoFileType::QuickTime)
        return E_INVALIDARG;
    state_->fileType = type;
    return S_OK;
}
int32_t FileWriter::fileType() const { return state_->fileType; }

namespace {
HRESULT storeTrackValue(bool open, int32_t value, int32_t low, int32_t high, int32_t& field)
{
    // Returns MEDIA_E_BUSY while a file is open. Out-of-range values return E_INVALIDARG and leave
    // the field as it was.
    if (open) return MEDIA_E_BUSY;
    if (value < low || value > high) return E_INVALIDARG;
    field = value;
    return S_OK;
}
HRESULT answer(int32_t* out, int32_t value)
{
    *out = value;
    return S_OK;
}
}  // namespace

// One video and one audio track at most; track -1 leaves that track out, as for a reader.
HRESULT FileWriter::setVideoTracksCount(int32_t count)
{
    return storeTrackValue(isOpen(), count, 0, 1, state_->videoTracks);
}
HRESULT FileWriter::videoTracksCount(int32_t* count) const { return answer(count, state_->videoTracks); }
HRESULT FileWriter::setAudioTracksCount(int32_t count)
{
    return storeTrackValue(isOpen(), count, 0, 1, state_->audioTracks);
}
HRESULT FileWriter::audioTracksCount(int32_t* count) const { return answer(count, state_->audioTracks); }
HRESULT FileWriter::setVideoTrackNumber(int32_t track)
{
    return storeTrackValue(isOpen(), track, -1, 0, state_->videoTrack);
}
HRESULT FileWriter::videoTrackNumber(int32_t* track) const { return answer(track, state_->videoTrack); }
HRESULT FileWriter::setAudioTrackNumber(int32_t track)
{
    return storeTrackValue(isOpen(), track, -1, 0, state_->audioTrack);
}
HRESULT FileWriter::audioTrackNumber(int32_t* track) const { return answer(track, state_->audioTrack); }

HRESULT FileWriter::setCompressedVideo(bool compressed)
{
    if (isOpen()) return MEDIA_E_BUSY;
    state_->compressed = compressed;
    return S_OK;
}
bool FileWriter::compressedVideo() const { return state_->compressed; }

HRESULT FileWriter::setVideoFormat(IUnknown* format)
{
    if (isOpen()) return MEDIA_E_BUSY;
    return duplicateAs<IQorvelVideoFormat>(format, state_->videoFormat);
}
HRESULT FileWriter::videoFormat(IUnknown** out) const { return answerDuplicate(state_->videoFormat, out); }

HRESULT FileWriter::setAudioFormat(IUnknown* format)
{
    if (isOpen()) return MEDIA_E_BUSY;
    return duplicateAs<IQorvelAudioFormat>(format, state_->audioFormat);
}
HRESULT FileWriter::audioFormat(IUnknown** out) const { return answerDuplicate(state_->audioFormat, out); }

HRESULT FileWriter::create(const std::string& path)
{
    if (isOpen()) return MEDIA_E_BUSY;
    State& s = *state_;
    // A file type must be chosen before create.
    if (s.fileType == VideoFileType::None) return E_UNEXPECTED;
    auto container =
        OutputContainer::from(s.fileType, s.fileType == VideoFileType::QuickTime ? s.quickTime->fileType() : 0);
    // MEDIA_E_UNSUPPORTED means OutputContainer::from has no container for that choice.
    if (!container) return MEDIA_E_UNSUPPORTED;

    OutputSession::Request request;
    request.path = path;
    request.container = *container;
    request.compressedVideo = s.compressed;
    // A track goes in the request only when its count is above 0 and its number is 0 or more; its
    // format can still be null.
    if (s.videoTracks > 0 && s.videoTrack >= 0) request.videoFormat = s.videoFormat.get();
    if (s.audioTracks > 0 && s.audioTrack >= 0) request.audioFormat = s.audioFormat.get();
    // Raw frames need a transform to fit them to the format; compressed frames do not use one.
    if (request.videoFormat && !s.compressed) {
        request.transform = s.frameTransform();
        if (!request.transform) return CLASS_E_CLASSNOTAVAILABLE;
        // The format the file is encoded to says so, for get_videoFormat.
        if (auto encoding = s.videoFormat.as<IQorvelVideoEncoding>()) {
            encoding->set_ContainerType(container->fileType());
            encoding->set_QTFileType(container->qtFileType());
        }
    }
    // On failure the writer stays closed and the brand stays unlocked.
    HRESULT hr = OutputSession::open(request, s.session);
    if (FAILED(hr)) return hr;
    // The brand is locked so it cannot change while the file is being written.
    s.quickTime->setLocked(true);
    return S_OK;
}

bool FileWriter::isOpen() const { return state_->session != nullptr; }

HRESULT FileWriter::writeVideo(IUnknown* frame)
{
    return isOpen() ? state_->session->writeVideo(frame) : MEDIA_E_NOT_OPEN;
}

HRESULT FileWriter::writeAudio(IUnknown* block)
{
    return isOpen() ? state_->session->writeAudio(block) : MEDIA_E_NOT_OPEN;
}

HRESULT FileWriter::close()
{
    if (!isOpen()) return S_OK;
    // The session is dropped and the brand unlocked even when close fails, so another file can be
    // created; the failure is still returned.
    HRESULT hr = state_->session->close();
    state_->session.reset();
    state_->quickTime->setLocked(false);
    return hr;
}

HRESULT FileWriter::videoCurrentTime(double* ms) const
{
    // Returns MEDIA_E_NOT_OPEN without writing *ms when no file is open.
    if (!isOpen()) return MEDIA_E_NOT_OPEN;
    *ms = state_->session->videoMs();
    return S_OK;
}

HRESULT FileWriter::audioCurrentTime(double* ms) const
{
    if (!isOpen()) return MEDIA_E_NOT_OPEN;
    *ms = state_->session->audioMs();
    return S_OK;
}

const std::shared_ptr<QuickTimeBrand>& FileWriter::quickTimeBrand() const { return state_->quickTime; }

HRESULT FileWriter::frameTransform(IUnknown** out)
{
    *out = nullptr;
    // Works with or without an open file, so the transform can be set up before create.
    IQorvelVideoFrameTransform* transform = state_->frameTransform();
    if (!transform) return CLASS_E_CLASSNOTAVAILABLE;
    // QueryInterface hands the caller its own reference.
    return transform->QueryInterface(IUnknown::iid, reinterpret_cast<void**>(out));
}

}  // namespace qorvel::media
