#pragma once

#include "converter/CBaseThread.h"
#include "converter/ConvertSettings.h"
#include "converter/CropRectangle.h"
#include "converter/TempRunFolder.h"
#include "converter/WorkerPlan.h"
#include "platform/com/ComPtr.h"
#include "platform/media/read/ReaderOpenOptions.h"

#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

struct IVideoFile3;

namespace qorvel::converter {

class CEncoderThread;
class CMergeThread;
class SlicePlan;

// The parallel conversion: cuts the range into slices of about a minute (SlicePlan), has up
// to four encoder threads (as many as WorkerPlan allows) encode them into part files in the temporary folder, and
// passes the finished parts strictly in slice order to one merge thread, which appends them to the destination files
// with the source's audio. The parts live in a private folder of this run inside the temporary folder. Every way out
// stops the workers and removes that folder; the merger completes the destination file it was writing.
class CManagerThread final : public CBaseThread {
public:
    explicit CManagerThread(ProcessorMask mask = {});
    ~CManagerThread() override;

    // Keeps a copy of `settings` with format objects of its own; false without both formats.
    // An end time below the begin is refused later, by the merger (error 42).
    bool SetParams(const ConvertSettings& settings);
    // The crop rectangle as the converter holds it; each encoder gets it normalised.
    void SetCrop(const CropRectangle& rect, bool enable);

    // The merger's progress and the index of the destination file it writes.
    int32_t GetSavingProgress() const override;
    int32_t GetDestinationFileIndex() const override;

    // The video duration of the source in ms, of the chosen title for a DVD; -1 with Error set
    // (1 to 4) when the source cannot be read or the range starts beyond it. The reader it
    // opens is kept for the first encoder.
    double ProbeDuration();

protected:
    int Run() override;
    int32_t FailureError() const override;

private:
    void Convert();
    // Gives the output format a usable frame rate (25 for none), so that the slices, every
    // encoder and the merger's writer count frames alike; that rate.
    double PrepareVideoFormat();
    // The plan of encoder threads for `slices` slices of a source of `width` x `height` (0 x 0:
    // not known yet) into the output format.
    WorkerPlan PlanWorkers(int slices, int width, int height) const;
    // A reader of the source opened by this thread; none when that fails (the encoder given
    // none opens its own and reports why it cannot).
    com::ComPtr<IVideoFile3> OpenReader() const;
    // How much later than their times the range's pictures after its first go (RangeOpening),
    // read at the range's start by the probe's reader, for output frames of `frameMs`.
    double OpeningLag(double frameMs) const;
    // `rangeEnd`: source ms where the range ends, infinity where reading the source ends;
    // `openingLag`: as OpeningLag found it, not a number where the first slice finds it.
    bool CreateWorkers(const SlicePlan& plan, double rangeEnd, double openingLag, const WorkerPlan& workers,
                       com::ComPtr<IVideoFile3> spare);
    // Hands out slices, passes finished parts on and tracks progress until every part is
    // merged; false when stopped or failed.
    bool RunSlices(const SlicePlan& plan);
    void StopWorkers();
    void DeleteTempParts();

    ConvertSettings Settings;
    CropRectangle CropRect;
    bool CropEnable = false;

    std::vector<std::unique_ptr<CEncoderThread>> Encoders;
    std::unique_ptr<CMergeThread> Merger;
    // The reader ProbeDuration opened, handed to the first encoder so it need not open its own.
    com::ComPtr<IVideoFile3> ProbeReader;
    // What every reader of the run is told when it opens; the video's end once probed.
    media::ReaderOpenOptions ReaderOptions;
    // Guards Merger against the owner's polls while StopWorkers takes it down.
    mutable std::mutex Lock;
    std::atomic<int32_t> FinalSave{0};
    std::atomic<int32_t> FinalFileIndex{0};
    // The part files this run handed out, by part number, all inside RunFolder.
    std::vector<std::string> Parts;
    // The first part not yet passed to the merger, or -1; whether the merger was started.
    int HeadPart = -1;
    bool MergerStarted = false;
    TempRunFolder RunFolder;
};

}  // namespace qorvel::converter
