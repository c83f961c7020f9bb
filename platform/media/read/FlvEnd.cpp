#include "platform/media/read/ContainerEnds.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace qorvel::media {

namespace {

constexpr uint8_t kAudioTag = 8;
constexpr uint8_t kVideoTag = 9;
constexpr uint8_t kScriptTag = 18;
constexpr uint64_t kTagHead = 11;
constexpr uint64_t kBackPointer = 4;

uint8_t tagType(const uint8_t* head) { return head[0] & 0x1F; }

// Whether the first `count` bytes (up to a head's 11) can start a tag: no reserved bit, a type
// of sound, picture or script, and stream id 0.
bool startsTag(const uint8_t* head, uint64_t count)
{
    const uint8_t type = tagType(head);
    if (count == 0 || (head[0] & 0xC0) != 0 || (type != kAudioTag && type != kVideoTag && type != kScriptTag))
        return false;
    for (uint64_t i = 8; i < std::min(count, kTagHead); ++i)
        if (head[i] != 0) return false;
    return true;
}

uint64_t dataSizeOf(const uint8_t* head) { return bigEndian(head + 1, 3); }

// Whether a whole tag of `size` bytes, head and data, lies before `at`, after `first`.
bool tagEndsAt(FileBytes& file, uint64_t first, uint64_t at, uint64_t size)
{
    uint8_t head[kTagHead];
    return size >= kTagHead && at >= first && size <= at - first && file.readAt(at - size, head, kTagHead) &&
           startsTag(head, kTagHead) && dataSizeOf(head) + kTagHead == size;
}

// Whether a tag starts at `at`: its head, and the size of the tag before it agreeing with that
// tag's own head (the first tag follows a size of 0).
bool tagStartsAt(FileBytes& file, uint64_t first, uint64_t at, const uint8_t* head)
{
    if (!startsTag(head, kTagHead) || at < first) return false;
    uint8_t bytes[kBackPointer];
    if (!file.readAt(at - kBackPointer, bytes, kBackPointer)) return false;
    const uint64_t before = bigEndian(bytes, kBackPointer);
    return at == first ? before == 0 : tagEndsAt(file, first, at - kBackPointer, before);
}

// The start of the last tag that begins in the file's last few megabytes, found backwards
// from the end; 0 where none does.
uint64_t lastTagStart(FileBytes& file, uint64_t first)
{
    constexpr uint64_t kFirstLook = 16 << 10, kFarthest = 4 << 20;
    std::vector<uint8_t> bytes;
    for (uint64_t look = kFirstLook;; look *= 2) {
        const uint64_t from = file.size() - std::min(look, file.size() - first);
        bytes.resize(file.size() - from);
        if (!file.readAt(from, bytes.data(), bytes.size())) return 0;
        for (uint64_t at = file.size() - std::min<uint64_t>(kTagHead, file.size() - from) + 1; at-- > from;)
            if (at + kTagHead <= file.size() && tagStartsAt(file, first, at, bytes.data() + (at - from))) return at;
        if (from == first || look >= kFarthest) return 0;
    }
}

}  // namespace

// An FLV is a row of tags, each followed by its own size. The last tag is found from the
// file's end: through the size there, or, where bytes follow that are no size (a note left
// after the file, or a writer that left out the last size), backwards to a tag whose size
// before it agrees with the tag before. Whatever follows the last whole tag and starts no tag
// follows the file's end; a tag begun there and not finished was cut. The duration in the
// metadata is only what the writer guessed; the last tags' times say where the file ends.
FileEnd flvEnd(FileBytes& file)
{
    uint8_t head[kTagHead];
    if (!file.readAt(0, head, 9) || std::memcmp(head, "FLV", 3) != 0) return {};
    const uint64_t first = bigEndian(head + 5, 4) + kBackPointer;  // the header, then the size of no tag
    if (first > file.size()) return {};
    FileEnd end;
    end.looseLength = true;
    end.kind = FileEnd::Kind::Clean;
    if (first == file.size()) return end;

    uint64_t last = 0;  // the start of the last whole tag
    uint8_t bytes[kBackPointer];
    const uint64_t ending = file.size() >= kBackPointer && file.readAt(file.size() - kBackPointer, bytes, 4)
                                ? bigEndian(bytes, kBackPointer)
                                : 0;
    if (file.size() >= first + kBackPointer && tagEndsAt(file, first, file.size() - kBackPointer, ending)) {
        last = file.size() - kBackPointer - ending;
    } else {
        // Forward from the last tag found, as far as its tags go whole.
        uint64_t at = lastTagStart(file, first);
        if (at == 0) return {};
        for (;;) {
            const uint64_t left = file.size() - at;
            if (left == 0) break;
            const uint64_t got = std::min(left, kTagHead);
            if (!file.readAt(at, head, got)) return {};
            if (!startsTag(head, got)) break;
            if (got < kTagHead || dataSizeOf(head) > left - kTagHead) {
                end.kind = FileEnd::Kind::Cut;
                return end;
            }
            last = at;
            const uint64_t size = kTagHead + dataSizeOf(head);
            const uint64_t after = std::min(left - size, kBackPointer);
            if (after == 0) break;  // a writer that left out the last size
            if (!file.readAt(at + size, bytes, after)) return {};
            uint8_t expected[kBackPointer];
            for (uint64_t i = 0; i < kBackPointer; ++i) expected[i] = uint8_t(size >> (8 * (kBackPointer - 1 - i)));
            if (std::memcmp(bytes, expected, after) != 0) break;
            if (after < kBackPointer) {
                end.kind = FileEnd::Kind::Cut;
                return end;
            }
            at += size + kBackPointer;
        }
        if (last == 0) return {};
    }

    // Back over the last tags until one of each kind is seen, as far as a few seconds go.
    constexpr int kMaxTags = 512;
    for (int tags = 0; tags < kMaxTags; ++tags) {
        if (!file.readAt(last, head, kTagHead)) return end;
        const uint8_t type = tagType(head);
        const double ms = double(bigEndian(head + 4, 3) | uint64_t(head[7]) << 24);
        double& latest = type == kVideoTag ? end.lastVideoMs : end.lastAudioMs;
        if (type != kScriptTag) latest = std::isnan(latest) ? ms : std::max(latest, ms);
        if (!std::isnan(end.lastVideoMs) && !std::isnan(end.lastAudioMs)) return end;
        if (last < first + kBackPointer || !file.readAt(last - kBackPointer, bytes, kBackPointer)) return end;
        const uint64_t size = bigEndian(bytes, kBackPointer);
        if (!tagEndsAt(file, first, last - kBackPointer, size)) return end;
        last -= kBackPointer + size;
    }
    return end;
}

}  // namespace qorvel::media
