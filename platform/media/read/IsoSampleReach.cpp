/*
 * Works out where the samples of an MP4-style file lie in its bytes, to tell whether any of them
 * run past the file's end. addMovie walks each track's sample table (chunk offsets, samples per
 * chunk in runs, sample sizes) and keeps each track's default sample size from the movie extends
 * box; addFragment then places each track run of a fragment, falling back on those defaults, so
 * the movie box must be added before its fragments. Both hand each byte range to place, which
 * keeps how far beyond the end the nearest range past it starts. followed_ turns false, and stays
 * so, wherever a box cannot be read or followed.
 */
#include "platform/media/read/IsoSampleReach.h"

#include <algorithm>
#include <bit>
#include <limits>
#include <optional>
#include <vector>

namespace qorvel::media {

namespace {

// Packs the four characters in the same big-endian order as readBox reads a box type, so a type
// compares directly with a literal name.
constexpr uint32_t fourcc(const char (&name)[5])
{
    return uint32_t(uint8_t(name[0])) << 24 | uint32_t(uint8_t(name[1])) << 16 | uint32_t(uint8_t(name[2])) << 8 |
           uint32_t(uint8_t(name[3]));
}

// Boxes one box may hold before the file is taken for damaged rather than followed further.
constexpr int kMaxChildren = 1 << 12;

// Both saturate at the largest value instead of wrapping, so an overflowing offset plus size still
// compares as past the file's end rather than as a small number inside it.
uint64_t addCapped(uint64_t a, uint64_t b) { return a > std::numeric_limits<uint64_t>::max() - b ? ~0ull : a + b; }
uint64_t timesCapped(uint64_t a, uint64_t b)
{
    return b != 0 && a > std::numeric_limits<uint64_t>::max() / b ? ~0ull : a * b;
}

// A table's fixed-size entries, read a block at a time: a large movie's tables hold millions.
class Entries {
public:
    Entries(FileBytes& file, uint64_t from, uint64_t count, size_t size)
        : file_(file), from_(from), left_(count), size_(size)
    {
    }

    // The next entry, or null once none is left or the file could not be read.
    const uint8_t* next()
    {
        // A block holds at most 8192 entries: 20000 entries of 4 bytes are read as 8192, 8192,
        // then 3616.
        if (left_ == 0) return nullptr;
        if (at_ == block_.size()) {
            block_.resize(size_t(std::min(left_, kBlockEntries)) * size_);
            // A failed read empties the list so later calls also return null; failed() tells this
            // apart from a list that simply ran out.
            if (!file_.readAt(from_, block_.data(), block_.size())) {
                failed_ = true;
                left_ = 0;
                return nullptr;
            }
            from_ += block_.size();
            at_ = 0;
        }
        --left_;
        const uint8_t* entry = block_.data() + at_;
        at_ += size_;
        return entry;
    }
    bool failed() const { return failed_; }

private:
    static constexpr uint64_t kBlockEntries = 8192;
    FileBytes& file_;
    uint64_t from_;
    uint64_t left_;
    size_t size_;
    std::vector<uint8_t> block_;
    size_t at_ = 0;
    bool failed_ = false;
};

// The box at `at`, which must end by `limit`.
bool readBox(FileBytes& file, uint64_t at, uint64_t limit, IsoBox& box)
{
    uint8_t head[16];
    // At least a short head of 8 bytes must fit before `limit`.
    if (limit < at || limit - at < 8 || !file.readAt(at, head, 8)) return false;
    uint64_t size = bigEndian(head, 4);
    box.type = uint32_t(bigEndian(head + 4, 4));
    box.body = at + 8;
    // A size of 1 means a 64-bit size follows the type, and the body starts 16 bytes in.
    if (size == 1) {
        if (limit - at < 16 || !file.readAt(at + 8, head + 8, 8)) return false;
        size = bigEndian(head + 8, 8);
        box.body = at + 16;
    } else if (size == 0) {
        size = limit - at;
    }
    // The size must cover the box's own head and stay within `limit`: a size of 4 in a short head
    // is rejected.
    if (size < box.body - at || size > limit - at) return false;
    box.offset = at;
    box.end = at + size;
    return true;
}

// Calls `visit` with each box inside `parent` after its first `skip` bytes, while it answers
// true. False where the boxes run past their parent or `visit` answered false. A few bytes too
// few for a box at the end are a terminator some writers add.
template <typename Visit>
bool eachBoxChild(FileBytes& file, const IsoBox& parent, uint64_t skip, Visit visit)
{
    // `skip` steps over what a full box holds before its children, such as a data reference box's
    // version, flags and count.
    if (parent.bodySize() < skip) return false;
    int children = 0;
    // The walk stops once fewer than 8 bytes are left, so trailing bytes too short for a head are
    // taken without failing.
    for (uint64_t at = parent.body + skip; parent.end - at >= 8;) {
        IsoBox child;
        // A child that cannot be read, or more than kMaxChildren of them, ends the walk with
        // false.
        if (++children > kMaxChildren || !readBox(file, at, parent.end, child) || !visit(child)) return false;
        at = child.end;
    }
    return true;
}

// The first box of `type` inside `parent`; false where there is none or the boxes cannot be
// followed (`followed` turns false).
bool findChild(FileBytes& file, const IsoBox& parent, uint32_t type, IsoBox& out, bool& followed)
{
    bool found = false;
    // The result is ANDed with `followed` as passed in, so callers that pass followed_ keep an
    // earlier failure.
    followed = eachBoxChild(file, parent, 0,
                            [&](const IsoBox& child) {
                                // Only the first match is kept, but the walk goes on so that
                                // damaged later siblings still mark the parent as not followed.
                                if (child.type == type && !found) {
                                    out = child;
                                    found = true;
                                }
                                return true;
                            }) &&
               followed;
    return found;
}

// Whether a data reference box names only this file: each entry flags itself so; one that
// does not names another file, which the track's chunk offsets then point into.
bool namesOnlyThisFile(FileBytes& file, const IsoBox& references, bool& followed)
{
    bool only = true;
    followed = eachBoxChild(file, references, 8,
                            [&](const IsoBox& entry) {
                                uint8_t flags[4];
                                if (entry.bodySize() < 4 || !file.readAt(entry.body, flags, 4)) return false;
                                // Bit 0 of the flags marks an entry as this file; with no entries
                                // at all the answer stays true.
                                only = only && (flags[3] & 1);
                                return true;
                            }) &&
               followed;
    return only;
}

// A table's version and flags, and its entry count, which its body must hold.
bool tableCount(FileBytes& file, const IsoBox& table, uint64_t headBytes, uint64_t entrySize, uint64_t& count)
{
    uint8_t head[12];
    if (table.bodySize() < headBytes || !file.readAt(table.body, head, size_t(headBytes))) return false;
    // With 8 head bytes the count sits after the version and flags; e.g. a chunk offset table
    // counting 1000 entries needs 4000 bytes after its head.
    count = bigEndian(head + headBytes - 4, 4);
    return timesCapped(count, entrySize) <= table.bodySize() - headBytes;
}

}  // namespace

void IsoSampleReach::place(uint64_t offset, uint64_t bytes)
{
    // An empty range counts as no sample placed.
    if (bytes == 0) return;
    placed_ = true;
    if (addCapped(offset, bytes) <= file_.size()) return;
    // A range starting inside the file but running past its end gives 0; with a file of 1000
    // bytes, a range at 1200 gives 200.
    nearestPastEnd_ = std::min(nearestPastEnd_, offset > file_.size() ? offset - file_.size() : 0);
}

bool IsoSampleReach::runsOnPastEnd() const
{
    // Writers align chunks to no more than this.
    constexpr uint64_t kLargestGap = 64 << 10;
    // A range starting more than 64 KiB beyond the end is not taken for one that runs on past it.
    return nearestPastEnd_ <= kLargestGap;
}

void IsoSampleReach::addMovie(uint64_t offset, uint64_t size)
{
    IsoBox movie;
    if (!readBox(file_, offset, addCapped(offset, size), movie)) {
        followed_ = false;
        return;
    }
    const bool walked = eachBoxChild(file_, movie, 0, [&](const IsoBox& child) {
        // Track boxes are placed as found; only the movie extends box is walked further, for its
        // track extends boxes.
        if (child.type == fourcc("trak")) addTrack(child);
        if (child.type != fourcc("mvex")) return true;
        return eachBoxChild(file_, child, 0, [&](const IsoBox& extends) {
            uint8_t body[20];
            if (extends.type != fourcc("trex")) return true;
            if (extends.bodySize() < sizeof body || !file_.readAt(extends.body, body, sizeof body)) return false;
            // A track extends body holds version and flags, track id at 4, then description index,
            // duration, and the default sample size at 16; the size is kept under the track id.
            defaultSizes_[uint32_t(bigEndian(body + 4, 4))] = bigEndian(body + 16, 4);
            return true;
        });
    });
    followed_ = walked && followed_;
}

void IsoSampleReach::addTrack(const IsoBox& track)
{
    IsoBox media, info, dataInfo, references, table;
    // A track without media or media information boxes places nothing, and does not by itself turn
    // followed_ false.
    if (!findChild(file_, track, fourcc("mdia"), media, followed_) ||
        !findChild(file_, media, fourcc("minf"), info, followed_))
        return;
    // A track whose data lies in another file is skipped: its chunk offsets point into that file.
    if (findChild(file_, info, fourcc("dinf"), dataInfo, followed_) &&
        findChild(file_, dataInfo, fourcc("dref"), references, followed_) &&
        !namesOnlyThisFile(file_, references, followed_))
        return;
    if (findChild(file_, info, fourcc("stbl"), table, followed_) && !placeChunks(table)) followed_ = false;
}

// Each chunk's samples lie one after another from its offset: the chunk offsets, the samples
// per chunk in runs of chunks, and the samples' sizes, all read in step.
bool IsoSampleReach::placeChunks(const IsoBox& table)
{
    std::optional<IsoBox> sizes, runs, offsets;
    if (!eachBoxChild(file_, table, 0, [&](const IsoBox& child) {
            if (child.type == fourcc("stsz") || child.type == fourcc("stz2")) sizes = child;
            if (child.type == fourcc("stsc")) runs = child;
            if (child.type == fourcc("stco") || child.type == fourcc("co64")) offsets = child;
            return true;
        }))
        return false;
    // A table with none of the three boxes places nothing and still counts as followed; one with
    // only some of them cannot be followed.
    if (!sizes || !runs || !offsets) return !sizes && !runs && !offsets;

    uint8_t head[12];
    // In stsz the fixed size is at 4 and the count at 8; in stz2 byte 7 is the field size, of
    // which only 8 and 16 bits are followed here.
    if (sizes->bodySize() < 12 || !file_.readAt(sizes->body, head, 12)) return false;
    uint64_t fixedSize = 0, sizeBytes = 4;
    const uint64_t sampleCount = bigEndian(head + 8, 4);
    if (sizes->type == fourcc("stsz")) {
        fixedSize = bigEndian(head + 4, 4);
    } else if (head[7] == 8 || head[7] == 16) {
        sizeBytes = head[7] / 8;
    } else {
        return false;
    }
    // Old QuickTime sound counts its samples as bytes of 1: its chunks' lengths lie elsewhere.
    if (fixedSize == 1) return false;
    // Per-sample sizes must fit in the body, with each size taking `sizeBytes`.
    if (fixedSize == 0 && timesCapped(sampleCount, sizeBytes) > sizes->bodySize() - 12) return false;
    const uint64_t offsetBytes = offsets->type == fourcc("co64") ? 8 : 4;
    uint64_t runCount = 0, chunkCount = 0;
    if (!tableCount(file_, *runs, 8, 12, runCount) || !tableCount(file_, *offsets, 8, offsetBytes, chunkCount))
        return false;
    // No chunks is consistent only with no samples.
    if (runCount == 0 || chunkCount == 0) return sampleCount == 0;

    // With a fixed size the list is given no entries and never read.
    Entries sizeList(file_, sizes->body + 12, fixedSize ? 0 : sampleCount, size_t(sizeBytes));
    Entries runList(file_, runs->body + 8, runCount, 12);
    Entries offsetList(file_, offsets->body + 8, chunkCount, size_t(offsetBytes));
    const uint8_t* run = runList.next();
    // The runs must begin at chunk 1, or the first chunks would have no sample count.
    if (!run || bigEndian(run, 4) != 1) return false;
    uint64_t perChunk = bigEndian(run + 4, 4);
    run = runList.next();
    uint64_t samplesLeft = sampleCount;
    for (uint64_t chunk = 1; chunk <= chunkCount; ++chunk) {
        // Runs name their 1-based first chunk: with runs (1, 10) and (3, 5), chunks 1 and 2 hold
        // 10 samples each and chunk 3 onwards 5.
        for (; run && bigEndian(run, 4) <= chunk; run = runList.next()) perChunk = bigEndian(run + 4, 4);
        const uint8_t* offset = offsetList.next();
        if (!offset) return false;
        // Clamping to the samples left means chunks beyond the sample count place nothing.
        const uint64_t samples = std::min(perChunk, samplesLeft);
        samplesLeft -= samples;
        uint64_t bytes = timesCapped(samples, fixedSize);
        for (uint64_t i = 0; i < samples && !fixedSize; ++i) {
            const uint8_t* size = sizeList.next();
            if (!size) return false;
            bytes = addCapped(bytes, bigEndian(size, int(sizeBytes)));
        }
        place(bigEndian(offset, int(offsetBytes)), bytes);
    }
    // The other lists are checked as they are read; a null from the run list only means the runs
    // ended, so its read failure is checked here.
    return !runList.failed();
}

void IsoSampleReach::addFragment(uint64_t offset, uint64_t size)
{
    IsoBox fragment;
    if (!readBox(file_, offset, addCapped(offset, size), fragment)) {
        followed_ = false;
        return;
    }
    // Without a base offset of its own, a track fragment's data follows the one before it.
    uint64_t previousEnd = fragment.offset;
    const bool walked = eachBoxChild(file_, fragment, 0, [&](const IsoBox& track) {
        if (track.type != fourcc("traf")) return true;
        IsoBox header;
        if (!findChild(file_, track, fourcc("tfhd"), header, followed_)) return false;
        // The track fragment header holds version and flags, then the track id at 4, then its
        // optional fields in flag order; zeroing keeps short bodies predictable.
        uint8_t body[32] = {};
        const size_t got = size_t(std::min<uint64_t>(header.bodySize(), sizeof body));
        if (got < 8 || !file_.readAt(header.body, body, got)) return false;
        const uint64_t flags = bigEndian(body + 1, 3);
        size_t at = 8;
        auto field = [&](uint64_t flag, size_t bytes, std::optional<uint64_t>& value) {
            if (!(flags & flag)) return true;
            if (at + bytes > got) return false;
            value = bigEndian(body + at, int(bytes));
            at += bytes;
            return true;
        };
        std::optional<uint64_t> base, description, duration, defaultSize;
        // Fields are read in their fixed order, each only where its flag is set; a field that runs
        // past the header makes the fragment unfollowable.
        if (!field(0x1, 8, base) || !field(0x2, 4, description) || !field(0x8, 4, duration) ||
            !field(0x10, 4, defaultSize))
            return false;
        // Flag 0x20000 makes the fragment box the base.
        if (!base) base = flags & 0x20000 ? fragment.offset : previousEnd;
        if (!defaultSize) {
            // Without a default size of its own, the track's default from the movie extends box
            // applies.
            const auto known = defaultSizes_.find(uint32_t(bigEndian(body + 4, 4)));
            if (known != defaultSizes_.end()) defaultSize = known->second;
        }
        // A track run without its own data offset starts where the previous run's data ended.
        uint64_t dataEnd = *base;
        const bool runs = eachBoxChild(file_, track, 0, [&](const IsoBox& run) {
            if (run.type != fourcc("trun")) return true;
            uint8_t head[12];
            if (run.bodySize() < 8 || !file_.readAt(run.body, head, 8)) return false;
            const uint64_t runFlags = bigEndian(head + 1, 3), count = bigEndian(head + 4, 4);
            uint64_t entriesAt = run.body + 8;
            uint64_t start = dataEnd;
            if (runFlags & 0x1) {
                if (run.bodySize() < 12 || !file_.readAt(entriesAt, head + 8, 4)) return false;
                const auto shift = int64_t(int32_t(uint32_t(bigEndian(head + 8, 4))));
                // A negative data offset that would reach before the file's start cannot be
                // followed.
                if (shift < 0 && uint64_t(-shift) > *base) return false;
                start = shift < 0 ? *base - uint64_t(-shift) : addCapped(*base, uint64_t(shift));
                entriesAt += 4;
            }
            // The first sample's flags field is stepped over.
            if (runFlags & 0x4) entriesAt += 4;
            // Each set bit among 0x100 to 0x800 adds a 4-byte field per sample; flags 0x300 give
            // 8-byte entries with the size at 4.
            const uint64_t entrySize = 4 * uint64_t(std::popcount(runFlags & 0xF00));
            if (entriesAt > run.end || timesCapped(count, entrySize) > run.end - entriesAt) return false;
            uint64_t bytes = 0;
            // Sizes come from the entries, else from the default size; a run of samples with
            // neither cannot be placed.
            if (runFlags & 0x200) {
                const size_t sizeAt = runFlags & 0x100 ? 4 : 0;
                Entries entries(file_, entriesAt, count, size_t(entrySize));
                for (const uint8_t* entry = entries.next(); entry; entry = entries.next())
                    bytes = addCapped(bytes, bigEndian(entry + sizeAt, 4));
                if (entries.failed()) return false;
            } else if (defaultSize) {
                bytes = timesCapped(count, *defaultSize);
            } else if (count > 0) {
                return false;
            }
            place(start, bytes);
            dataEnd = addCapped(start, bytes);
            return true;
        });
        // The next track fragment without a base offset continues from here.
        previousEnd = dataEnd;
        return runs;
    });
    followed_ = walked && followed_;
}

}  // namespace qorvel::media
