/*
 * Maps each ConverterError code to a fixed sentence for logs and tools. The answers are string
 * literals, so a caller may keep the pointer for the life of the program and never frees it.
 */
#include "converter/ConverterErrors.h"

namespace qorvel::converter {

const char* ConverterErrorText(int32_t code)
{
    namespace E = ConverterError;
    switch (code) {
        case E::None: return "success";
        case E::ReaderNotCreated: return "the video file component could not be created";
        case E::SourceNotOpened: return "the source could not be opened";
        case E::NoVideoDuration: return "the source has no video";
        case E::BeginBeyondSource: return "the range starts beyond the end of the source";
        // Code 5 covers a missing title, audio stream and subpicture alike; ApplyDVDSubPicture's
        // refusal lands here.
        case E::TrackNotFound: return "the chosen title, audio stream or subpicture does not exist in the source";
        case E::SourceTooShort: return "the source is too short to convert";
        case E::WriterNotCreated: return "the writer component could not be created";
        case E::DestinationFailed: return "a destination file could not be created, written or completed";
        // The destination check runs before anything is opened for writing, which is why the text
        // can promise that nothing was written.
        case E::DestinationIsSource: return "a destination file is the source file itself; nothing was written";
        case E::PartNotOpened: return "a temporary part file could not be opened";
        case E::PartDamaged: return "a temporary part file is damaged";
        case E::EncoderNotCreated: return "the video encoder component could not be created";
        case E::SliceNotBegun: return "the video encoder refused the output format";
        case E::EncoderThreadFailed: return "an encoder thread could not be created";
        case E::MergerNotCreated: return "the merger could not be created";
        case E::MergerRefused: return "the range ends before it begins";
        case E::AudioReadFailed: return "reading audio from the source failed";
        case E::VideoReadFailed: return "reading video from the source failed (the source is damaged or unreadable)";
        case E::SourceEndedEarly: return "the source ended before the end of the range (a cut or damaged file)";
        case E::SliceFailed: return "encoding or storing the video failed";
        // Codes are grouped by tens (source, destination, parallel pipeline, reading). Any value
        // without a case, such as 7, 13 or a negative code, answers "unknown error", so each new
        // constant needs its own case here.
        default: return "unknown error";
    }
}

}  // namespace qorvel::converter
