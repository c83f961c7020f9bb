/*
 * Answers every reader call as if nothing were open. open reports E_NOTIMPL, counts, durations and
 * times are zero, track indexes are -1, and each operation that needs an open file returns
 * MEDIA_E_NOT_OPEN. setReadingFormats does nothing, and requests for internal interfaces or extra
 * parameters are refused.
 */
#include "platform/media/FileReader.h"

#include "platform/media/MediaErrors.h"
#include "platform/media/VideoFileInterfaces.h"

namespace qorvel::media {

// Impl is empty, so the reader carries no state from one call to the next.
struct FileReader::Impl {};

FileReader::FileReader() : impl_(std::make_unique<Impl>()) {}
FileReader::~FileReader() = default;

HRESULT FileReader::open(const std::string&, const Progress&) { return E_NOTIMPL; }
int32_t FileReader::fileType() const { return VideoFileType::None; }
int32_t FileReader::videoTrackCount() const { return 0; }
int32_t FileReader::audioTrackCount() const { return 0; }
// -1 marks that no track is selected, so it cannot be mistaken for track 0.
int32_t FileReader::videoTrack() const { return -1; }
int32_t FileReader::audioTrack() const { return -1; }
HRESULT FileReader::selectVideoTrack(int32_t) { return MEDIA_E_NOT_OPEN; }
HRESULT FileReader::selectAudioTrack(int32_t) { return MEDIA_E_NOT_OPEN; }
double FileReader::videoDuration() const { return 0.0; }
double FileReader::audioDuration() const { return 0.0; }
bool FileReader::seekable() const { return false; }
HRESULT FileReader::videoFormat(IUnknown**) { return MEDIA_E_NOT_OPEN; }
HRESULT FileReader::audioFormat(IUnknown**) { return MEDIA_E_NOT_OPEN; }
HRESULT FileReader::seek(double) { return MEDIA_E_NOT_OPEN; }
HRESULT FileReader::readVideo(IUnknown**) { return MEDIA_E_NOT_OPEN; }
HRESULT FileReader::readAudio(double, IUnknown**) { return MEDIA_E_NOT_OPEN; }
double FileReader::videoCurrentTime() const { return 0.0; }
double FileReader::audioCurrentTime() const { return 0.0; }
void FileReader::setReadingFormats(const ReadingFormats&) {}
HRESULT FileReader::internalInterface(IUnknown**) { return E_NOINTERFACE; }
HRESULT FileReader::additionalParam(const std::string&, com::Variant*) { return E_INVALIDARG; }

}  // namespace qorvel::media
