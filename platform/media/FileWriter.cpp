/*
 * Gives the writer object its full interface while keeping only the file type: setFileType stores
 * any value and fileType reads it back. Each track, format and create call returns E_NOTIMPL,
 * isOpen is always false, and writes and time queries answer MEDIA_E_NOT_OPEN.
 */
#include "platform/media/FileWriter.h"

#include "platform/media/MediaErrors.h"

// Placeholder until the writer is built: the object keeps its role but writes nothing.
namespace qorvel::media {

struct FileWriter::State {
    int32_t fileType = 0;
};

FileWriter::FileWriter() : state_(std::make_unique<State>()) {}
FileWriter::~FileWriter() = default;

HRESULT FileWriter::setFileType(int32_t type)
{
    // Nothing checks the value here, so any value, zero included, reads back unchanged from
    // fileType.
    state_->fileType = type;
    return S_OK;
}
int32_t FileWriter::fileType() const { return state_->fileType; }
HRESULT FileWriter::setVideoTracksCount(int32_t) { return E_NOTIMPL; }
HRESULT FileWriter::videoTracksCount(int32_t*) const { return E_NOTIMPL; }
HRESULT FileWriter::setAudioTracksCount(int32_t) { return E_NOTIMPL; }
HRESULT FileWriter::audioTracksCount(int32_t*) const { return E_NOTIMPL; }
HRESULT FileWriter::setVideoTrackNumber(int32_t) { return E_NOTIMPL; }
HRESULT FileWriter::videoTrackNumber(int32_t*) const { return E_NOTIMPL; }
HRESULT FileWriter::setAudioTrackNumber(int32_t) { return E_NOTIMPL; }
HRESULT FileWriter::audioTrackNumber(int32_t*) const { return E_NOTIMPL; }
HRESULT FileWriter::setCompressedVideo(bool) { return E_NOTIMPL; }
// Reports false whatever setCompressedVideo was given, because that setter stores nothing.
bool FileWriter::compressedVideo() const { return false; }
HRESULT FileWriter::setVideoFormat(IUnknown*) { return E_NOTIMPL; }
HRESULT FileWriter::videoFormat(IUnknown**) const { return E_NOTIMPL; }
HRESULT FileWriter::setAudioFormat(IUnknown*) { return E_NOTIMPL; }
HRESULT FileWriter::audioFormat(IUnknown**) const { return E_NOTIMPL; }
HRESULT FileWriter::create(const std::string&) { return E_NOTIMPL; }
bool FileWriter::isOpen() const { return false; }
HRESULT FileWriter::writeVideo(IUnknown*) { return MEDIA_E_NOT_OPEN; }
HRESULT FileWriter::writeAudio(IUnknown*) { return MEDIA_E_NOT_OPEN; }
// close succeeds even though nothing was created, so a caller's cleanup path does not fail here.
HRESULT FileWriter::close() { return S_OK; }
HRESULT FileWriter::videoCurrentTime(double*) const { return MEDIA_E_NOT_OPEN; }
HRESULT FileWriter::audioCurrentTime(double*) const { return MEDIA_E_NOT_OPEN; }
HRESULT FileWriter::internalInterface(IUnknown**) { return E_NOTIMPL; }
HRESULT FileWriter::frameTransform(IUnknown**) { return E_NOTIMPL; }

}  // namespace qorvel::media
