#pragma once

namespace qorvel::media {

// Shares the processors among the video decoders open in this process. A conversion runs
// several readers side by side; each decoding with a thread per processor multiplies the
// threads, and the frames each thread holds, by the number of readers. A decoder takes its
// share when it opens: the processors the process may use divided by the video decoders then
// open, itself included, and at least one.
class DecoderThreadShare {
public:
    DecoderThreadShare();
    ~DecoderThreadShare();
    DecoderThreadShare(const DecoderThreadShare&) = delete;
    DecoderThreadShare& operator=(const DecoderThreadShare&) = delete;

    int threads() const { return threads_; }
    // Video decoders open now.
    static int open();

private:
    int threads_ = 1;
};

}  // namespace qorvel::media
