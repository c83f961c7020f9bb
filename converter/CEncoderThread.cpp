#include "converter/CEncoderThread.h"

#include "converter/CTempPartFile.h"
#include "converter/CThreadConvert.h"
#include "converter/CancellableOpen.h"
#include "converter/ConverterErrors.h"
#include "converter/RangeOpening.h"
#include "converter/SlicePlan.h"
#include "platform/com/Bstr.h"
#include "platform/com/ClassTable.h"
#include "platform/media/components/MediaClasses.h"
#include "platform/media/ffmpeg/DecoderThreadShare.h"
#include "platform/media/ffmpeg/OutputClock.h"
#include "platform/media/interfaces/FormatInterfaces.h"
#include "platform/media/interfaces/FrameInterfaces.h"
#include "platform/media/interfaces/MediaErrors.h"
#include "platform/media/interfaces/TransformInterfaces.h"
#include "platform/media/interfaces/VideoFileInterfaces.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <thread>

namespace qorvel::converter {

namespace {

// Assign and Stop wake the thread; the time limit only guards against a missed wake.
constexpr auto kIdleWait = std::chrono::milliseconds(1000);
// An output frame is made while it starts this much before the slice's end.
constexpr double kEndMargin = 0.002;

}  // namespace

CEncoderThread::CEncoderThread(Setup setup, ProcessorMask mask) : CBaseThread(mask), Config(std::move(setup))
{
    double rate = 0.0;
    if (auto video = Config.VideoFormat.as<IQorvelVideoFormat>()) video->get_FrameRate(&rate);
    FrameMs = 1000.0 / SlicePlan::UsableFrameRate(rate);
}

CEncoderThread::~CEncoderThread() { Stop(); }

void CEncoderThread::Assign(const std::string& partPath, double start, double length, bool open)
{
    PartPath = partPath;
    SliceStart = start;
    SliceLength = length;
    SliceOpen = open;
    WentOn.store(false, std::memory_order_relaxed);
    Assigned.store(true, std::memory_order_release);
    Wake();
}

int CEncoderThread::Run()
{
    com::ComPtr<IVideoFile3> reader;
    com::ComPtr<IQorvelVideoEncoder> encoder;
    const media::DecoderThreadShare::Limit limit(Config.DecoderThreads);
    const media::ReaderOpenOptions::Scope options(Config.ReaderOptions);
    if (OpenComponents(reader, encoder)) {
        Ready.store(true, std::memory_order_release);
        WakeOwner();
        while (WaitForSlice() && EncodeSlice(reader.get(), encoder.get())) {
        }
    }
    encoder.reset();
    reader.reset();
    Finish();
    return 0;
}

bool CEncoderThread::OpenComponents(com::ComPtr<IVideoFile3>& reader, com::ComPtr<IQorvelVideoEncoder>& encoder)
{
    reader = std::move(Config.Reader);
    const bool opened = bool(reader);
    if (!opened && (FAILED(com::createInstance(media::CLSID_CVideoFile3, reader)) || !reader)) {
        SetError(ConverterError::ReaderNotCreated);
        return false;
    }
    if (FAILED(com::createInstance(media::CLSID_CQorvelVideoEncoder, encoder)) || !encoder) {
        SetError(ConverterError::EncoderNotCreated);
        return false;
    }
    if (!opened && OpenSourceFile(reader.get(), Config.SourceFile, *this) != S_OK) {
        SetError(ConverterError::SourceNotOpened);
        return false;
    }
    reader->set_audioTrackNumber(-1);
    if (FAILED(reader->set_videoTrackNumber(Config.VideoTrackNumber)) ||
        !CThreadConvert::SelectSubpicture(reader.get(), Config.DVDSubPictureStreamIndex)) {
        SetError(ConverterError::TrackNotFound);
        return false;
    }
    if (FAILED(encoder->set_VideoFormat(Config.VideoFormat.get()))) {
        SetError(ConverterError::SliceNotBegun);
        return false;
    }
    return true;
}

bool CEncoderThread::WaitForSlice()
{
    while (IsRunning()) {
        if (IsAssigned()) return true;
        WaitForWake(kIdleWait);
    }
    return false;
}

bool CEncoderThread::EncodeSlice(IVideoFile3* reader, IQorvelVideoEncoder* encoder)
{
    const double start = SliceStart;
    const double length = SliceLength;
    bool open = SliceOpen;
    SetProgress(0);

    CTempPartFile part;
    if (!part.Open(PartPath, true, false)) {
        // The merger could not open it either; saying so now spares encoding the rest.
        SetError(ConverterError::PartNotOpened);
        Assigned.store(false, std::memory_order_release);
        WakeOwner();
        return false;
    }
    if (encoder->BeginEncode() != S_OK) {
        SetError(ConverterError::SliceNotBegun);
        part.Close();
        Assigned.store(false, std::memory_order_release);
        WakeOwner();
        return false;
    }
    com::ComPtr<IUnknown> filter;
    encoder->get_VideoFrameTransformFilter(filter.put());
    if (auto transform = filter.as<IQorvelVideoFrameTransform>()) transform->set_CropScale(Config.CropScale);

    // Output frame n shows the source frame on screen at the middle of its own time, so the
    // output keeps pace with the source whatever the two frame rates, repeating or skipping
    // source frames as needed; a rounding error in a time stamp never moves a frame, and a
    // picture just at a middle goes where the one-thread writer puts it (OutputClock). The
    // range's first frame is the exception: it shows the picture on screen at the range's
    // start, however soon the next one follows, unless that one leaves within the range's
    // first millisecond (OutputClock::opensOutput), as the one-thread writer decides it; the
    // pictures after it then go as much later as the range's start says (RangeOpening), in
    // every slice alike.
    const bool opensRange = start <= Config.RangeBegin;
    RangeOpening opening = opensRange
                               ? RangeOpening(start, FrameMs)
                               : RangeOpening::after(std::isnan(Config.OpeningLag) ? LearnedLag : Config.OpeningLag);
    // The slice that ends the range (at its end mark, or at the source's end as its times tell
    // it) ends it with the picture on screen there, however late that one starts: a picture
    // followed in time by one the range holds whole gives up the last frame to it
    // (OutputClock::closesOutput), unless that frame is also the range's first, as the
    // one-thread writer decides it.
    const double closesAt = std::min(Config.RangeEnd, Config.TimesEnd);
    const bool closesRange = !open && start + length + FrameMs >= closesAt;
    int32_t failure = ConverterError::SliceFailed;
    bool ok = SUCCEEDED(reader->Seek(start));
    if (!ok) failure = ConverterError::VideoReadFailed;
    int64_t made = 0;
    double reached = 0.0;  // where the last source frame read ends, ms of the slice
    // The last picture read while none has filled a frame of the range: the one shown if none
    // of the range's pictures does, so that a range never loses its only picture.
    com::ComPtr<IUnknown> unshown;
    // A picture that would have filled the range's last frame had no later one started in time.
    com::ComPtr<IUnknown> closing;
    double closingMs = 0.0;
    auto nextOutput = [&] { return double(made) * FrameMs; };
    // Slices are cut by time: once reading meets a join of recordings the source's times hid,
    // a time no longer names one place, and this slice goes on to the range's end. A length
    // estimated already was known to the plan, which cut the slices for this one reader to take
    // in turn on its own clock: the slice then goes on only where reading ends (`ended`).
    double until = open ? Config.RangeEnd - start : length;
    const bool estimated = CThreadConvert::LengthEstimated(reader);
    auto goesOn = [&](bool ended) {
        if (open || (estimated && !ended) || !CThreadConvert::LengthEstimated(reader)) return false;
        open = true;
        until = Config.RangeEnd - start;
        WentOn.store(true, std::memory_order_release);
        return true;
    };
    auto within = [&] {
        return nextOutput() < until - kEndMargin || (goesOn(false) && nextOutput() < until - kEndMargin);
    };
    // Hands `picture` to the encoder as the next output frame: false when it is not taken (a
    // frame the encoder cannot take is skipped; a failure also clears `ok`).
    auto encode = [&](IUnknown* picture) {
        while (IsRunning() && within()) {
            const HRESULT hr = encoder->EncodeFrame(0, picture);
            if (hr == media::MEDIA_E_BUSY) {
                if (!(ok = Drain(encoder, part, start))) return false;
                continue;
            }
            if (hr == E_INVALIDARG) return false;
            if (FAILED(hr) || !(ok = Drain(encoder, part, start))) {
                ok = false;
                return false;
            }
            ++made;
            return true;
        }
        return false;
    };
    while (ok && IsRunning() && within()) {
        com::ComPtr<IUnknown> frame;
        if (FAILED(reader->ReadVideo(frame.put()))) {
            ok = false;
            failure = ConverterError::VideoReadFailed;
            break;
        }
        if (!frame) {
            // The source's end must be the range's: a cut file whose index promises more fails.
            if (!goesOn(true) && !open && CThreadConvert::EndsEarly(std::max(reached, nextOutput()), length)) {
                ok = false;
                failure = ConverterError::SourceEndedEarly;
            }
            break;
        }
        if (Config.CropEnable) Config.CropRect.ApplyToFrame(frame.get());
        auto raw = frame.as<IQorvelUncompressedVideoFrame>();
        if (!raw) continue;
        double t = 0.0, d = 0.0;
        raw->get_TimeStamp(&t);
        raw->get_Duration(&d);
        if (!(d > 0.0)) d = FrameMs;
        t = opening.place(t, d);
        if (opensRange && opening.decided()) LearnedLag = opening.lag();
        // From the range's end on, with none of its pictures shown: the last of them shows.
        if (unshown && t >= Config.RangeEnd) break;
        const double shownUntil = t + d - start;
        reached = std::max(reached, shownUntil);
        const int64_t shows = media::OutputClock::framesShown(shownUntil, FrameMs);
        const bool opens = opensRange && made == 0 && media::OutputClock::opensOutput(shownUntil, FrameMs);
        const int64_t wanted = opens ? std::max<int64_t>(shows, 1) : shows;
        if (opensRange && made == 0 && wanted == 0) unshown = frame;
        // A picture held back for the last frame keeps it unless this one closes the range.
        if (closing && !media::OutputClock::closesOutput(std::min(t + d, closesAt) - t, closingMs, FrameMs)) {
            encode(closing.get());
            closing.reset();
        }
        const bool followed = closesRange && closesAt - (t + d) > media::OutputClock::kOpeningMs;
        const auto lastOfRange = [&] { return made > 0 && double(made + 1) * FrameMs >= until - kEndMargin; };
        const int64_t madeBefore = made;
        while (made < wanted && !(followed && lastOfRange()) && encode(frame.get())) {
        }
        if (made < wanted && followed && lastOfRange()) {
            closing = frame;
            closingMs = d;
        } else if (made > madeBefore) {
            closing.reset();
        }
        if (made > 0) unshown.reset();
        // An open slice's length is an estimate: 10000 only once its part is complete.
        if (length > 0.0) SetProgress(int32_t(std::clamp(shownUntil * 10000.0 / length, 0.0, open ? 9999.0 : 10000.0)));
    }
    if (ok && made == 0 && unshown) encode(unshown.get());
    if (ok && closing) encode(closing.get());
    unshown.reset();
    closing.reset();
    // Also when stopped: the part then ends cleanly where the encoder got to, and a stopped
    // conversion can still append it.
    if (ok) ok = SUCCEEDED(encoder->EndEncode()) && Drain(encoder, part, start);
    else encoder->EndEncode();

    part.Close();
    if (!ok) SetError(failure);
    else if (IsRunning()) SetProgress(10000);
    // Only after the part is closed: the manager passes it on as soon as it sees this.
    Assigned.store(false, std::memory_order_release);
    WakeOwner();
    return ok;
}

bool CEncoderThread::Drain(IQorvelVideoEncoder* encoder, CTempPartFile& part, double sliceStart)
{
    for (;;) {
        com::ComPtr<IUnknown> frame;
        if (encoder->GetEncodedFrame(frame.put()) != S_OK || !frame) return true;
        auto data = frame.as<IDiravuRarazData>();
        if (!data) return false;
        double t = 0.0;
        data->get_TimeStamp(&t);
        data->set_TimeStamp(sliceStart + t);
        if (!part.WriteFrame(frame.get())) return false;
    }
}

}  // namespace qorvel::converter
