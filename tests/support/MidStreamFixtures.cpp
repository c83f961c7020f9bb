/*
 * Cuts a Matroska or fragmented MP4 byte string down to its head plus the clusters or fragments
 * from a chosen time on, and has ffmpeg make the streams to cut. Matroska is walked as EBML
 * elements through element and children, which give an unknown-sized element the end of its last
 * child; MP4 is walked as boxes through boxes and box. matroskaFromCluster learns the time scale
 * and video track as it meets them among the segment's children, so Info and Tracks must come
 * before the clusters it judges. The two ToKeep functions only build ffmpeg's words and hand them
 * to makeOnce or makeOnceThroughPipe.
 */
#include "tests/support/MidStreamFixtures.h"

#include "tests/support/ByteFields.h"
#include "tests/support/FlashAndBeep.h"
#include "tests/support/MediaFixtures.h"

#include <cstdint>
#include <iterator>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <vector>

namespace testsupport {

namespace {

// An EBML element: its id, where its body starts and ends (a size left unknown runs to `limit`).
struct Element {
    // The id as ebmlNumber reads it with its third argument true.
    uint64_t id = 0;
    // The offset of the element's first byte, its id.
    size_t at = 0;
    // The offset just past the id and size fields.
    size_t body = 0;
    // One past the body; for an unknown size, first `limit`, then what children works out.
    size_t end = 0;
    // Set when ebmlNumber reports the size field all ones.
    bool sizeUnknown = false;
};

// Reads the id, then the size right after it, each taking `length` bytes; for example a 4-byte id
// at 0 and a 1-byte size of 20 give body 5 and end 25.
Element element(const std::string& bytes, size_t at, size_t limit)
{
    Element e;
    e.at = at;
    int length = 0;
    bool allOnes = false;
    e.id = ebmlNumber(bytes, at, true, length, allOnes);
    const size_t sizeAt = at + size_t(length);
    const uint64_t size = ebmlNumber(bytes, sizeAt, false, length, allOnes);
    e.body = sizeAt + size_t(length);
    e.sizeUnknown = allOnes;
    e.end = allOnes ? limit : e.body + size_t(size);
    // A declared size past the parent's end throws instead of letting later reads leave the
    // parent.
    if (e.end > limit) throw std::runtime_error("an EBML element runs past its parent");
    return e;
}

// The elements inside `parent`. One whose size is unknown ends where an element of the
// segment's own level starts.
std::vector<Element> children(const std::string& bytes, const Element& parent)
{
    constexpr uint64_t kSegment = 0x18538067;
    // Ids that open a new element at the segment's own level; the first is kCluster's.
    static const uint64_t kSegmentLevel[] = {0x1F43B675, 0x1C53BB6B, 0x1254C367, 0x1941A469,
                                             0x1043A770, 0x114D9B74, 0x1549A966, 0x1654AE6B};
    std::vector<Element> out;
    for (size_t at = parent.body; at < parent.end;) {
        Element child = element(bytes, at, parent.end);
        // Inside an unknown-sized parent other than the Segment, a segment-level id means the
        // parent is over, so what is collected so far is its whole content.
        if (parent.sizeUnknown && parent.id != kSegment)
            for (uint64_t id : kSegmentLevel)
                if (child.id == id) return out;
        // An unknown-sized child, as a pipe leaves clusters, ends where its own last child ends
        // (or at its body when it has none), so the loop resumes at the next segment-level
        // element.
        if (child.sizeUnknown && child.id != kSegment) {
            const std::vector<Element> inside = children(bytes, child);
            child.end = inside.empty() ? child.body : inside.back().end;
        }
        out.push_back(child);
        at = child.end;
    }
    return out;
}

// Re-lists the parent's children on every call and returns the first direct child with `id`.
std::optional<Element> child(const std::string& bytes, const Element& parent, uint64_t id)
{
    for (const Element& e : children(bytes, parent))
        if (e.id == id) return e;
    return std::nullopt;
}

uint64_t unsignedValue(const std::string& bytes, const Element& e)
{
    // The body's bytes as one big-endian unsigned number, as long as the body is.
    return bigEndian(bytes, e.body, int(e.end - e.body));
}

// The number of the first video track.
uint64_t matroskaVideoTrack(const std::string& bytes, const Element& tracks)
{
    for (const Element& entry : children(bytes, tracks)) {
        // Only track entries are looked at.
        if (entry.id != 0xAE) continue;  // a checksum may come first
        const auto type = child(bytes, entry, 0x83);
        const auto number = child(bytes, entry, 0xD7);
        // A track type of 1 is Matroska's video; an entry missing its type or number is passed
        // over.
        if (type && number && unsignedValue(bytes, *type) == 1) return unsignedValue(bytes, *number);
    }
    throw std::runtime_error("a Matroska file without video");
}

// Whether the cluster's first block of `track` is a key frame; nullopt when it holds none.
std::optional<bool> firstBlockIsKey(const std::string& bytes, const Element& cluster, uint64_t track)
{
    // Takes SimpleBlocks (0xA3) as they are and, in a BlockGroup (0xA0), its Block (0xA1).
    for (const Element& e : children(bytes, cluster)) {
        const bool simple = e.id == 0xA3;
        std::optional<Element> block = simple ? std::optional<Element>(e) : std::nullopt;
        if (e.id == 0xA0) block = child(bytes, e, 0xA1);
        if (!block) continue;
        int length = 0;
        bool allOnes = false;
        // A block's body starts with its track number; blocks of other tracks are skipped.
        if (ebmlNumber(bytes, block->body, false, length, allOnes) != track) continue;
        // The track number is followed by a 2-byte relative time and then the flags byte, whose
        // top bit marks a key frame: with a 1-byte track number the flags sit at body + 3.
        if (simple) return (uint8_t(bytes.at(block->body + size_t(length) + 2)) & 0x80) != 0;
        return !child(bytes, e, 0xFB).has_value();  // a block that refers to none is a key frame
    }
    return std::nullopt;
}

// An MP4 box: its four-character type, header start, body start and end.
struct Box {
    std::string type;
    size_t at = 0;
    size_t body = 0;
    size_t end = 0;
};

// Lists the boxes laid end to end in [from, to); a tail shorter than a box header is left out.
std::vector<Box> boxes(const std::string& bytes, size_t from, size_t to)
{
    std::vector<Box> out;
    for (size_t at = from; at + 8 <= to;) {
        size_t size = bigEndian(bytes, at, 4);
        size_t head = 8;
        // A size of 1 means a 64-bit size follows the type, making the header 16 bytes; 0 means
        // the box runs to `to`.
        if (size == 1) {
            size = bigEndian(bytes, at + 8, 8);
            head = 16;
        } else if (size == 0) {
            size = to - at;
        }
        // Throws on a size smaller than its own header or one that overruns `to`.
        if (size < head || at + size > to) throw std::runtime_error("not an MP4 box");
        out.push_back({bytes.substr(at + 4, 4), at, at + head, at + size});
        at += size;
    }
    return out;
}

std::optional<Box> box(const std::string& bytes, const Box& parent, const std::string& type)
{
    for (const Box& b : boxes(bytes, parent.body, parent.end))
        if (b.type == type) return b;
    return std::nullopt;
}

// A full box's field after its version and flags: a 32-bit one, or 64 bits in version 1.
uint64_t versionedField(const std::string& bytes, const Box& b, size_t offsetV0, size_t offsetV1)
{
    // The first body byte is the version; it only chooses the offset, and four bytes are read
    // either way, e.g. tkhd's track id sits 8 bytes on in version 0 and 16 in version 1.
    const bool v1 = bytes.at(b.body) == 1;
    return bigEndian(bytes, b.body + 4 + (v1 ? offsetV1 : offsetV0), 4);
}

}  // namespace

std::string matroskaFromCluster(const std::string& bytes, double seconds)
{
    constexpr uint64_t kCluster = 0x1F43B675;
    // The EBML header comes first and the Segment right after it.
    const Element header = element(bytes, 0, bytes.size());
    const Element segment = element(bytes, header.end, bytes.size());
    uint64_t scale = 1000000;  // nanoseconds a time unit lasts, unless the segment's Info says
    uint64_t track = 0;
    std::optional<size_t> firstCluster;
    for (const Element& e : children(bytes, segment)) {
        if (e.id == 0x1549A966)
            if (const auto s = child(bytes, e, 0x2AD7B1)) scale = unsignedValue(bytes, *s);
        if (e.id == 0x1654AE6B) track = matroskaVideoTrack(bytes, e);
        if (e.id != kCluster) continue;
        // The head ends at the first cluster, however late the chosen cluster is.
        if (!firstCluster) firstCluster = e.at;
        const auto time = child(bytes, e, 0xE7);
        // The cluster's time in seconds is time × scale / 1e9, e.g. 4000 × 1000000 gives 4 s;
        // clusters without a time or before `seconds` are passed over.
        if (!time || double(unsignedValue(bytes, *time)) * double(scale) / 1e9 < seconds) continue;
        // A cluster with no block of the video track counts as starting on a key frame; both it
        // and one that does start on one are skipped.
        if (firstBlockIsKey(bytes, e, track).value_or(true)) continue;
        std::string out = bytes.substr(0, *firstCluster);
        // Listing the segment again keeps every cluster from the chosen one on and drops every
        // other segment-level element among them.
        for (const Element& later : children(bytes, segment))
            if (later.id == kCluster && later.at >= e.at) out += bytes.substr(later.at, later.end - later.at);
        return out;
    }
    throw std::runtime_error("no cluster at or after the time starts between key frames");
}

std::string mp4FromFragment(const std::string& bytes, double seconds)
{
    const std::vector<Box> top = boxes(bytes, 0, bytes.size());
    std::string head;
    uint64_t videoTrack = 0, timescale = 0;
    for (const Box& b : top) {
        // ftyp and moov go into the head in file order.
        if (b.type == "ftyp") head += bytes.substr(b.at, b.end - b.at);
        if (b.type != "moov") continue;
        head += bytes.substr(b.at, b.end - b.at);
        for (const Box& trak : boxes(bytes, b.body, b.end)) {
            if (trak.type != "trak") continue;
            const auto tkhd = box(bytes, trak, "tkhd");
            const auto mdia = box(bytes, trak, "mdia");
            const auto mdhd = mdia ? box(bytes, *mdia, "mdhd") : std::nullopt;
            const auto hdlr = mdia ? box(bytes, *mdia, "hdlr") : std::nullopt;
            // The handler type lies 8 bytes into hdlr's body, after version, flags and a 4-byte
            // field; once a video track is found, later traks are skipped.
            if (!tkhd || !mdhd || !hdlr || bytes.compare(hdlr->body + 8, 4, "vide") != 0 || videoTrack) continue;
            videoTrack = versionedField(bytes, *tkhd, 8, 16);
            timescale = versionedField(bytes, *mdhd, 8, 16);
        }
    }
    if (!videoTrack || !timescale) throw std::runtime_error("an MP4 without video");
    // A moof counts only with a box after it, so the last top-level box is never one.
    for (size_t i = 0; i + 1 < top.size(); ++i) {
        if (top[i].type != "moof") continue;
        for (const Box& traf : boxes(bytes, top[i].body, top[i].end)) {
            const auto tfhd = traf.type == "traf" ? box(bytes, traf, "tfhd") : std::nullopt;
            const auto tfdt = tfhd ? box(bytes, traf, "tfdt") : std::nullopt;
            // tfhd's track id follows its version and flags; trafs of other tracks are passed
            // over.
            if (!tfdt || bigEndian(bytes, tfhd->body + 4, 4) != videoTrack) continue;
            const bool v1 = bytes.at(tfdt->body) == 1;
            const uint64_t base = bigEndian(bytes, tfdt->body + 4, v1 ? 8 : 4);
            // A fragment whose video starts before `seconds` is left whole: break moves on to the
            // next moof. With a timescale of 12800, a base of 25600 is 2 s.
            if (double(base) / double(timescale) < seconds) break;
            // Each fragment is its moof and the mdat after it.
            std::string out = head;
            // Every later moof directly followed by an mdat is kept, with both boxes and whatever
            // lies between.
            for (size_t j = i; j + 1 < top.size(); ++j)
                if (top[j].type == "moof" && top[j + 1].type == "mdat")
                    out += bytes.substr(top[j].at, top[j + 1].end - top[j].at);
            return out;
        }
    }
    throw std::runtime_error("no fragment starts at or after the time");
}

std::filesystem::path fragmentedMp4ToKeep()
{
    const std::filesystem::path target = testMediaDir() / "midstream-fragmented-60s.mp4";
    // The words of ffmpeg's command, none with a space in it.
    std::istringstream line(
        "-f lavfi -i testsrc2=s=320x240:r=25:d=60 -f lavfi -i sine=f=440:r=48000:d=60 -c:v libx264 "
        "-preset ultrafast -g 50 -c:a aac -movflags empty_moov+default_base_moof "
        "-frag_duration 1000000");
    // The stream reader splits the line at spaces into ffmpeg's words; makeOnce runs ffmpeg only
    // while the target is missing.
    makeOnce(target, {std::istream_iterator<std::string>(line), std::istream_iterator<std::string>()});
    return target;
}

std::filesystem::path pipedMatroskaToKeep(bool secondClusters, bool bFrames)
{
    // Both flags go into the name, so each combination gets its own cached file, e.g. (true,
    // false) gives midstream-dim-flash-beep-30s-1s-clusters.mkv.
    const std::string name = std::string("midstream-dim-flash-beep-30s") + (secondClusters ? "-1s-clusters" : "") +
                             (bFrames ? "-bframes" : "") + ".mkv";
    const std::filesystem::path target = testMediaDir() / name;
    // lutyuv keeps 30% of each brightness sample, which dims the picture.
    std::vector<std::string> args = flashAndBeepInputs("testsrc2=s=320x240:r=25,lutyuv=y=val*0.3", 48000);
    args.insert(args.end(), {"-t", "30", "-c:v", "libx264", "-preset", bFrames ? "veryfast" : "ultrafast", "-g", "50",
                             "-c:a", "aac"});
    // Asks the muxer for clusters of at most 1000 ms.
    if (secondClusters) args.insert(args.end(), {"-cluster_time_limit", "1000"});
    // A pipe has no extension for ffmpeg to pick the muxer from, so it is named here.
    args.insert(args.end(), {"-f", "matroska"});
    makeOnceThroughPipe(target, args);
    return target;
}

}  // namespace testsupport
