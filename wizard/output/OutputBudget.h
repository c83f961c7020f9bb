#pragma once

#include <cstdint>

// How many files a job writes and how many bytes each may take, before the bitrate is derived
// from it. Sizes are bytes (1 MB = 1,048,576); durations are the whole source in milliseconds,
// not the trimmed range, because the reserves cover the container overhead of the whole title.
namespace outputbudget {

constexpr int64_t kMegabyte = 1048576;

// Kept back from each of two files, so the converter's split at the full capacity never lands
// past the medium's end: 15 MB per 90 minutes of source.
int64_t TwoFileReserve(double durationMs);
// Kept back in a single-device edition: 30 MB per 90 minutes, in whole megabytes.
int64_t EditionReserveMB(double durationMs);

enum class Mode { SimpleAllDevices, SimpleEdition, Custom };

struct Request {
    Mode mode = Mode::SimpleAllDevices;
    int filesCount = 1;         // from the write-onto choice or the custom file count; ignored in an edition
    int64_t capacityBytes = 0;  // the chosen capacity, or trunc(size in MB x 1 MB) of the size box
    double sizeMB = 0;          // the size box; what an edition budgets from
    double durationMs = 0;
};

struct Budget {
    int filesCount = 1;
    int64_t bytesPerFile = 0;  // may be 0 or less for a long source on a small medium
};

Budget ComputeBudget(const Request& request);

// The converter's limit per file in KB: the reserve goes back on, so the split happens at the
// full capacity while the bitrate aimed at the capacity less the reserve. Computed from the
// budget without changing it, so a job started twice never gets the reserve twice.
int32_t SizeLimitKB(int64_t bytesPerFile, double durationMs);

}  // namespace outputbudget
