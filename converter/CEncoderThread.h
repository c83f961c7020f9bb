#pragma once

#include "converter/CBaseThread.h"
#include "converter/CropRectangle.h"
#include "platform/com/ComPtr.h"
#include "platform/media/read/ReaderOpenOptions.h"

#include <atomic>
#include <limits>
#include <string>

struct IVideoFile3;
struct IQorvelVideoEncoder;

namespace qorvel::converter {

class CTempPartFile;

// An encoder of the parallel pipeline. It keeps its own reader and video encoder open for
// the whole conversion and encodes one time slice after another into part files, each part an
// independent stream that opens with a keyframe. The manager hands over a slice with Assign
// and learns that its part is complete when IsAssigned turns false.
class CEncoderThread final : public CBaseThread {
public:
    struct Setup {
        std::string SourceFile;
        // The source, already opened, when the owner has one to spare; else the encoder
        // opens its own.
        com::ComPtr<IVideoFile3> Reader;
        com::ComPtr<IUnknown> VideoFormat;  // owned; the output format, frame rate usable
        int32_t VideoTrackNumber = 0;
        int32_t DVDSubPictureStreamIndex = -1;
        CropRectangle CropRect;  // normalised
        bool CropEnable = false;
        int32_t CropScale = 0;
        // The most threads the reader's video decoder takes (0: its share of the processors).
        int DecoderThreads = 0;
        // What the reader is told when it opens (and its video track is chosen).
        media::ReaderOpenOptions ReaderOptions;
        // Source ms: the slice starting here opens the range.
        double RangeBegin = 0.0;
        // Source ms where the range ends; infinity: where reading the source ends.
        double RangeEnd = std::numeric_limits<double>::infinity();
        // Where the source's times end a range that runs on to where reading it ends: its last
        // picture takes the last frame there, as one ending at an end mark does.
        double TimesEnd = std::numeric_limits<double>::infinity();
        // How much later than their times the range's pictures after its first one go
        // (RangeOpening), as found at the range's start; not a number: the slice that opens the
        // range finds it, for the slices this encoder takes after it.
        double OpeningLag = std::numeric_limits<double>::quiet_NaN();
    };

    explicit CEncoderThread(Setup setup, ProcessorMask mask = {});
    ~CEncoderThread() override;

    // Hands over a slice: encode output frames from `start` (source ms) while they start
    // within `length` ms, into the part file `partPath`. Only while !IsAssigned().
    // An `open` slice goes on to wherever the source's reading ends, `length` only an estimate.
    void Assign(const std::string& partPath, double start, double length, bool open = false);
    bool IsAssigned() const { return Assigned.load(std::memory_order_acquire); }
    // Whether the slice's reading met recordings joined where the source's times had promised
    // one clock: the slice then went on to the range's end, and the slices after it are void.
    // Valid until the next Assign; set before IsAssigned turns false.
    bool SliceWentOn() const { return WentOn.load(std::memory_order_acquire); }
    // True once the reader and the encoder are open, so slices can be encoded.
    bool IsReady() const { return Ready.load(std::memory_order_acquire); }

protected:
    int Run() override;

private:
    bool OpenComponents(com::ComPtr<IVideoFile3>& reader, com::ComPtr<IQorvelVideoEncoder>& encoder);
    // Encodes the assigned slice; false when the thread must end (Error is set).
    bool EncodeSlice(IVideoFile3* reader, IQorvelVideoEncoder* encoder);
    // Moves every frame the encoder has ready into the part; false when a write failed.
    bool Drain(IQorvelVideoEncoder* encoder, CTempPartFile& part, double sliceStart);
    bool WaitForSlice();

    Setup Config;
    double FrameMs = 40.0;
    double LearnedLag = 0.0;  // what the slice that opened the range found, unless Config states it

    // Written by the manager before it sets Assigned; read here only after seeing it set.
    std::string PartPath;
    double SliceStart = 0.0;
    double SliceLength = 0.0;
    bool SliceOpen = false;
    std::atomic<bool> Assigned{false};
    std::atomic<bool> WentOn{false};
    std::atomic<bool> Ready{false};
};

}  // namespace qorvel::converter
