#pragma once

#include "platform/com/ComPtr.h"

#include <string>

namespace qorvel::converter {

// An independent copy of a format object (IDiravuRarazFormat::CreateDuplicate), as IUnknown;
// null when `format` is null or cannot be duplicated.
com::ComPtr<IUnknown> DuplicateMediaFormat(IUnknown* format);

// Everything a conversion needs, as set on the converter object. Each worker works on its own
// copy, with format objects of its own (Duplicate), so the client may change the converter's
// settings while a conversion runs.
struct ConvertSettings {
    std::string SourceFile;
    std::string DestinationFile;  // one path, or several joined with "|"
    std::string TemporaryFolder;  // part files of the parallel pipeline
    double BeginTime = 0.0;       // ms
    double EndTime = -1.0;        // ms; negative or beyond the video: the end of the source
    int32_t AudioStream = 0;      // -1: no audio
    int32_t DestinationFileType = 0;
    int32_t QTFileType = 0;
    double MaxSize = -1.0;  // bytes per destination file when there are several
    int32_t DVDSubPictureStreamIndex = -1;
    com::ComPtr<IUnknown> VideoFormat;
    com::ComPtr<IUnknown> AudioFormat;
    int32_t CropScale = 0;
    int32_t VideoTrackNumber = 0;

    // A copy whose format objects are fresh duplicates of these; the video format is told the
    // destination's container.
    ConvertSettings Duplicate() const;
};

}  // namespace qorvel::converter
