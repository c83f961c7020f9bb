#pragma once

extern "C" {
#include <libavutil/rational.h>
}

#include <cstdint>

namespace qorvel::media {

// Presentation and decode times, in frames of the output rate, for compressed frames that
// arrive in decode order carrying presentation times in milliseconds (the encoder's, shifted by
// its slice start). Times count from the first frame; decode times run one frame apart,
// `reorderDelay` frames behind, so reordered frames always decode before they show.
class CompressedFrameClock {
public:
    CompressedFrameClock(AVRational frameRate, int reorderDelay);

    struct Stamps {
        int64_t pts = 0;
        int64_t dts = 0;
    };
    Stamps next(double timeStamp);

    // The end of the latest frame shown, in ms from the first.
    double writtenMs() const { return double(end_) * frameMs_; }

private:
    double frameMs_;
    double origin_ = 0.0;
    bool started_ = false;
    int64_t nextDts_;
    int64_t shift_ = 0;
    int64_t end_ = 0;
};

}  // namespace qorvel::media
