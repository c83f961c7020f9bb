#pragma once

#include "platform/com/HResult.h"

#include <cstdint>

// The codes a worker leaves in its error field and the converter reports in OnError and
// OnStop. They are part of the interface: the program shows a message per code.
namespace qorvel::converter::ConverterError {

constexpr int32_t None = 0;
// Source: single-thread worker, merger, duration probe (and encoder for 1 and 2).
constexpr int32_t ReaderNotCreated = 1;   // the video file component could not be created
constexpr int32_t SourceNotOpened = 2;    // OpenFile did not answer S_OK
constexpr int32_t NoVideoDuration = 3;    // the source has no video track, or it lasts less than 0.001 ms
constexpr int32_t BeginBeyondSource = 4;  // the range starts after the video's end
constexpr int32_t TrackNotFound = 5;      // the chosen title, audio stream or subpicture does not exist
constexpr int32_t SourceTooShort = 6;     // the video is too short for any range to start in it
// Destination: single-thread worker, merger.
constexpr int32_t WriterNotCreated = 10;   // the writer component could not be created
constexpr int32_t DestinationFailed = 11;  // a destination could not be created, written or completed
constexpr int32_t DestinationIsSource =
    12;  // a destination is the source's own file: refused before anything is written
// Parallel pipeline.
constexpr int32_t PartNotOpened = 20;        // merger: a part file could not be opened
constexpr int32_t PartDamaged = 21;          // merger: a part file holds a damaged or short record
constexpr int32_t EncoderNotCreated = 30;    // encoder: the video encoder component is missing
constexpr int32_t SliceNotBegun = 31;        // encoder: the video encoder refused to begin a slice
constexpr int32_t EncoderThreadFailed = 40;  // manager: an encoder thread could not be created
constexpr int32_t MergerNotCreated = 41;     // manager: the merger could not be created
constexpr int32_t MergerRefused = 42;        // manager: the merger refused the settings
constexpr int32_t AudioReadFailed = 50;      // ReadAudio did not answer S_OK
constexpr int32_t VideoReadFailed = 51;      // ReadVideo or Seek failed: a damaged or unreadable source
constexpr int32_t SourceEndedEarly = 52;     // the source's video ended well before the range's end
constexpr int32_t SliceFailed = 100;         // encoder: a slice failed while being encoded

}  // namespace qorvel::converter::ConverterError

namespace qorvel::converter {

// What a code means, in a developer's words (for logs and tools); "unknown error" for others.
const char* ConverterErrorText(int32_t code);

// A frame or block the writer refuses as malformed is skipped; any other failure (a full disk,
// a vanished folder, a broken encoder) ends the conversion.
inline bool writeFailed(HRESULT hr) { return FAILED(hr) && hr != E_INVALIDARG; }

}  // namespace qorvel::converter
