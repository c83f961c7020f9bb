#include "platform/media/read/ContainerEnds.h"
#include "platform/media/read/IsoSampleReach.h"

#include <cstring>
#include <string_view>

namespace qorvel::media {

namespace {

std::string_view boxType(const uint8_t* head) { return {reinterpret_cast<const char*>(head + 4), 4}; }

// The boxes an MP4, QuickTime or 3GP file can start with.
bool isFirstBox(std::string_view type)
{
    for (std::string_view first : {"ftyp", "moov", "mdat", "free", "skip", "wide", "pnot", "styp"})
        if (type == first) return true;
    return false;
}

// The boxes that stand at the top level of such a file: the first ones, fragments and their
// indexes, and what writers add beside the movie.
bool isTopLevelBox(std::string_view type)
{
    if (isFirstBox(type)) return true;
    for (std::string_view top : {"moof", "mfra", "sidx", "ssix", "prft", "emsg", "meta", "uuid", "udta", "pdin"})
        if (type == top) return true;
    return false;
}

}  // namespace

// An MP4 is a row of top-level boxes, each sized in its head, and its index (the movie box, or
// the fragments' boxes) places every sample. The file is whole when its index is whole and its
// samples stop inside the file, whatever follows: a box that nothing refers to and that runs
// past the end (a note or padding left after the file, even one whose head names a box) is no
// cut. An index cut short, or samples that run on past the end, are a cut. Where the
// index cannot be followed, a box of the file's own kinds running past the end counts as cut.
// A box whose size is 0 runs to the file's end.
FileEnd isoBoxEnd(FileBytes& file)
{
    uint8_t head[16];
    if (!file.readAt(0, head, 8) || !isFirstBox(boxType(head))) return {};
    constexpr int kMaxBoxes = 1 << 16;
    IsoSampleReach reach(file);
    bool movie = false;  // a whole movie box was read; the demuxer reads no other
    FileEnd end;
    auto judged = [&](bool cut) {
        end.kind = cut ? FileEnd::Kind::Cut : FileEnd::Kind::Clean;
        return end;
    };
    // Only a movie box tells whether the samples stay inside: fragments come after it.
    auto byIndex = [&] { return movie && reach.known(); };
    auto placesPastEnd = [&] { return byIndex() && reach.runsOnPastEnd(); };
    uint64_t offset = 0;
    for (int boxes = 0; boxes < kMaxBoxes; ++boxes) {
        if (offset == file.size()) return judged(placesPastEnd());
        if (!file.readAt(offset, head, 8)) return {};  // fewer bytes than a box head: left to the demuxer
        const std::string_view type = boxType(head);
        const bool known = isTopLevelBox(type);
        uint64_t size = bigEndian(head, 4);
        if (size == 1) {
            if (!file.readAt(offset + 8, head + 8, 8)) return known ? FileEnd{} : judged(placesPastEnd());
            size = bigEndian(head + 8, 8);
        } else if (size == 0) {
            size = file.size() - offset;
        }
        // Damaged: the demuxer judges what it can read.
        if (size < 8) return known ? FileEnd{} : judged(placesPastEnd());
        // The first movie box, the fragments and the indexes of fragments (the last of them read
        // from the file's end) are the index; a second movie box no demuxer reads.
        const bool index = type == "moof" || type == "mfra" || type == "sidx" || (type == "moov" && !movie);
        if (size > file.size() - offset) {
            if (index) return judged(true);
            return judged(byIndex() ? reach.runsOnPastEnd() : known);
        }
        if (type == "moov" && !movie) {
            reach.addMovie(offset, size);
            movie = true;
        } else if (type == "moof") {
            reach.addFragment(offset, size);
            end.durationIsEndTime = true;
        }
        offset += size;
    }
    return {};
}

}  // namespace qorvel::media
