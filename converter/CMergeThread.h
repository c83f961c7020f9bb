#pragma once

#include "converter/CThreadConvert.h"

#include <atomic>
#include <deque>
#include <mutex>
#include <string>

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

    // Queues a finished part file; the merger deletes it once appended.
    void AddPart(const std::string& path);
    int QueuedParts() const;
    // Nothing queued and no part being appended.
    bool IsIdle() const;

    int32_t GetSavingProgress() const override { return GetProgress(); }
    int32_t GetDestinationFileIndex() const override { return DestinationIndex.load(std::memory_order_relaxed); }

protected:
    int Run() override;

private:
    void Merge();
    // Waits for a part and opens it; false when stopped, or when the part cannot be opened
    // (Error 20).
    bool TakePart(CTempPartFile& part);
    void PartDone();
    // Encodes source audio into the current file until it reaches the file's video.
    bool CatchUpAudio(double upTo);
    bool Fail(int32_t error);

    mutable std::mutex Lock;
    std::deque<std::string> Queue;
    bool Merging = false;
    std::atomic<int32_t> DestinationIndex{0};

    // Merge's working state.
    com::ComPtr<IVideoFile3> Reader;
    com::ComPtr<IVideoFile3> Writer;
    bool AudioEnded = true;
    bool HasAudio = false;
    double Video = 0.0;  // ms of video in the current file, as the writer counts it
    double Audio = 0.0;  // ms of audio in the current file
};

}  // namespace qorvel::converter
