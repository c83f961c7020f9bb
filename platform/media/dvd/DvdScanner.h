#pragma once

#include "platform/media/dvd/DvdDisc.h"
#include "platform/media/ffmpeg/MediaHandles.h"

#include <filesystem>
#include <functional>
#include <optional>

namespace qorvel::media {

// Reads a DVD-Video folder's IFO files into a DvdDisc and checks that its video can be read
// without a decryption library.
class DvdScanner {
public:
    // Called with 0 to 100 while titles are scanned; returning false cancels the scan.
    using Progress = std::function<bool(int percent)>;

    struct Result {
        HRESULT hr = E_FAIL;
        DvdDisc disc;         // regionMask is filled whenever VIDEO_TS.IFO could be read
        DvdReaderPtr reader;  // open on success, for the title readers
    };

    // The VIDEO_TS folder that `path` names: VIDEO_TS.IFO or another file in the folder, the
    // folder itself, or the folder that holds it. Names match whatever their case.
    static std::optional<std::filesystem::path> findVideoTs(const std::filesystem::path& path);

    // The region byte of VIDEO_TS.IFO, read straight from the file so that it is known even
    // for a disc whose video cannot be read.
    static std::optional<uint8_t> readRegionMask(const std::filesystem::path& videoTs);

    // Scans the disc. Fails with MEDIA_E_ENCRYPTED when video sectors are scrambled,
    // MEDIA_E_INVALID_DATA when the IFO files are damaged or no title can be played, E_ABORT
    // when `progress` cancels.
    static Result scan(const std::filesystem::path& path, const Progress& progress = {});
};

}  // namespace qorvel::media
