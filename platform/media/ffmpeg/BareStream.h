#pragma once

#include "platform/media/ffmpeg/MediaHandles.h"

namespace qorvel::media {

// Whether the source is a bare video stream, kept without a container (raw H.264 or HEVC, an
// MPEG-1 or MPEG-2 elementary stream): it has no sound and no times of its own.
// What its packets are stamped with, where they are stamped at all, FFmpeg's parser guesses from
// the stream's headers, and from a default rate before the first of them: a stream kept from
// its middle opens on pictures that cannot be decoded, each counted as some 20 to 80 ms.
bool bareVideoSource(const AVFormatContext* context);

// Which packets of a bare stream give a picture, read in order from its first packet as its
// decoder takes them: none before its first key frame, as the reader feeds none of those to
// the decoder; after that one, none of the leading pictures that refer to pictures before it,
// which FFmpeg's decoders drop: an HEVC CRA picture's RASL pictures up to the next key frame,
// an MPEG I picture's B pictures before the next reference in a group not closed.
class BarePictures {
public:
    explicit BarePictures(AVCodecID codec) : codec_(codec) {}

    bool decodes(const AVPacket* packet);
    bool keyMet() const { return keyMet_; }
    // Whether a picture that no leading picture of the first key frame can follow has been met:
    // from there on, every picture decodes.
    bool pastLeading() const { return pastLeading_; }

private:
    AVCodecID codec_;
    bool keyMet_ = false;
    bool skipLeading_ = false;  // the leading pictures met now refer to what is not there
    bool pastLeading_ = false;
};

}  // namespace qorvel::media
