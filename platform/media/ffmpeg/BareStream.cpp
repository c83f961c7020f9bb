#include "platform/media/ffmpeg/BareStream.h"

#include <array>
#include <string_view>

namespace qorvel::media {

namespace {

// HEVC's picture kinds (NAL unit types) that tell leading pictures and key frames.
constexpr int kRadlN = 6;  // the first kind of a leading picture
constexpr int kRaslN = 8;
constexpr int kRaslR = 9;
constexpr int kIrapFirst = 16;
constexpr int kIrapLast = 23;
constexpr int kIdrWithRadl = 19;
constexpr int kIdrAlone = 20;
constexpr int kFirstNonPicture = 32;
// MPEG-1/2 start codes and picture coding types.
constexpr uint8_t kPictureStart = 0x00;
constexpr uint8_t kGroupStart = 0xB8;
constexpr uint8_t kClosedGroup = 0x40;  // in the group header's fourth byte
constexpr int kPictureB = 3;

// The start codes of a packet (00 00 01 xx), each with the bytes that follow it.
template <typename Fn>
void forEachStartCode(const AVPacket* packet, Fn&& fn)
{
    const uint8_t* data = packet->data;
    for (int i = 0; i + 3 < packet->size; ++i)
        if (data[i] == 0 && data[i + 1] == 0 && data[i + 2] == 1 && !fn(data + i + 3, packet->size - i - 3)) return;
}

// The kind of the first slice of an HEVC access unit; -1 where it holds none.
int hevcPictureKind(const AVPacket* packet)
{
    int kind = -1;
    forEachStartCode(packet, [&](const uint8_t* unit, int) {
        const int type = (unit[0] >> 1) & 0x3F;
        if (type < kFirstNonPicture) kind = type;
        return kind < 0;
    });
    return kind;
}

}  // namespace

bool bareVideoSource(const AVFormatContext* context)
{
    // Of FFmpeg's demuxers of video kept without a container, those whose decoders give nothing
    // before the stream's first key frame and whose parsers flag that key frame.
    static constexpr std::array<std::string_view, 3> kBare = {"h264", "hevc", "mpegvideo"};
    if (!context || !context->iformat || context->nb_streams != 1) return false;
    const std::string_view name = context->iformat->name;
    for (std::string_view bare : kBare)
        if (name == bare) return true;
    return false;
}

bool BarePictures::decodes(const AVPacket* packet)
{
    const bool key = packet->flags & AV_PKT_FLAG_KEY;
    const bool first = key && !keyMet_;
    keyMet_ = keyMet_ || key;
    if (!keyMet_) return false;
    if (codec_ == AV_CODEC_ID_HEVC) {
        const int kind = hevcPictureKind(packet);
        if (kind >= kIrapFirst && kind <= kIrapLast) {
            // Decoding that starts at a CRA or BLA picture drops the RASL pictures that follow.
            skipLeading_ = first && kind != kIdrWithRadl && kind != kIdrAlone;
            pastLeading_ = pastLeading_ || !first;
            return true;
        }
        // Leading pictures come before the trailing ones in decoding order.
        pastLeading_ = pastLeading_ || (kind >= 0 && kind < kRadlN);
        return !(skipLeading_ && (kind == kRaslN || kind == kRaslR));
    }
    if (codec_ == AV_CODEC_ID_MPEG1VIDEO || codec_ == AV_CODEC_ID_MPEG2VIDEO) {
        // Until the decoder holds two references, a B picture of an open group is dropped.
        int type = 0;
        if (first) skipLeading_ = true;
        forEachStartCode(packet, [&](const uint8_t* code, int left) {
            if (code[0] == kGroupStart && left >= 5 && first) skipLeading_ = !(code[4] & kClosedGroup);
            if (code[0] == kPictureStart && left >= 3) type = (code[2] >> 3) & 7;
            return type == 0;
        });
        if (type == kPictureB) return !skipLeading_;
        if (type != 0 && !first) skipLeading_ = false;
        pastLeading_ = pastLeading_ || (type != 0 && !first);
        return true;
    }
    pastLeading_ = true;
    return true;
}

}  // namespace qorvel::media
