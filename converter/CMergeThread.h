#pragma once

#include "converter/CThreadConvert.h"

#include <atomic>
#include <deque>
#include <mutex>
#include <string>
#include <vector>

namespace qorvel::converter {

class CTempPartFile;

// The last stage of the parallel pipeline: appends the finished parts, in the order the
// manager passes them, to the destination files, and encodes the source's audio beside them
// from a reader of its own. Before each part it decides whether the part still fits into the
// current file; a part never spans two files and every file starts with a part, so with a
// keyframe. Its progress is the saving progress.
class CMergeThread final : public CThreadConvert {
public:
    explicit CMergeThread(ProcessorMask mask = {});
    ~CMergeThread() override;

    // The base's checks; an accepted call also empties the queue.
    bool SetParams(const ConvertSettings& settings) override;

    // Where each part's video ends in the source (ms), in part order; before Start. While the
    // merger waits for a part that is sure to go into the current file, it encodes that part's
    // audio ahead, so little is left to do once the last part arrives. After a stop the file's
    // audio may therefore run on past its video, by at most the part that never came.
    void SetPartEnds(std::vector<double> ends) { PartEnds = std::move(ends); }
    // Part `part` goes on to where the source's reading ends, its end only an estimate, and is
    // the last: before Start, or before the part is queued. Only ever moves to an earlier part.
    void EndWithOpenPart(int part);

    // Queues a finished part file; the merger deletes it once appended.
    void AddPart(const std::string& path);
    int QueuedParts() const;
    // Ends the run early but leaves a playable file: the merger stops at once when its file has
    // a picture, else it first appends the next queued part or, with none, `lastPart` (the
    // part the stopped encoders got furthest with in order; empty for none). Once it has ended
    // by itself, Stop only joins.
    void WindUp(const std::string& lastPart);
    // Nothing queued and no part being appended.
    bool IsIdle() const;

    int32_t GetSavingProgress() const override { return GetProgress(); }
    int32_t GetDestinationFileIndex() const override { return DestinationIndex.load(std::memory_order_relaxed); }

protected:
    int Run() override;
    int32_t FailureError() const override;

private:
    void Merge();
    // Waits for part `number` and opens it; false when stopped, when the part cannot be opened
    // (Error 20) or when audio encoded meanwhile failed.
    bool TakePart(CTempPartFile& part, int number);
    void PartDone();
    // The range's last frame shows until the range's end, which whole output frames may not
    // reach (seconds at a very low frame rate): the writer keeps the sound up to there.
    void LastToRangeEnd(IUnknown* frame) const;
    // Starts the audio of a new destination file at `sourceTime`; false (Error 50) when the
    // reader cannot go there.
    bool StartFileAudio(double sourceTime);
    // Encodes source audio into the current file until it reaches `upTo` (ms of the file).
    bool CatchUpAudio(double upTo);
    bool Fail(int32_t error);

    // The parts to append, the open one included.
    size_t PartCount() const;
    // Whether part `number` is the open last one.
    bool IsOpenPart(size_t number) const;

    std::vector<double> PartEnds;
    std::atomic<int> OpenPart{-1};
    mutable std::mutex Lock;
    std::deque<std::string> Queue;
    bool Merging = false;
    std::atomic<bool> WindingUp{false};
    std::string LastPart;  // under Lock
    std::atomic<int32_t> DestinationIndex{0};

    // Merge's working state.
    com::ComPtr<IVideoFile3> Reader;
    com::ComPtr<IVideoFile3> Writer;
    bool AudioEnded = true;
    bool HasAudio = false;
    double FileStart = 0.0;  // source time at which the current file begins
    double Video = 0.0;      // ms of video in the current file, as the writer counts it
    double Audio = 0.0;      // ms of audio in the current file
};

}  // namespace qorvel::converter
