#pragma once

#include "platform/com/Unknown.h"

extern "C" {
#include <libavcodec/codec_id.h>
}

#include <optional>

namespace qorvel::media {

// IQTFile::FileType: the brand of a QuickTime-family output.
namespace QTFileType {
constexpr int32_t Mov = 11;
constexpr int32_t ThreeGpp = 21;
constexpr int32_t ThreeGpp2 = 24;
constexpr int32_t Mp4 = 32;
constexpr int32_t Psp = 41;
constexpr int32_t Ipod = 51;
constexpr int32_t Default = Mp4;
}  // namespace QTFileType

// The container a writer makes (VideoFileType and, for the QuickTime family, the brand), with
// what the devices that play it require of its streams.
class OutputContainer {
public:
    // No container: every question answers false.
    OutputContainer() = default;
    // Null for a type the writer cannot make. A QuickTime type without a brand is MP4.
    static std::optional<OutputContainer> from(int32_t fileType, int32_t qtFileType);
    // The container a stream of this FOURCC is meant for, when the format does not say.
    static std::optional<OutputContainer> guessFromFourcc(uint32_t fcc);

    int32_t fileType() const { return fileType_; }
    int32_t qtFileType() const { return qtFileType_; }

    bool isAvi() const;
    bool isAsf() const;
    bool isQuickTime() const;
    bool isPsp() const { return qtFileType_ == QTFileType::Psp; }
    // iPod M4V, 3GP and 3G2 players decode H.264 baseline only.
    bool needsBaselineH264() const;

    // The muxer for this container with that audio codec (AV_CODEC_ID_NONE without audio),
    // and the major brand to write, or null for the muxer's own.
    const char* muxerName(AVCodecID audio) const;
    const char* majorBrand(AVCodecID audio) const;

private:
    OutputContainer(int32_t fileType, int32_t qtFileType) : fileType_(fileType), qtFileType_(qtFileType) {}

    int32_t fileType_ = 0;
    int32_t qtFileType_ = 0;
};

// FOURCC of four characters, the first in the lowest byte.
constexpr uint32_t fourcc(const char (&text)[5])
{
    return uint32_t(uint8_t(text[0])) | uint32_t(uint8_t(text[1])) << 8 | uint32_t(uint8_t(text[2])) << 16 |
           uint32_t(uint8_t(text[3])) << 24;
}

// The FOURCC with its letters in upper case ("avc1" -> "AVC1").
uint32_t upperFourcc(uint32_t fcc);

}  // namespace qorvel::media
