#include "converter/CManagerThread.h"

#include "converter/CEncoderThread.h"
#include "converter/CMergeThread.h"
#include "converter/CTempPartFile.h"
#include "converter/CThreadConvert.h"
#include "converter/CancellableOpen.h"
#include "converter/ConverterErrors.h"
#include "converter/DestinationChecks.h"
#include "converter/RangeOpening.h"
#include "converter/SlicePlan.h"
#include "converter/SliceSequencer.h"
#include "platform/com/Bstr.h"
#include "platform/com/ClassTable.h"
#include "platform/media/components/MediaClasses.h"
#include "platform/media/dvd/DvdSource.h"
#include "platform/media/ffmpeg/DecoderThreadShare.h"
#include "platform/media/interfaces/FormatInterfaces.h"
#include "platform/media/interfaces/FrameInterfaces.h"
#include "platform/media/interfaces/VideoFileInterfaces.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <future>
#include <limits>
#include <optional>
#include <thread>

#include <sys/stat.h>
#include <unistd.h>

namespace qorvel::converter {

namespace {

// The workers wake the manager when a part is done or one of them ends; between wakes it
// refreshes its progress this often.
constexpr auto kProgressInterval = std::chrono::milliseconds(50);
// With output split by size, parts are at most this fraction of a file.
constexpr double kPartsPerFile = 8.0;

}  // namespace

CManagerThread::CManagerThread(ProcessorMask mask) : CBaseThread(mask) {}

CManagerThread::~CManagerThread() { Stop(); }

bool CManagerThread::SetParams(const ConvertSettings& settings)
{
    if (!settings.VideoFormat || !settings.AudioFormat) return false;
    ConvertSettings copy = settings.Duplicate();
    if (!copy.VideoFormat || !copy.AudioFormat) return false;
    Settings = std::move(copy);
    return true;
}

void CManagerThread::SetCrop(const CropRectangle& rect, bool enable)
{
    CropRect = rect;
    CropEnable = enable;
}

int32_t CManagerThread::GetSavingProgress() const
{
    std::lock_guard lock(Lock);
    return Merger ? Merger->GetSavingProgress() : FinalSave.load();
}

int32_t CManagerThread::GetDestinationFileIndex() const
{
    std::lock_guard lock(Lock);
    return Merger ? Merger->GetDestinationFileIndex() : FinalFileIndex.load();
}

int32_t CManagerThread::FailureError() const { return ConverterError::EncoderThreadFailed; }

int CManagerThread::Run()
{
    // The workers are stopped and the parts removed whatever cut the conversion short.
    try {
        Convert();
    } catch (...) {
        if (GetError() == ConverterError::None) SetError(FailureError());
    }
    StopWorkers();
    DeleteTempParts();
    Finish();
    return 0;
}

void CManagerThread::Convert()
{
    // Before any reader opens: the merger would create the destinations only later, but a
    // refused run should not first spend a second opening the source.
    if (FindSourceAmongDestinations(Settings.SourceFile, CThreadConvert::SplitDestinations(Settings.DestinationFile)) >=
        0) {
        SetError(ConverterError::DestinationIsSource);
        return;
    }
    ReaderOptions = CThreadConvert::ReaderOptionsFor(Settings, CropRect, CropEnable);
    // Their decoders take the threads planned for the largest source: a larger share could not
    // be handed back once the source turns out large.
    const int firstThreads = PlanWorkers(std::numeric_limits<int>::max(), 0, 0).DecoderThreads;
    // A file's later readers take the stream ends the probe finds and open in a moment. A DVD's
    // readers learn nothing from it, so while the probe opens the DVD, the second encoder's
    // reader opens beside it: opening a title takes a good part of a second.
    std::future<com::ComPtr<IVideoFile3>> spare;
    if (media::isDvdPath(Settings.SourceFile))
        spare = std::async(std::launch::async, [this, firstThreads, options = ReaderOptions] {
            const media::DecoderThreadShare::Limit limit(firstThreads);
            const media::ReaderOpenOptions::Scope scope(options);
            return OpenReader();
        });
    double duration = 0.0;
    {
        const media::DecoderThreadShare::Limit limit(firstThreads);
        const media::ReaderOpenOptions::Scope scope(ReaderOptions);
        duration = ProbeDuration();
    }
    if (duration < 0.0) return;
    ReaderOptions.videoTrack = Settings.VideoTrackNumber;
    // The later readers learn where the video stream itself ends: the duration may run on to
    // the end of the sound, and each of them holds its last picture that far by itself.
    com::Variant streamEnd;
    const bool ownEnd = SUCCEEDED(ProbeReader->GetAdditionalParam(u"VideoStreamEnd", &streamEnd));
    ReaderOptions.videoEndMs = ownEnd ? streamEnd.toDouble() : duration;
    int32_t type = 0;
    ProbeReader->get_VideoFileType(&type);
    // Recordings joined into one MPEG file are still MPEG, but their times name no single place.
    VARIANT_BOOL seekable = VARIANT_TRUE;
    ProbeReader->get_SeekEnabled(&seekable);
    ReaderOptions.frontToBack = type == media::VideoFileType::SingleThreadOnly || seekable == VARIANT_FALSE;
    const double end = Settings.EndTime >= 0.0 && Settings.EndTime <= duration ? Settings.EndTime : duration;
    const double frameRate = PrepareVideoFormat();
    double fineMs = 0.0, fineUntil = 0.0;
    const size_t files = CThreadConvert::SplitDestinations(Settings.DestinationFile).size();
    const double bytesPerMs = CThreadConvert::SplitBitrateOf(Settings) / 8000.0;
    if (files > 1 && Settings.MaxSize > 0.0 && bytesPerMs > 0.0) {
        // Files change only between parts: small parts let each file fill up to its limit.
        const double fileMs = Settings.MaxSize / bytesPerMs;
        fineMs = fileMs / kPartsPerFile;
        // Up to where the last file begins, with room for a rate below the estimate.
        fineUntil = Settings.BeginTime + 1.5 * fileMs * double(files - 1);
    }
    // A source whose length is only estimated is cut alike, so that output split by size still
    // changes files between its parts; its last slice runs on to where reading it ends.
    const SlicePlan plan = CThreadConvert::OpenEnded(ProbeReader.get(), Settings.EndTime, duration)
                               ? SlicePlan::OpenEnded(Settings.BeginTime, end, frameRate, fineMs, fineUntil)
                               : SlicePlan(Settings.BeginTime, end, frameRate, fineMs, fineUntil);
    if (!RunFolder.Create(Settings.TemporaryFolder)) {
        SetError(ConverterError::PartNotOpened);
        return;
    }
    int32_t width = 0, height = 0;
    com::ComPtr<IUnknown> format;
    if (SUCCEEDED(ProbeReader->get_videoFormat(format.put())))
        if (auto video = format.as<IQorvelVideoFormat>()) {
            video->get_Width(&width);
            video->get_Height(&height);
        }
    // A range running to the source's end ends where reading it does: a join of recordings the
    // opening did not meet makes the source longer than its times said.
    const bool toEnd = !(Settings.EndTime >= 0.0 && Settings.EndTime < duration);
    // A source read front to back gets one encoder, which takes the slices in turn as its reader
    // reads on: another encoder's reader would decode all that comes before its slices again.
    const int readers = ReaderOptions.frontToBack ? 1 : int(plan.Slices().size());
    // Slices after the first place their pictures as the range's start moved them; one encoder
    // taking every slice in turn learns that from the first.
    const double lag = readers > 1 ? OpeningLag(1000.0 / frameRate) : std::numeric_limits<double>::quiet_NaN();
    if (!CreateWorkers(plan, toEnd ? std::numeric_limits<double>::infinity() : Settings.EndTime, lag,
                       PlanWorkers(readers, width, height), spare.valid() ? spare.get() : nullptr))
        return;
    if (RunSlices(plan)) SetProgress(10000);
}

double CManagerThread::OpeningLag(double frameMs) const
{
    RangeOpening opening(Settings.BeginTime, frameMs);
    if (!ProbeReader || FAILED(ProbeReader->Seek(Settings.BeginTime))) return 0.0;
    while (!opening.decided()) {
        com::ComPtr<IUnknown> frame;
        if (FAILED(ProbeReader->ReadVideo(frame.put())) || !frame) return 0.0;
        auto raw = frame.as<IQorvelUncompressedVideoFrame>();
        double t = 0.0, d = 0.0;
        if (!raw || FAILED(raw->get_TimeStamp(&t)) || FAILED(raw->get_Duration(&d))) return 0.0;
        opening.place(t, d);
    }
    return opening.lag();
}

com::ComPtr<IVideoFile3> CManagerThread::OpenReader() const
{
    com::ComPtr<IVideoFile3> reader;
    if (FAILED(com::createInstance(media::CLSID_CVideoFile3, reader)) || !reader ||
        OpenSourceFile(reader.get(), Settings.SourceFile, *this) != S_OK)
        return nullptr;
    return reader;
}

double CManagerThread::ProbeDuration()
{
    com::ComPtr<IVideoFile3> reader;
    if (FAILED(com::createInstance(media::CLSID_CVideoFile3, reader)) || !reader) {
        SetError(ConverterError::ReaderNotCreated);
        return -1.0;
    }
    if (const HRESULT hr = OpenSourceFile(reader.get(), Settings.SourceFile, *this); hr != S_OK) {
        SetError(CThreadConvert::OpenError(hr));
        return -1.0;
    }
    int32_t videoTracks = 0;
    reader->get_videoTracksCount(&videoTracks);
    if (videoTracks <= 0) {
        SetError(ConverterError::NoVideoDuration);
        return -1.0;
    }
    // A DVD's titles are its video tracks: the range lies in the chosen one.
    if (FAILED(reader->set_videoTrackNumber(Settings.VideoTrackNumber))) {
        SetError(ConverterError::TrackNotFound);
        return -1.0;
    }
    double duration = 0.0;
    reader->get_videoDuration(&duration);
    if (const int32_t error = CThreadConvert::DurationError(duration)) {
        SetError(error);
        return -1.0;
    }
    if (duration < Settings.BeginTime) {
        SetError(ConverterError::BeginBeyondSource);
        return -1.0;
    }
    ProbeReader = reader;
    return duration;
}

double CManagerThread::PrepareVideoFormat()
{
    double rate = 0.0;
    if (auto video = Settings.VideoFormat.as<IQorvelVideoFormat>()) {
        video->get_FrameRate(&rate);
        if (SlicePlan::UsableFrameRate(rate) != rate) video->set_FrameRate(SlicePlan::UsableFrameRate(rate));
    }
    return SlicePlan::UsableFrameRate(rate);
}

WorkerPlan CManagerThread::PlanWorkers(int slices, int width, int height) const
{
    int32_t outputWidth = 0, outputHeight = 0;
    if (auto video = Settings.VideoFormat.as<IQorvelVideoFormat>()) {
        video->get_Width(&outputWidth);
        video->get_Height(&outputHeight);
    }
    return WorkerPlan::For(GetAffinityMask().Count(), slices, width, height, outputWidth, outputHeight);
}

bool CManagerThread::CreateWorkers(const SlicePlan& plan, double rangeEnd, double openingLag, const WorkerPlan& workers,
                                   com::ComPtr<IVideoFile3> spare)
{
    for (int i = 0; i < workers.Encoders; ++i) {
        CEncoderThread::Setup setup;
        setup.SourceFile = Settings.SourceFile;
        if (i == 0) setup.Reader = std::move(ProbeReader);
        if (i == 1) setup.Reader = std::move(spare);
        setup.VideoFormat = DuplicateMediaFormat(Settings.VideoFormat.get());
        if (auto encoding = setup.VideoFormat.as<IQorvelVideoEncoding>())
            encoding->set_EncoderThreads(workers.EncoderThreads);
        setup.DecoderThreads = workers.DecoderThreads;
        setup.ReaderOptions = ReaderOptions;
        setup.RangeBegin = Settings.BeginTime;
        setup.RangeEnd = rangeEnd;
        setup.TimesEnd = plan.Slices().empty() ? rangeEnd : plan.Slices().back().End;
        setup.OpeningLag = openingLag;
        setup.VideoTrackNumber = Settings.VideoTrackNumber;
        setup.DVDSubPictureStreamIndex = Settings.DVDSubPictureStreamIndex;
        setup.CropRect = CropRectangle::Normalize(CropRect);
        setup.CropEnable = CropEnable;
        setup.CropScale = Settings.CropScale;
        auto encoder = std::make_unique<CEncoderThread>(std::move(setup), GetAffinityMask());
        encoder->SetOwner(this);
        if (!encoder->Start(ThreadPriority::Normal)) {
            SetError(ConverterError::EncoderThreadFailed);
            return false;
        }
        Encoders.push_back(std::move(encoder));
    }

    auto merger = std::make_unique<CMergeThread>(GetAffinityMask());
    merger->SetOwner(this);
    if (!merger->SetParams(Settings)) {
        SetError(ConverterError::MergerRefused);
        return false;
    }
    merger->SetReaderOptions(ReaderOptions);
    std::vector<double> ends;
    for (const Slice& slice : plan.Slices()) {
        // An open slice ends where the source's reading does: its end is an estimate.
        if (slice.Open) merger->EndWithOpenPart(slice.Part);
        ends.push_back(slice.End);
    }
    merger->SetPartEnds(std::move(ends));
    std::lock_guard lock(Lock);
    Merger = std::move(merger);
    return true;
}

bool CManagerThread::RunSlices(const SlicePlan& plan)
{
    const std::vector<Slice>& slices = plan.Slices();
    const double weight = plan.MergeWeight();
    SliceSequencer book;
    std::vector<int> working(Encoders.size(), -1);  // the part each encoder encodes, or -1
    size_t next = 0;
    double offset = 0.0;  // the encoding's share of the progress
    bool passedOn = false;
    CEncoderThread* head = nullptr;
    std::optional<int> wentOn;  // the first part that went on to the range's end

    while (IsRunning()) {
        if (!MergerStarted) {
            // The merger waits long for its first part anyway; opening its files only once the
            // encoders have opened theirs gets the slices going sooner.
            bool opening = false;
            for (const auto& encoder : Encoders) opening = opening || (encoder->IsRunning() && !encoder->IsReady());
            if (!opening) {
                if (!Merger->Start(ThreadPriority::Normal)) {
                    SetError(ConverterError::MergerNotCreated);
                    return false;
                }
                MergerStarted = true;
            }
        } else {
            // Read before the error: a merger that has ended has published its final error.
            const bool merging = Merger->IsRunning();
            if (int32_t error = Merger->GetError()) {
                SetError(error);
                return false;
            }
            if (!merging) {
                SetError(ConverterError::DestinationFailed);
                return false;
            }
        }
        for (size_t i = 0; i < Encoders.size(); ++i) {
            CEncoderThread& encoder = *Encoders[i];
            // Before Finished: a part must not be passed on before the merger knows it goes on.
            const bool busy = encoder.IsAssigned();
            if (working[i] >= 0 && encoder.SliceWentOn() && (!wentOn || working[i] < *wentOn)) {
                // Its reading met a join of recordings the source's times hid: the slices after
                // it are cut by times that no longer name one place.
                wentOn = working[i];
                book.EndAt(*wentOn);
                Merger->EndWithOpenPart(*wentOn);
                next = slices.size();
            }
            if (working[i] >= 0 && !busy) {
                if (int32_t error = encoder.GetError()) {
                    SetError(error);
                    return false;
                }
                book.Finished(working[i]);
                working[i] = -1;
            } else if (!encoder.IsRunning()) {
                // It ended by itself: it could not open the source or its encoder.
                SetError(encoder.GetError() ? encoder.GetError() : ConverterError::SliceFailed);
                return false;
            }
        }
        while (auto part = book.NextInOrder()) {
            Merger->AddPart(Parts[size_t(*part)]);
            passedOn = true;
            offset = (1.0 - weight) * 10000.0;
        }
        for (size_t i = 0; i < Encoders.size() && next < slices.size(); ++i) {
            if (working[i] >= 0 || !book.MayHandOut(Merger->QueuedParts())) continue;
            const Slice& slice = slices[next++];
            Parts.push_back(CTempPartFile::PathFor(RunFolder.GetPath(), slice.Part));
            book.HandedOut(slice.Part);
            working[i] = slice.Part;
            Encoders[i]->Assign(Parts.back(), slice.Start, slice.Length, slice.Open);
        }

        // The encoder the merger waits for stands for the encoding's progress. It gets no higher
        // priority: an unprivileged process cannot raise one, and all encoders share the
        // processors through their codec thread counts.
        head = nullptr;
        for (size_t i = 0; i < Encoders.size(); ++i)
            if (book.Head() && working[i] == *book.Head()) head = Encoders[i].get();

        HeadPart = book.Head() ? *book.Head() : -1;
        if (MergerStarted && next == slices.size() && book.Pending() == 0 && Merger->IsIdle()) return true;
        if (!passedOn && head) offset = (1.0 - weight) * head->GetProgress();
        SetProgress(int32_t(std::clamp(Merger->GetProgress() * weight + offset, 0.0, 10000.0)));
        WaitForWake(kProgressInterval);
    }
    return false;
}

void CManagerThread::StopWorkers()
{
    ProbeReader.reset();
    const bool stopped = !IsRunning() && GetError() == ConverterError::None;
    // Encoders first: they end their slices at once and close their parts.
    for (auto& encoder : Encoders) encoder->Stop();
    Encoders.clear();
    if (!Merger) return;
    if (stopped) {
        // A stopped conversion still leaves a playable file of what was converted, in order:
        // a file without a picture yet gets the part the encoders got furthest with.
        const std::string head = HeadPart >= 0 && size_t(HeadPart) < Parts.size() ? Parts[size_t(HeadPart)] : "";
        struct stat info {};
        const bool headHasFrames = !head.empty() && ::stat(head.c_str(), &info) == 0 && info.st_size > 0;
        // Nothing encoded yet: no file is better than one without a picture.
        if (!MergerStarted && headHasFrames) MergerStarted = Merger->Start(ThreadPriority::Normal);
        Merger->WindUp(head);
        while (MergerStarted && !Merger->WaitForEnd(std::chrono::seconds(1))) {
        }
    } else if (GetError() != ConverterError::None) {
        Merger->DiscardDestination();
    }
    // The merger completes the file it was writing on its way out.
    Merger->Stop();
    if (GetError() == ConverterError::None && Merger->GetError() != ConverterError::None) SetError(Merger->GetError());
    std::unique_ptr<CMergeThread> merger;
    {
        std::lock_guard lock(Lock);
        FinalSave = Merger->GetSavingProgress();
        FinalFileIndex = Merger->GetDestinationFileIndex();
        merger = std::move(Merger);
    }
}

void CManagerThread::DeleteTempParts()
{
    RunFolder.Remove();
    Parts.clear();
}

}  // namespace qorvel::converter
