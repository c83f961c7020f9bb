#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <vector>

// What a scan of a DVD-Video folder learns from its IFO files: plain values that never
// change once made, so a title can be handed to a reader or shown without touching the disc.
namespace qorvel::media {

// DVD time stamps count at 90 kHz, the MPEG system clock.
constexpr int64_t kDvdClock = 90000;

inline double dvdTicksToMs(int64_t ticks) { return double(ticks) * 1000.0 / double(kDvdClock); }
inline int64_t msToDvdTicks(double ms) { return int64_t(ms * double(kDvdClock) / 1000.0 + 0.5); }

// One cell of a title's program chain, in sectors of the title set's title VOBs.
struct DvdCell {
    uint32_t firstSector = 0;
    uint32_t lastSector = 0;
    uint32_t lastVobuSector = 0;       // the NAV pack of the cell's last VOBU
    int64_t start = 0;                 // offset of the cell in the title, 90 kHz, by its pictures' clock
    int64_t duration = 0;              // 90 kHz; the IFO's until the scan reads the cell's clock
    std::vector<uint32_t> vobuStarts;  // first sector of each VOBU in the cell, ascending
};

struct DvdChapter {
    int firstCell = 0;  // index into DvdTitle::cells
    int64_t start = 0;  // 90 kHz
};

enum class DvdAudioCoding { Ac3, Mpeg1, Mpeg2, Lpcm, Dts, Other };

struct DvdAudioStream {
    int streamId = 0;  // the demuxer's id: 0x80+n AC-3, 0x88+n DTS, 0xA0+n LPCM, 0x1C0+n MPEG
    DvdAudioCoding coding = DvdAudioCoding::Other;
    int channels = 0;
    int sampleRate = 0;
    uint16_t languageCode = 0;  // two ASCII letters, the first in the high byte; 0 when unknown
};

struct DvdSubpictureStream {
    int streamId = 0;  // 0x20+n
    uint16_t languageCode = 0;
};

struct DvdTitle {
    int number = 0;        // 1-based, as the disc's title table counts
    int titleSet = 0;      // VTS number whose VOBs hold the cells
    int64_t duration = 0;  // 90 kHz
    double frameRate = 25.0;
    bool wide = false;  // 16:9 display
    std::vector<DvdCell> cells;
    std::vector<DvdChapter> chapters;
    std::vector<DvdAudioStream> audio;             // in IFO order
    std::vector<DvdSubpictureStream> subpictures;  // in IFO order
    std::array<uint32_t, 16> palette{};            // 0x00YYCrCb, from the program chain
    bool complete = true;                          // every cell lies inside the VOB data present
};

struct DvdDisc {
    std::filesystem::path videoTs;  // the VIDEO_TS folder as it is spelt on disk
    uint8_t regionMask = 0;         // a set bit r-1: not for region r
    std::vector<DvdTitle> titles;   // titles[k] is title k + 1

    // The title a viewer would start with: the longest complete one; 0 when none.
    int mainTitle() const
    {
        int best = 0;
        int64_t bestLength = -1;
        for (const DvdTitle& t : titles)
            if (t.complete && t.duration > bestLength) {
                best = t.number;
                bestLength = t.duration;
            }
        return best;
    }
};

}  // namespace qorvel::media
