#pragma once

// Fake media components for the converter's tests: a video file component that reads a
// scripted source and records what a writer is given, and a video encoder that completes
// formats. FakeMedia puts them in the class table for its lifetime.

#include "platform/com/ClassTable.h"
#include "platform/com/ComPtr.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace convertertest {

// The source every fake reader opens, and what writers do.
struct FakeSource {
    int frameCount = 50;
    double frameDuration = 40.0;
    int width = 64;
    int height = 48;
    // The reported video duration; frameCount x frameDuration when unset.
    std::optional<double> duration;
    int audioTracks = 1;
    bool audioFormatKnown = true;  // get_audioFormat answers a format
    int videoFileType = 2;         // 11 makes a DVD
    HRESULT openResult = S_OK;
    // ReadAudio answers this after `audioReadsBeforeFailure` good reads.
    HRESULT audioFailure = S_OK;
    int audioReadsBeforeFailure = 0;
    // ReadVideo answers this after `videoReadsBeforeFailure` good reads.
    HRESULT videoFailure = S_OK;
    int videoReadsBeforeFailure = 0;
    HRESULT seekResult = S_OK;
    // Reading on from source frame `joinAtFrame` - 1 to it meets a join of recordings that the
    // reported duration leaves out: the reader then says its length is an estimate
    // ("LengthEstimated"); -1 never.
    int joinAtFrame = -1;
    // The opening could only estimate the reported duration (recordings joined end to end): the
    // reader says so from the start and cannot seek, so the source is read front to back.
    bool lengthEstimated = false;
    // Reading source frame `holdVideoAt` or a later one waits until FakeMedia::release() or
    // until the worker that reads is asked to stop, so a conversion lasts as long as a test
    // needs; -1 never.
    int holdVideoAt = -1;
    // OpenFile of a reader waits until its event sink cancels (E_ABORT) or FakeMedia::release();
    // it asks the sink every millisecond, as the real reader asks while it reads.
    bool holdOpen = false;
    // The fake encoder answers E_FAIL to EncodeFrame once this many frames were encoded,
    // counted over every encoder; -1 never.
    int framesBeforeEncodeFailure = -1;
    // Creating the n-th video file object (1 is the reader) fails.
    int failCreation = 0;
    std::set<std::string> failCreate;   // CreateFile answers E_ACCESSDENIED for these paths
    int videoWritesBeforeFailure = -1;  // then WriteVideo answers the disk-full code
    HRESULT closeResult = S_OK;
};

// What one writer was given.
struct WriterLog {
    std::string path;
    int32_t fileType = 0;
    int32_t qtFileType = 0;
    bool compressed = false;
    com::ComPtr<IUnknown> videoFormat;
    com::ComPtr<IUnknown> audioFormat;
    int32_t videoTracks = 0;
    int32_t audioTracks = 0;
    int32_t cropScale = -1;
    std::vector<double> videoTimes;
    std::vector<std::pair<int32_t, int32_t>> frameSizes;
    std::vector<double> audioTimes;
    double audioLength = 0.0;
    bool closed = false;
};

struct ReaderLog {
    std::string path;
    int32_t videoTrack = -99;
    int32_t audioTrack = -99;
    std::vector<double> seeks;
    bool transformEnabled = false;
    com::ComPtr<IUnknown> audioReadingFormat;
    int32_t subpicture = -99;
};

class FakeMedia {
public:
    explicit FakeMedia(FakeSource source = {});
    ~FakeMedia();

    FakeSource& source() { return state_->source; }
    // Copies, taken under the lock.
    std::vector<WriterLog> writers() const;
    std::vector<ReaderLog> readers() const;
    int openFiles() const;  // video file objects alive

    // Lets every held open and read go on, and later ones pass.
    void release();
    // Opens and reads now held.
    int held() const;
    // Holds that nothing ended within minutes: a release or stop that never came.
    int holdsGivenUp() const;

    struct State {
        mutable std::mutex mutex;
        FakeSource source;
        // Deques: the fakes' inner objects keep pointers into them.
        std::deque<WriterLog> writers;
        std::deque<ReaderLog> readers;
        int created = 0;
        int encoded = 0;  // frames the fake encoders took
        std::condition_variable changed;
        bool released = false;
        int held = 0;
        int givenUp = 0;
        std::atomic<int> alive{0};
    };

private:
    std::shared_ptr<State> state_;
    std::unique_ptr<com::ScopedClassOverride> videoFile_;
    std::unique_ptr<com::ScopedClassOverride> encoder_;
    std::unique_ptr<com::ScopedClassOverride> compressedFrame_;
};

// A format object of ours with the given bit rate, for settings.
com::ComPtr<IUnknown> makeVideoFormat(int32_t bitrate = 1000000, int32_t width = 320, int32_t height = 240);
com::ComPtr<IUnknown> makeAudioFormat(int32_t bitrate = 128000);

// The marker a fake encoder leaves on the formats it completes (their width).
constexpr int32_t kCompletedWidth = 4242;

}  // namespace convertertest
