/*
 * Builds small ASF and MPEG program-stream files in a temporary directory and checks two detectors
 * against them. asfHasIndex must report an index only when an index object with at least one entry
 * or block follows objects whose stated sizes fit the file. isScrambledDvdStream must flag only
 * scrambled MPEG-2 video in 2048-byte packs. Each case overwrites the same file name before the
 * detector reads it, so no case sees another's bytes.
 */
#include "platform/media/read/SourceFileChecks.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

using namespace qorvel::media;

namespace {

const std::string kHeaderId("\x30\x26\xB2\x75\x8E\x66\xCF\x11\xA6\xD9\x00\xAA\x00\x62\xCE\x6C", 16);
const std::string kDataId("\x36\x26\xB2\x75\x8E\x66\xCF\x11\xA6\xD9\x00\xAA\x00\x62\xCE\x6C", 16);
const std::string kSimpleIndexId("\x90\x08\x00\x33\xB1\xE5\xCF\x11\x89\xF4\x00\xA0\xC9\x03\x49\xCB", 16);
const std::string kIndexId("\xD3\x29\xE2\xD6\xDA\x35\xD1\x11\x90\x34\x00\xA0\xC9\x03\x49\xBE", 16);

// Little-endian bytes of v, lowest first: le(0x1234, 2) gives 0x34 then 0x12.
std::string le(uint64_t v, int bytes)
{
    std::string s;
    for (int i = 0; i < bytes; ++i) s += char((v >> (8 * i)) & 0xFF);
    return s;
}

// An object is its 16-byte id, an 8-byte size counting id, size field and body (24 + body), then
// the body; sizeDelta skews the stated size so a case can claim more than the file holds.
std::string object(const std::string& id, const std::string& body, int64_t sizeDelta = 0)
{
    return id + le(uint64_t(int64_t(24 + body.size()) + sizeDelta), 8) + body;
}

// File id, time interval, maximum packet count, entry count, then the entries.
std::string simpleIndex(uint32_t entries)
{
    // Each entry is 6 zero bytes, so simpleIndex(3) is 24 + 16 + 8 + 4 + 4 + 18 = 74 bytes, and
    // simpleIndex(0) keeps the object with no entries.
    return object(kSimpleIndexId,
                  std::string(16, 'f') + le(10000000, 8) + le(1, 4) + le(entries, 4) + std::string(6 * entries, '\0'));
}

std::string indexObject(uint16_t specifiers, uint32_t blocks)
{
    // The block count follows a 4-byte field and the specifier count; passing 0 blocks gives the
    // case expected to read as unindexed.
    return object(kIndexId, le(1000, 4) + le(specifiers, 2) + le(blocks, 4) + std::string(16, '\0'));
}

TEST(SourceFileChecks, AsfIsIndexedOnlyByAnIndexObjectWithEntries)
{
    // A header object with a 30-byte body, then a data object of 500 bytes: the prefix each
    // indexed case builds on.
    const std::string head = object(kHeaderId, std::string(30, 'h')) + object(kDataId, std::string(500, 'd'));
    // "index cut off" keeps 40 of the simple index's 74 bytes, so its stated size runs past the
    // file's end.
    struct Case {
        const char* what;
        std::string bytes;
        bool indexed;
    } cases[] = {
        {"simple index", head + simpleIndex(3), true},
        {"index object", head + indexObject(1, 1), true},
        {"both, empty simple index first", head + simpleIndex(0) + indexObject(1, 2), true},
        {"empty simple index", head + simpleIndex(0), false},
        {"index object without blocks", head + indexObject(1, 0), false},
        {"no index", head, false},
        {"index cut off", (head + simpleIndex(3)).substr(0, head.size() + 40), false},
        {"data object claims more than the file", object(kHeaderId, "") + object(kDataId, "d", 1000) + simpleIndex(3),
         false},
        {"object of size zero", object(kHeaderId, "") + kDataId + le(0, 8) + simpleIndex(3), false},
        {"not ASF", std::string(100, 'x') + simpleIndex(3), false},
        {"empty", "", false},
    };
    testsupport::TempDir dir;
    for (const Case& c : cases) {
        auto path = dir / "f.wmv";
        testsupport::writeFile(path, c.bytes);
        EXPECT_EQ(asfHasIndex(path.string()), c.indexed) << c.what;
    }
    EXPECT_FALSE(asfHasIndex((dir / "missing.wmv").string()));
}

// One 2048-byte MPEG-2 pack holding a video PES packet, scrambled or not.
std::string mpeg2Pack(bool scrambled, uint8_t streamId = 0xE0)
{
    // The pack header fills the first 14 bytes, so the PES header starts at offset 14 and the rest
    // of the sector stays zero.
    std::string s(2048, '\0');
    const uint8_t header[] = {0x00, 0x00, 0x01, 0xBA, 0x44, 0, 0x04, 0, 0x04, 0x01, 0x01, 0x89, 0xC3, 0xF8};
    s.replace(0, sizeof header, reinterpret_cast<const char*>(header), sizeof header);
    // Only the flag byte differs, 0x90 scrambled or 0x80 not; a streamId of 0xBF puts the flag on
    // a stream the test expects to be ignored.
    const uint8_t pes[] = {0x00, 0x00, 0x01, streamId, 0x07, 0xEC, uint8_t(scrambled ? 0x90 : 0x80), 0x00, 0x00};
    s.replace(14, sizeof pes, reinterpret_cast<const char*>(pes), sizeof pes);
    return s;
}

// An MPEG-1 pack: its PES header starts with stuffing bytes where MPEG-2 keeps the flags.
std::string mpeg1Pack()
{
    // Filled with 0xFF so everything after the 12-byte pack header and the PES start reads as
    // stuffing.
    std::string s(2048, '\xFF');
    const uint8_t header[] = {0x00, 0x00, 0x01, 0xBA, 0x21, 0, 0x01, 0, 0x01, 0x80, 0x00, 0x01};
    s.replace(0, sizeof header, reinterpret_cast<const char*>(header), sizeof header);
    const uint8_t pes[] = {0x00, 0x00, 0x01, 0xE0, 0x07, 0xEC, 0xFF, 0xFF};
    s.replace(12, sizeof pes, reinterpret_cast<const char*>(pes), sizeof pes);
    return s;
}

TEST(SourceFileChecks, ScrambledMpeg2PacksMarkAProtectedDiscCopy)
{
    struct Case {
        const char* what;
        std::string bytes;
        bool scrambled;
    } cases[] = {
        {"clean packs", mpeg2Pack(false) + mpeg2Pack(false), false},
        {"scrambled video after a clean pack", mpeg2Pack(false) + mpeg2Pack(true), true},
        {"scrambling flag on a NAV stream", mpeg2Pack(true, 0xBF) + mpeg2Pack(false), false},
        {"MPEG-1 stream with stuffing", mpeg1Pack() + mpeg1Pack(), false},
        {"not cut into packs", std::string(4096, 'x') + mpeg2Pack(true), false},
        {"shorter than a sector", mpeg2Pack(true).substr(0, 100), false},
    };
    testsupport::TempDir dir;
    for (const Case& c : cases) {
        auto path = dir / "f.vob";
        testsupport::writeFile(path, c.bytes);
        EXPECT_EQ(isScrambledDvdStream(path.string()), c.scrambled) << c.what;
    }
}

}  // namespace
