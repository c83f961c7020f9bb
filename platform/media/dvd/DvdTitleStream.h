#pragma once

#include "platform/media/dvd/DvdDisc.h"
#include "platform/media/ffmpeg/MediaHandles.h"

#include <optional>
#include <utility>
#include <vector>

namespace qorvel::media {

// The cells of one title, sector after sector, as one seekable byte stream for FFmpeg's
// program-stream demuxer. Byte 0 is the first sector of the first cell. Scrambled packs are
// handed on as padding, so a partly scrambled title decodes what it can instead of garbage.
class DvdTitleStream {
public:
    // `reader` must outlive the stream.
    DvdTitleStream(dvd_reader_t* reader, const DvdTitle& title);
    DvdTitleStream(const DvdTitleStream&) = delete;
    DvdTitleStream& operator=(const DvdTitleStream&) = delete;

    // Opens the title set's VOBs and the I/O context; MEDIA_E_INVALID_DATA when the title
    // reaches past the VOB data present.
    HRESULT open();

    AVIOContext* io() const { return io_.get(); }
    int64_t size() const { return int64_t(cellFirst_.back()) * kSector; }

    // The cell that holds byte `pos`, and where cell `cell` (or a sector of it) starts.
    int cellAt(int64_t pos) const;
    int64_t cellOffset(int cell) const { return int64_t(cellFirst_[cell]) * kSector; }
    int64_t sectorOffset(int cell, uint32_t sector) const;

    // The start time (90 kHz, the stream's own clock) of the VOBU whose NAV pack is at
    // `sector` of the title VOBs; read directly, leaving the stream's position alone.
    std::optional<uint32_t> vobuStartPtm(uint32_t sector);

    int scrambledPacks() const { return scrambled_; }
    // A sector could not be read (a damaged disc, a drive or file that went away): the end the
    // demuxer then sees is not the title's end.
    bool readFailed() const { return readFailed_; }
    // Forgets a failed read, for a seek to another part of the disc.
    void clearReadFailure();

private:
    static constexpr int64_t kSector = 2048;
    static constexpr int kChunkSectors = 32;

    static int readPacket(void* opaque, uint8_t* buf, int size);
    static int64_t seekStream(void* opaque, int64_t offset, int whence);
    int read(uint8_t* buf, int size);
    bool fillChunk(int64_t sector);

    dvd_reader_t* reader_;
    int titleSet_;
    std::vector<std::pair<uint32_t, uint32_t>> cells_;  // first and last sector in the VOBs
    DvdFilePtr file_;
    IoContextPtr io_;
    std::vector<int64_t> cellFirst_;  // stream sector at which each cell starts; last: total
    int64_t pos_ = 0;
    std::vector<uint8_t> chunk_;
    int64_t chunkSector_ = -1;  // stream sector of chunk_[0]
    int chunkCount_ = 0;
    int scrambled_ = 0;
    bool readFailed_ = false;
};

}  // namespace qorvel::media
