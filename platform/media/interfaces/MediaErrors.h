#pragma once

#include "platform/com/HResult.h"

// Result codes of the media components beyond the common ones of HResult.h. FFmpeg's own
// error numbers never leave platform/media: hresultFromAv (MediaHandles.h) maps them here.
namespace qorvel::media {

// The disc is encrypted: the caller offers its help page instead of a plain failure.
constexpr HRESULT MEDIA_E_ENCRYPTED = HRESULT(0x80040601u);
// A reader or writer member was called while no file is open.
constexpr HRESULT MEDIA_E_NOT_OPEN = HRESULT(0x80040602u);
// OpenFile or CreateFile was called while the object is busy (re-entered from a progress
// event) or already holds a file.
constexpr HRESULT MEDIA_E_BUSY = HRESULT(0x80040603u);
// The container or a stream is damaged or not what its header claims.
constexpr HRESULT MEDIA_E_INVALID_DATA = HRESULT(0x80040604u);
// No decoder, encoder, muxer or demuxer for the format.
constexpr HRESULT MEDIA_E_UNSUPPORTED = HRESULT(0x80040605u);
// The file holds no stream this call could deliver (no video and no audio track).
constexpr HRESULT MEDIA_E_NO_STREAMS = HRESULT(0x80040606u);
// The source cannot be positioned.
constexpr HRESULT MEDIA_E_NOT_SEEKABLE = HRESULT(0x80040607u);
// Any other failure inside FFmpeg or libdvdread.
constexpr HRESULT MEDIA_E_LIBRARY = HRESULT(0x80040608u);
// The object is a reader and was asked to write, or the other way round.
constexpr HRESULT MEDIA_E_WRONG_ROLE = HRESULT(0x80040609u);
// The file ends inside a unit of its container or lacks units its container counts: it was
// cut short or its end is damaged.
constexpr HRESULT MEDIA_E_CUT_SHORT = HRESULT(0x8004060Au);

}  // namespace qorvel::media
