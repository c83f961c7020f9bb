/*
 * Maps the writer's file-type and QuickTime brand codes to an OutputContainer, guesses a container
 * from a stream FOURCC, and answers what the container's players and FFmpeg muxer need. from() is
 * the only path here that builds a non-empty container, and guessFromFourcc() goes through it
 * after upper-casing the tag, so "avc1" and "AVC1" pick the same container. muxerName() and
 * majorBrand() must be asked with the same audio codec: the AMR case switches to the 3GP muxer and
 * relies on the brand to keep the file an MP4.
 */
#include "platform/media/write/OutputContainer.h"

#include "platform/media/interfaces/VideoFileInterfaces.h"

#include <cctype>

namespace qorvel::media {

// Each of the four bytes is upper-cased in place, lowest first; bytes that are not letters pass
// unchanged, so "avc1" gives "AVC1" with its digit kept.
uint32_t upperFourcc(uint32_t fcc)
{
    uint32_t out = 0;
    for (int i = 0; i < 4; ++i) out |= uint32_t(std::toupper(int((fcc >> (8 * i)) & 0xFF))) << (8 * i);
    return out;
}

std::optional<OutputContainer> OutputContainer::from(int32_t fileType, int32_t qtFileType)
{
    switch (fileType) {
        case VideoFileType::Avi:
        // AVI and Windows Media carry no brand, so the brand is stored as 0 whatever was passed,
        // and isPsp and needsBaselineH264 answer false for them.
        case VideoFileType::WindowsMedia: return OutputContainer(fileType, 0);
        case VideoFileType::QuickTime:
            switch (qtFileType) {
                // Brand 0 is stored as the Mp4 brand, so later questions see MP4 rather than 0.
                case 0: return OutputContainer(fileType, QTFileType::Default);
                case QTFileType::Mov:
                case QTFileType::ThreeGpp:
                case QTFileType::ThreeGpp2:
                case QTFileType::Mp4:
                case QTFileType::Psp:
                case QTFileType::Ipod: return OutputContainer(fileType, qtFileType);
                // An unknown brand rejects the whole container rather than falling back to MP4.
                default: return std::nullopt;
            }
        default: return std::nullopt;
    }
}

std::optional<OutputContainer> OutputContainer::guessFromFourcc(uint32_t fcc)
{
    // The job set-up names the QuickTime family's codecs by their sample-entry names and the
    // AVI and Windows Media ones by their AVI codec tags.
    switch (upperFourcc(fcc)) {
        case fourcc("AVC1"):
        // Both sample-entry names pick the default MP4 brand, never MOV or a device brand.
        case fourcc("MP4V"): return from(VideoFileType::QuickTime, QTFileType::Default);
        case fourcc("WMV1"):
        case fourcc("WMV2"):
        case fourcc("WMV3"): return from(VideoFileType::WindowsMedia, 0);
        case fourcc("H264"):
        case fourcc("X264"):
        case fourcc("XVID"):
        case fourcc("FMP4"):
        case fourcc("DIVX"):
        case fourcc("DX50"): return from(VideoFileType::Avi, 0);
        default: return std::nullopt;
    }
}

bool OutputContainer::isAvi() const { return fileType_ == VideoFileType::Avi; }
bool OutputContainer::isAsf() const { return fileType_ == VideoFileType::WindowsMedia; }
bool OutputContainer::isQuickTime() const { return fileType_ == VideoFileType::QuickTime; }

bool OutputContainer::needsBaselineH264() const
{
    return qtFileType_ == QTFileType::Ipod || qtFileType_ == QTFileType::ThreeGpp ||
           qtFileType_ == QTFileType::ThreeGpp2;
}

const char* OutputContainer::muxerName(AVCodecID audio) const
{
    // The family is checked before the brand; an empty container, brand 0, falls to the default
    // branch and gets the MP4 muxer.
    if (isAvi()) return "avi";
    if (isAsf()) return "asf";
    switch (qtFileType_) {
        case QTFileType::Mov: return "mov";
        case QTFileType::ThreeGpp: return "3gp";
        case QTFileType::ThreeGpp2: return "3g2";
        case QTFileType::Psp: return "psp";
        case QTFileType::Ipod: return "ipod";
        default:
            // FFmpeg's MP4 muxer has no sample entry for AMR; the 3GP muxer writes the same ISO
            // file structure with one, and the brand below keeps the file an MP4.
            return audio == AV_CODEC_ID_AMR_NB ? "3gp" : "mp4";
    }
}

const char* OutputContainer::majorBrand(AVCodecID audio) const
{
    // Only the Mp4 brand with AMR audio overrides the brand, since that pairing was given the 3GP
    // muxer above.
    if (qtFileType_ == QTFileType::Mp4 && audio == AV_CODEC_ID_AMR_NB) return "mp42";
    return nullptr;
}

}  // namespace qorvel::media
