/*
 * Counts the display fields that the MPEG video in a run of DVD sectors shows. The payloads of
 * each pack's video PES packets are first joined into one byte stream, so a start code split
 * across packets or sectors is still found. That stream is then scanned for pictures, and each
 * picture stays pending until its coding extension tells how many fields it shows.
 */
#include "platform/media/dvd/DvdVobuFields.h"

#include "platform/media/read/DvdSector.h"

#include <vector>

namespace qorvel::media {

namespace {

constexpr uint8_t kVideoStream = 0xE0;
constexpr uint8_t kPictureStart = 0x00;
constexpr uint8_t kExtensionStart = 0xB5;
constexpr uint8_t kPictureCodingExtension = 8;

// Appends the payload of the video PES packets in one pack to `video`.
void videoPayload(const uint8_t* s, std::vector<uint8_t>& video)
{
    if (!dvdsector::isPack(s)) return;
    size_t at = dvdsector::firstPesAt(s);
    while (at + 9 <= dvdsector::kSize && s[at] == 0 && s[at + 1] == 0 && s[at + 2] == 1) {
        const uint8_t id = s[at + 3];
        // PES_packet_length counts the bytes after its own field, so the packet ends 6 bytes past
        // its start code; e.g. a length of 2042 at offset 14 ends at 2062.
        const size_t end = at + 6 + (size_t(s[at + 4]) << 8 | s[at + 5]);
        if (id == 0xBA || id == 0xB9 || end > dvdsector::kSize) return;
        if (id == kVideoStream) {
            // The payload starts after the 9 fixed header bytes plus PES_header_data_length.
            const size_t from = at + 9 + s[at + 8];
            if (from < end) video.insert(video.end(), s + from, s + end);
        }
        at = end;
    }
}

}  // namespace

int64_t dvdVobuFields(const uint8_t* sectors, size_t count)
{
    std::vector<uint8_t> video;
    for (size_t i = 0; i < count; ++i) videoPayload(sectors + i * dvdsector::kSize, video);

    int64_t fields = 0;
    int64_t pending = 0;  // the picture met last, until its coding extension tells its fields
    for (size_t i = 0; i + 8 < video.size(); ++i) {
        if (video[i] != 0 || video[i + 1] != 0 || video[i + 2] != 1) continue;
        const uint8_t code = video[i + 3];
        if (code == kPictureStart) {
            fields += pending;
            pending = 2;  // MPEG-1 pictures have no extension: a frame each
        } else if (code == kExtensionStart && video[i + 4] >> 4 == kPictureCodingExtension && pending > 0) {
            // picture_structure 1 or 2 is a field picture and 3 a frame; e.g. a frame with
            // repeat_first_field set counts 3 fields.
            const int structure = video[i + 6] & 3;
            const bool repeatFirstField = (video[i + 7] & 0x02) != 0;
            fields += structure != 3 ? 1 : repeatFirstField ? 3 : 2;
            pending = 0;
        }
    }
    return fields + pending;
}

}  // namespace qorvel::media
