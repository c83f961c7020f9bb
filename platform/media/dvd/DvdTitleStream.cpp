/*
 * Joins a title's cells into one contiguous byte stream. cellFirst_ holds running sector counts,
 * so a stream sector belongs to the cell found by upper_bound and maps to that cell's first VOB
 * sector plus its offset into the cell. FFmpeg reads through an AVIO context whose callbacks reach
 * read and seekStream with this object as opaque; read serves bytes from a 32-sector chunk that
 * fillChunk refills. open must succeed before any read; vobuStartPtm reads one sector directly and
 * leaves pos_ alone.
 */
#include "platform/media/dvd/DvdTitleStream.h"

#include "platform/media/interfaces/MediaErrors.h"
#include "platform/media/read/DvdSector.h"

#include <algorithm>
#include <cstring>

namespace qorvel::media {

DvdTitleStream::DvdTitleStream(dvd_reader_t* reader, const DvdTitle& title) : reader_(reader), titleSet_(title.titleSet)
{
    cellFirst_.push_back(0);
    for (const DvdCell& cell : title.cells) {
        cells_.emplace_back(cell.firstSector, cell.lastSector);
        // The last sector is inclusive: a cell over sectors 100 to 149 adds 50, so the next cell
        // starts at stream sector 50.
        cellFirst_.push_back(cellFirst_.back() + int64_t(cell.lastSector) - cell.firstSector + 1);
    }
}

HRESULT DvdTitleStream::open()
{
    if (cells_.empty()) return MEDIA_E_INVALID_DATA;
    file_.reset(DVDOpenFile(reader_, titleSet_, DVD_READ_TITLE_VOBS));
    if (!file_) return MEDIA_E_LIBRARY;
    ssize_t blocks = DVDFileSize(file_.get());
    for (const auto& [first, last] : cells_)
        if (blocks < 0 || int64_t(last) >= blocks) return MEDIA_E_INVALID_DATA;

    chunk_.resize(size_t(kChunkSectors) * kSector);
    constexpr int kIoBuffer = 64 * 1024;
    auto* buffer = static_cast<uint8_t*>(av_malloc(kIoBuffer));
    if (!buffer) return E_OUTOFMEMORY;
    // Read-only context with this object as opaque.
    io_.reset(avio_alloc_context(buffer, kIoBuffer, 0, this, &DvdTitleStream::readPacket, nullptr,
                                 &DvdTitleStream::seekStream));
    if (!io_) {
        // The context was not created, so it does not own the buffer.
        av_free(buffer);
        return E_OUTOFMEMORY;
    }
    return S_OK;
}

void DvdTitleStream::clearReadFailure()
{
    readFailed_ = false;
    // AVIO keeps its own error, which would stop further reads.
    if (io_) io_->error = 0;
}

int DvdTitleStream::cellAt(int64_t pos) const
{
    int64_t sector = pos / kSector;
    auto it = std::upper_bound(cellFirst_.begin(), cellFirst_.end(), sector);
    int cell = int(it - cellFirst_.begin()) - 1;
    // A position past the end maps to the last cell, a negative one to cell 0.
    return std::clamp(cell, 0, int(cells_.size()) - 1);
}

int64_t DvdTitleStream::sectorOffset(int cell, uint32_t sector) const
{
    return (cellFirst_[cell] + int64_t(sector) - cells_[cell].first) * kSector;
}

std::optional<uint32_t> DvdTitleStream::vobuStartPtm(uint32_t sector)
{
    uint8_t buffer[dvdsector::kSize];
    if (DVDReadBlocks(file_.get(), int(sector), 1, buffer) != 1) return std::nullopt;
    return dvdsector::vobuStartPtm(buffer);
}

// Reads the chunk of sectors that starts at stream sector `sector`, never across a cell's end.
bool DvdTitleStream::fillChunk(int64_t sector)
{
    int cell = cellAt(sector * kSector);
    // Stopping at the cell's end keeps one read inside one cell, since consecutive cells need not
    // be adjacent in the VOBs: sector 90 of a cell ending before sector 100 reads 10 sectors.
    int64_t left = cellFirst_[cell + 1] - sector;
    int count = int(std::min<int64_t>(kChunkSectors, left));
    uint32_t vobSector = uint32_t(cells_[cell].first + (sector - cellFirst_[cell]));
    if (DVDReadBlocks(file_.get(), int(vobSector), size_t(count), chunk_.data()) != count) {
        readFailed_ = true;
        return false;
    }
    for (int s = 0; s < count; ++s) {
        uint8_t* p = chunk_.data() + size_t(s) * kSector;
        if (!dvdsector::isScrambled(p)) continue;
        // Keep the pack header, turn the rest into one padding packet the demuxer skips.
        int header = 14 + (p[13] & 7);
        int length = int(kSector) - header - 6;
        std::memset(p + header, 0xFF, size_t(kSector - header));
        p[header] = 0, p[header + 1] = 0, p[header + 2] = 1, p[header + 3] = 0xBE;
        p[header + 4] = uint8_t(length >> 8), p[header + 5] = uint8_t(length & 0xFF);
        ++scrambled_;
    }
    chunkSector_ = sector;
    chunkCount_ = count;
    return true;
}

int DvdTitleStream::read(uint8_t* buf, int size)
{
    int done = 0;
    while (done < size && pos_ < this->size()) {
        int64_t sector = pos_ / kSector;
        if (sector < chunkSector_ || sector >= chunkSector_ + chunkCount_) {
            // Bytes already copied are returned; a failure before any byte reports EIO, and
            // readFailed_ records it.
            if (!fillChunk(sector)) return done > 0 ? done : AVERROR(EIO);
        }
        int64_t from = pos_ - chunkSector_ * kSector;
        int n = int(std::min<int64_t>(size - done, int64_t(chunkCount_) * kSector - from));
        std::memcpy(buf + done, chunk_.data() + from, size_t(n));
        done += n;
        pos_ += n;
    }
    // No bytes means pos_ has reached the end.
    return done > 0 ? done : AVERROR_EOF;
}

int DvdTitleStream::readPacket(void* opaque, uint8_t* buf, int size)
{
    return static_cast<DvdTitleStream*>(opaque)->read(buf, size);
}

int64_t DvdTitleStream::seekStream(void* opaque, int64_t offset, int whence)
{
    auto* self = static_cast<DvdTitleStream*>(opaque);
    int64_t target;
    // AVSEEK_FORCE is masked off; AVSEEK_SIZE reports the total size without moving.
    switch (whence & ~AVSEEK_FORCE) {
        case AVSEEK_SIZE: return self->size();
        case SEEK_SET: target = offset; break;
        case SEEK_CUR: target = self->pos_ + offset; break;
        case SEEK_END: target = self->size() + offset; break;
        default: return AVERROR(EINVAL);
    }
    if (target < 0) return AVERROR(EINVAL);
    // A seek past the end stops at the end.
    self->pos_ = std::min(target, self->size());
    return self->pos_;
}

}  // namespace qorvel::media
