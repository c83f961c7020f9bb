#pragma once

#include "converter/CBaseThread.h"
#include "converter/ConvertSettings.h"
#include "converter/CropRectangle.h"
#include "platform/media/read/ReaderOpenOptions.h"

#include <atomic>
#include <string>
#include <vector>

struct IVideoFile3;

namespace qorvel::converter {

// A worker that reads the source and writes destination files: the base of the single-thread
// conversion and of the parallel pipeline's merger. It owns a copy of the settings, the list of
// destinations and the size estimate used to split output over several files.
class CThreadConvert : public CBaseThread {
public:
    explicit CThreadConvert(ProcessorMask mask = {});
    ~CThreadConvert() override;

    // Takes a copy of `settings` with format objects of its own. Refuses (false) without a
    // video or an audio format, or when the end time is set (0 or more) and below the begin.
    virtual bool SetParams(const ConvertSettings& settings);

    // "a|b" -> {"a", "b"}; "a||b" -> {"a", "", "b"}; "a|" -> {"a"}.
    static std::vector<std::string> SplitDestinations(const std::string& joined);
    // (24576 + audio bitrate + video bitrate) x 1.01 of the settings' formats, in bit/s: the
    // constant rate split output is estimated with, container overhead included.
    static int32_t SplitBitrateOf(const ConvertSettings& settings, int32_t* audioBitrate = nullptr,
                                  int32_t* videoBitrate = nullptr);

    // What the readers of a conversion are told of its output: the settings' source, video size
    // and, when cropping, the part of the picture shown.
    static media::ReaderOpenOptions ReaderOptionsFor(const ConvertSettings& settings, const CropRectangle& crop,
                                                     bool cropEnable);
    // The options OpenSource opens the source with (the defaults: none); before Start.
    void SetReaderOptions(const media::ReaderOpenOptions& options) { ReaderOptions = options; }

    // The run failed outside this worker: the file it is writing is removed when it closes, as
    // after a failure of its own. Before Stop.
    void DiscardDestination() { Discarding.store(true, std::memory_order_release); }

    const ConvertSettings& GetSettings() const { return Settings; }
    const std::vector<std::string>& GetDestinations() const { return Destinations; }
    int32_t GetSplitBitrate() const { return SplitBitrate; }

protected:
    // SplitBitrate, AudioBitrate and VideoBitrate from the formats held.
    void PrepareSplitEstimate();
    // False (Error 12) when a destination is the source's own file: checked before anything
    // is opened for writing, since creating the destination would cut the source short.
    bool CheckDestinations();
    // Creates the reader, opens the source, selects the tracks and seeks to the begin time.
    // Sets Error (1 to 4) and answers false on failure.
    bool OpenSource(com::ComPtr<IVideoFile3>& reader, double& duration);
    // Creates the writer of destination `n` and its file. Sets Error (10, 11) and answers
    // false on failure.
    bool OpenDestination(int n, com::ComPtr<IVideoFile3>& writer, bool compressed);
    // Completes and releases the destination `writer` writes. The file is removed when the run
    // failed (Error set, completing it failed, or DiscardDestination) or when it got no picture,
    // since it would only pass for a conversion. False when completing it failed.
    bool CloseDestination(com::ComPtr<IVideoFile3>& writer);
    bool IsDiscarding() const { return Discarding.load(std::memory_order_acquire); }
    // Burns the chosen subpicture stream into the video of a DVD source; false (Error 5) when
    // the title has no such stream.
    bool ApplyDVDSubPicture(IVideoFile3* reader);
    // The end of the range in the source: EndTime when it lies in 0 .. duration, else the end.
    double RangeEnd(double duration) const;

public:
    // Selects subpicture `stream` (-1 for none) of a DVD source; true for other sources. False
    // when the title has no such stream.
    static bool SelectSubpicture(IVideoFile3* reader, int32_t stream);
    // True when the video, having reached `reached` ms of a range of `span` ms, stopped well
    // before the range's end.
    static bool EndsEarly(double reached, double span);
    // Whether the range, ending at `endTime` (negative: the source's end), runs to the end of a
    // source whose `duration` the reader only estimated: it then ends where reading ends.
    static bool OpenEnded(IVideoFile3* reader, double endTime, double duration);
    // Whether the reader's duration is only an estimate (recordings joined end to end), also
    // once its reading met a join the opening did not.
    static bool LengthEstimated(IVideoFile3* reader);
    // What a source that did not open with `hr` is refused with: a cut file is told apart from
    // one that cannot be read at all.
    static int32_t OpenError(HRESULT hr);
    // What a source whose video lasts `duration` ms is refused with before any range is looked
    // at: NoVideoDuration, SourceTooShort, or None.
    static int32_t DurationError(double duration);

protected:
    ConvertSettings Settings;
    media::ReaderOpenOptions ReaderOptions;
    std::vector<std::string> Destinations;
    bool SplitMode = false;
    // The destination last opened, and whether a picture has been written to it.
    int OpenedDestination = -1;
    bool DestinationHasPicture = false;
    int32_t SplitBitrate = 0;
    int32_t AudioBitrate = 0;
    int32_t VideoBitrate = 0;

private:
    std::atomic<bool> Discarding{false};
};

}  // namespace qorvel::converter
