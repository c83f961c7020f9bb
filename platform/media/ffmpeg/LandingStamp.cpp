#include "platform/media/ffmpeg/LandingStamp.h"

namespace qorvel::media {

namespace {

// Whether the packet begins with a picture's end: the parser starts every picture with the
// start code of its sequence header, group or picture header; a slice's or none is another's.
bool startsMidPicture(const AVPacket* packet)
{
    const uint8_t* data = packet->data;
    if (!data || packet->size < 4 || data[0] != 0 || data[1] != 0 || data[2] != 1) return true;
    return data[3] >= 0x01 && data[3] <= 0xAF;
}

void unstamp(AVPacket* packet) { packet->pts = packet->dts = AV_NOPTS_VALUE; }

// FFmpeg counts on the decoding times of untimed pictures, and shows a picture not reordered at
// its decoding time: one shown at another time than it is decoded at has both from the file.
bool stampedApart(const AVPacket* packet)
{
    return packet->pts != AV_NOPTS_VALUE && packet->dts != AV_NOPTS_VALUE && packet->pts != packet->dts;
}

}  // namespace

void LandingStamp::mend(AVPacket* packet)
{
    switch (state_) {
        case State::Idle: return;
        case State::Landing:
            if (!startsMidPicture(packet) || packet->pts == AV_NOPTS_VALUE) {
                state_ = State::Idle;
                return;
            }
            pts_ = packet->pts;
            dts_ = packet->dts;
            unstamp(packet);
            state_ = State::Owner;
            return;
        case State::Owner:
            packet->pts = pts_;
            packet->dts = dts_;
            state_ = State::Counted;
            return;
        case State::Counted:
            // The next key picture is where writers that stamp only some pictures put a stamp.
            if (stampedApart(packet) || (packet->flags & AV_PKT_FLAG_KEY)) {
                state_ = State::Idle;
                return;
            }
            unstamp(packet);
            return;
    }
}

}  // namespace qorvel::media
