#pragma once

namespace qorvel::media {

// Shares the processors among the video decoders open in this process. A conversion runs
// several readers side by side; each decoding with a thread per processor multiplies the
// threads, and the frames each thread holds, by the number of readers. A decoder takes its
// share when it opens: the processors the process may use divided by the video decoders then
// open, itself included, and at least one; never more than the limit of the thread opening it.
class DecoderThreadShare {
public:
    DecoderThreadShare();
    ~DecoderThreadShare();
    DecoderThreadShare(const DecoderThreadShare&) = delete;
    DecoderThreadShare& operator=(const DecoderThreadShare&) = delete;

    int threads() const { return threads_; }
    // Video decoders open now.
    static int open();

    // While it lives, video decoders opened on this thread take at most `threads` threads (0:
    // no limit). The first of several readers to open would otherwise take the most, whatever
    // the conversion planned for each.
    class Limit {
    public:
        explicit Limit(int threads);
        ~Limit();
        Limit(const Limit&) = delete;
        Limit& operator=(const Limit&) = delete;

    private:
        int previous_;
    };

private:
    int threads_ = 1;
};

}  // namespace qorvel::media
