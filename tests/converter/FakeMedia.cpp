#include "FakeMedia.h"

#include "converter/CBaseThread.h"
#include "platform/com/Bstr.h"
#include "platform/media/components/MediaClasses.h"
#include "platform/media/formats/CQorvelAudioData.h"
#include "platform/media/formats/CQorvelAudioFormat.h"
#include "platform/media/formats/CQorvelCompressedVideoFrame.h"
#include "platform/media/formats/CQorvelUncompressedVideoFrame.h"
#include "platform/media/formats/CQorvelVideoFormat.h"
#include "platform/media/interfaces/FormatInterfaces.h"
#include "platform/media/interfaces/MediaErrors.h"
#include "platform/media/interfaces/TransformInterfaces.h"
#include "platform/media/interfaces/VideoFileInterfaces.h"

#include <cmath>
#include <thread>

namespace convertertest {

namespace {

using State = FakeMedia::State;
using namespace qorvel;

// A value of the shared state that a fake's inner object reads and sets from the converter's
// threads while a test may copy the logs: every access takes the state's lock.
class SharedValue {
public:
    SharedValue(std::mutex& mutex, int32_t* value) : mutex_(mutex), value_(value) {}
    HRESULT get(int32_t* v) const
    {
        std::lock_guard lock(mutex_);
        return *v = *value_, S_OK;
    }
    HRESULT set(int32_t v)
    {
        std::lock_guard lock(mutex_);
        return *value_ = v, S_OK;
    }

private:
    std::mutex& mutex_;
    int32_t* value_;
};

class FakeQTFile : public com::ComObject<IQTFile> {
public:
    explicit FakeQTFile(SharedValue fileType) : fileType_(fileType) {}
    HRESULT get_FileType(int32_t* v) override { return fileType_.get(v); }
    HRESULT set_FileType(int32_t v) override { return fileType_.set(v); }

private:
    SharedValue fileType_;
};

class FakeDvd : public com::ComObject<IDVDFile3> {
public:
    explicit FakeDvd(SharedValue subpicture) : subpicture_(subpicture) {}
    HRESULT get_DVDRegionMask(int32_t* v) override { return *v = 0, S_OK; }
    HRESULT get_dataTracksCount(int32_t* v) override { return *v = 1, S_OK; }
    HRESULT get_dataTrackNumber(int32_t* v) override { return subpicture_.get(v); }
    HRESULT set_dataTrackNumber(int32_t v) override { return subpicture_.set(v); }
    HRESULT get_audioLanguageCode(int32_t* v) override { return *v = 0, S_OK; }
    HRESULT get_subpictureLanguageCode(int32_t* v) override { return *v = 0, S_OK; }

private:
    SharedValue subpicture_;
};

class FakeTransform : public com::ComObject<IQorvelVideoFrameTransform> {
public:
    explicit FakeTransform(SharedValue cropScale) : cropScale_(cropScale) {}
    HRESULT SetVideoFormat(IUnknown*) override { return S_OK; }
    HRESULT TransformFrame(IUnknown*, IUnknown**) override { return E_NOTIMPL; }
    HRESULT get_CropScale(int32_t* v) override { return cropScale_.get(v); }
    HRESULT set_CropScale(int32_t v) override { return cropScale_.set(v); }

private:
    SharedValue cropScale_;
};

// Reader or writer, by what is called first. Every value a test looks at goes to the shared
// state under its lock; the converter calls from its worker thread.
class FakeVideoFile : public com::ComObject<IVideoFile3> {
public:
    explicit FakeVideoFile(std::shared_ptr<State> state) : state_(std::move(state)) { ++state_->alive; }
    ~FakeVideoFile() override { --state_->alive; }

    HRESULT set_EventSink(IVideoFileEvents* sink, int32_t id) override
    {
        sink_ = com::ComPtr<IVideoFileEvents>(sink);
        sinkId_ = id;
        return S_OK;
    }
    HRESULT get_Status(int32_t* v) override { return *v = 0, S_OK; }
    HRESULT get_VideoFileType(int32_t* v) override
    {
        std::lock_guard lock(state_->mutex);
        *v = reader_ >= 0 ? state_->source.videoFileType : 0;
        return S_OK;
    }
    HRESULT set_VideoFileType(int32_t v) override
    {
        return writer([&](WriterLog& w) { w.fileType = v; });
    }
    HRESULT CloseFile() override
    {
        std::lock_guard lock(state_->mutex);
        if (writer_ < 0) return S_OK;
        state_->writers[size_t(writer_)].closed = true;
        return state_->source.closeResult;
    }
    HRESULT GetInternalInterface(IUnknown** out) override
    {
        std::lock_guard lock(state_->mutex);
        *out = nullptr;
        if (reader_ >= 0 && state_->source.videoFileType == media::VideoFileType::Dvd)
            *out = (new FakeDvd({state_->mutex, &state_->readers[size_t(reader_)].subpicture}))->unknown();
        else if (writer_ >= 0 && state_->writers[size_t(writer_)].fileType == media::VideoFileType::QuickTime)
            *out = (new FakeQTFile({state_->mutex, &state_->writers[size_t(writer_)].qtFileType}))->unknown();
        if (!*out) return E_NOINTERFACE;
        (*out)->AddRef();
        return S_OK;
    }
    HRESULT GetAdditionalParam(const com::Bstr& name, com::Variant* value) override
    {
        if (BstrToAnsi(name) != "LengthEstimated") return E_INVALIDARG;
        std::lock_guard lock(state_->mutex);
        *value = com::Variant(joined_ || state_->source.lengthEstimated);
        return S_OK;
    }

    HRESULT get_videoTracksCount(int32_t* v) override { return *v = 1, S_OK; }
    HRESULT set_videoTracksCount(int32_t v) override
    {
        return writer([&](WriterLog& w) { w.videoTracks = v; });
    }
    HRESULT get_audioTracksCount(int32_t* v) override
    {
        std::lock_guard lock(state_->mutex);
        *v = state_->source.audioTracks;
        return S_OK;
    }
    HRESULT set_audioTracksCount(int32_t v) override
    {
        return writer([&](WriterLog& w) { w.audioTracks = v; });
    }
    HRESULT get_videoTrackNumber(int32_t* v) override { return *v = 0, S_OK; }
    HRESULT set_videoTrackNumber(int32_t v) override
    {
        std::lock_guard lock(state_->mutex);
        if (reader_ >= 0) state_->readers[size_t(reader_)].videoTrack = v;
        return S_OK;
    }
    HRESULT get_audioTrackNumber(int32_t* v) override { return *v = 0, S_OK; }
    HRESULT set_audioTrackNumber(int32_t v) override
    {
        std::lock_guard lock(state_->mutex);
        if (reader_ >= 0) state_->readers[size_t(reader_)].audioTrack = v;
        return S_OK;
    }
    HRESULT get_videoFormat(IUnknown** out) override { return *out = nullptr, S_FALSE; }
    HRESULT set_videoFormat(IUnknown* f) override
    {
        return writer([&](WriterLog& w) { w.videoFormat = f; });
    }
    HRESULT get_audioFormat(IUnknown** out) override
    {
        std::lock_guard lock(state_->mutex);
        *out = state_->source.audioFormatKnown ? makeAudioFormat().detach() : nullptr;
        return *out ? S_OK : S_FALSE;
    }
    HRESULT set_audioFormat(IUnknown* f) override
    {
        return writer([&](WriterLog& w) { w.audioFormat = f; });
    }
    HRESULT get_videoCurrentTime(double* ms) override
    {
        std::lock_guard lock(state_->mutex);
        if (writer_ >= 0)
            *ms = double(state_->writers[size_t(writer_)].videoTimes.size()) * state_->source.frameDuration;
        else *ms = nextFrame_ * state_->source.frameDuration;
        return S_OK;
    }
    HRESULT get_audioCurrentTime(double* ms) override
    {
        std::lock_guard lock(state_->mutex);
        *ms = writer_ >= 0 ? state_->writers[size_t(writer_)].audioLength : audioPosition_;
        return S_OK;
    }

    HRESULT OpenFile(const com::Bstr& path) override
    {
        bool cancelled = false;
        hold([&] { return state_->source.holdOpen; },
             [&] {
                 int16_t cancel = 0;
                 if (sink_) sink_->OnProcessVideoFile(sinkId_, 0, &cancel);
                 return cancelled = cancel != 0;
             });
        if (cancelled) return E_ABORT;
        std::lock_guard lock(state_->mutex);
        if (FAILED(state_->source.openResult) || state_->source.openResult == S_FALSE) return state_->source.openResult;
        reader_ = int(state_->readers.size());
        state_->readers.push_back({});
        state_->readers.back().path = BstrToAnsi(path);
        return S_OK;
    }
    HRESULT get_videoDuration(double* ms) override
    {
        std::lock_guard lock(state_->mutex);
        const FakeSource& s = state_->source;
        *ms = s.duration ? *s.duration : s.frameCount * s.frameDuration;
        return S_OK;
    }
    HRESULT get_audioDuration(double* ms) override { return get_videoDuration(ms); }
    HRESULT get_SeekEnabled(VARIANT_BOOL* v) override
    {
        std::lock_guard lock(state_->mutex);
        return *v = state_->source.lengthEstimated ? VARIANT_FALSE : VARIANT_TRUE, S_OK;
    }
    HRESULT Seek(double ms) override
    {
        std::lock_guard lock(state_->mutex);
        state_->readers[size_t(reader_)].seeks.push_back(ms);
        nextFrame_ = int(std::ceil(ms / state_->source.frameDuration - 1e-9));
        audioPosition_ = ms;
        return state_->source.seekResult;
    }
    HRESULT ReadVideo(IUnknown** out) override
    {
        *out = nullptr;
        const auto* worker = converter::CBaseThread::Current();
        hold([&] { return state_->source.holdVideoAt >= 0 && nextFrame_ >= state_->source.holdVideoAt; },
             [&] { return worker && worker->IsStopRequested(); });
        int width = 0, height = 0;
        double duration = 0.0;
        {
            std::lock_guard lock(state_->mutex);
            const FakeSource& s = state_->source;
            if (s.videoFailure != S_OK && videoReads_++ >= s.videoReadsBeforeFailure) return s.videoFailure;
            if (nextFrame_ >= s.frameCount) return S_OK;
            width = s.width, height = s.height, duration = s.frameDuration;
            joined_ = joined_ || (nextFrame_ == s.joinAtFrame && lastRead_ == nextFrame_ - 1);
            lastRead_ = nextFrame_;
        }
        auto frame = media::CQorvelUncompressedVideoFrame::allocate(media::ColorSpace::I420, width, height);
        frame->set_TimeStamp(nextFrame_ * duration);
        frame->set_Duration(duration);
        frame->set_AspectRatioX(width);
        frame->set_AspectRatioY(height);
        ++nextFrame_;
        *out = frame->unknown();
        (*out)->AddRef();
        return S_OK;
    }
    HRESULT ReadAudio(double ms, IUnknown** out) override
    {
        std::lock_guard lock(state_->mutex);
        *out = nullptr;
        const FakeSource& s = state_->source;
        if (s.audioFailure != S_OK && audioReads_++ >= s.audioReadsBeforeFailure) return s.audioFailure;
        const double end = s.frameCount * s.frameDuration;
        if (audioPosition_ >= end) return S_OK;
        const int rate = 48000;
        const int samples = std::max(1, int(std::ceil(std::min(ms, end - audioPosition_) * rate / 1000.0)));
        auto block = media::CQorvelAudioData::create(rate, 2, samples, audioPosition_);
        double duration = 0.0;
        block->get_Duration(&duration);
        audioPosition_ += duration;
        *out = block->unknown();
        (*out)->AddRef();
        return S_OK;
    }
    HRESULT get_TransformEnable(VARIANT_BOOL* v) override { return *v = VARIANT_FALSE, S_OK; }
    HRESULT set_TransformEnable(VARIANT_BOOL v) override
    {
        std::lock_guard lock(state_->mutex);
        if (reader_ >= 0) state_->readers[size_t(reader_)].transformEnabled = v != 0;
        return S_OK;
    }
    HRESULT set_VideoReadingFormat(IUnknown*) override { return S_OK; }
    HRESULT set_AudioReadingFormat(IUnknown* f) override
    {
        std::lock_guard lock(state_->mutex);
        if (reader_ >= 0) state_->readers[size_t(reader_)].audioReadingFormat = f;
        return S_OK;
    }

    HRESULT get_CompressedVideo(VARIANT_BOOL* v) override { return *v = VARIANT_FALSE, S_OK; }
    HRESULT set_CompressedVideo(VARIANT_BOOL v) override
    {
        return writer([&](WriterLog& w) { w.compressed = v != 0; });
    }
    HRESULT CreateFile(const com::Bstr& path) override
    {
        HRESULT hr = S_OK;
        writer([&](WriterLog& w) {
            w.path = BstrToAnsi(path);
            if (state_->source.failCreate.count(w.path)) hr = E_ACCESSDENIED;
        });
        return hr;
    }
    HRESULT WriteVideo(IUnknown* frame) override
    {
        double t = 0.0;
        int32_t w = 0, h = 0;
        if (auto raw = com::ComPtr<IUnknown>(frame).as<IQorvelUncompressedVideoFrame>()) {
            raw->get_TimeStamp(&t);
            raw->get_Width(&w);
            raw->get_Height(&h);
        } else if (auto data = com::ComPtr<IUnknown>(frame).as<IDiravuRarazData>()) {
            data->get_TimeStamp(&t);  // a compressed frame of the merger
        }
        HRESULT hr = S_OK;
        writer([&](WriterLog& log) {
            int& left = state_->source.videoWritesBeforeFailure;
            if (left == 0) {
                hr = HRESULT_DISK_FULL;
                return;
            }
            if (left > 0) --left;
            log.videoTimes.push_back(t);
            log.frameSizes.emplace_back(w, h);
        });
        return hr;
    }
    HRESULT WriteAudio(IUnknown* block) override
    {
        auto audio = com::ComPtr<IUnknown>(block).as<IQorvelAudioData>();
        double t = 0.0, d = 0.0;
        audio->get_TimeStamp(&t);
        audio->get_Duration(&d);
        return writer([&](WriterLog& w) {
            w.audioTimes.push_back(t);
            w.audioLength += d;
        });
    }
    HRESULT get_VideoFrameTrasformFilter(IUnknown** out) override
    {
        std::lock_guard lock(state_->mutex);
        *out = (new FakeTransform({state_->mutex, &state_->writers[size_t(writer_)].cropScale}))->unknown();
        (*out)->AddRef();
        return S_OK;
    }

private:
    // Waits while `holds` (asked under the lock) says so, until a release or until `ends`
    // (asked without the lock) does. Nothing signals a stop or a cancel: they are looked for
    // every millisecond.
    template <class Holds, class Ends>
    void hold(Holds&& holds, Ends&& ends)
    {
        std::unique_lock lock(state_->mutex);
        if (state_->released || !holds()) return;
        ++state_->held;
        const auto until = std::chrono::steady_clock::now() + std::chrono::minutes(3);
        bool ended = false;
        while (!state_->released && !ended) {
            if (std::chrono::steady_clock::now() > until) {
                ++state_->givenUp;
                break;
            }
            state_->changed.wait_for(lock, std::chrono::milliseconds(1));
            lock.unlock();
            ended = ends();
            lock.lock();
        }
        --state_->held;
    }

    // Runs `change` on this object's writer log, making the object a writer on first use.
    template <typename Fn>
    HRESULT writer(Fn change)
    {
        std::lock_guard lock(state_->mutex);
        if (reader_ >= 0) return media::MEDIA_E_WRONG_ROLE;
        if (writer_ < 0) {
            writer_ = int(state_->writers.size());
            state_->writers.push_back({});
        }
        change(state_->writers[size_t(writer_)]);
        return S_OK;
    }

    std::shared_ptr<State> state_;
    com::ComPtr<IVideoFileEvents> sink_;
    int32_t sinkId_ = 0;
    int reader_ = -1;
    int writer_ = -1;
    int nextFrame_ = 0;
    int lastRead_ = -2;
    bool joined_ = false;
    double audioPosition_ = 0.0;
    int audioReads_ = 0;
    int videoReads_ = 0;
};

// Completes a format by duplicating it and marking its width, and encodes each frame into a
// one-byte compressed frame, returned at once.
class FakeEncoder : public com::ComObject<IQorvelVideoEncoder> {
public:
    explicit FakeEncoder(std::shared_ptr<State> state) : state_(std::move(state)) {}
    HRESULT set_VideoFormat(IUnknown* f) override { return format_ = f, S_OK; }
    HRESULT get_VideoFormat(IUnknown** out) override
    {
        com::ComPtr<IUnknown> copy;
        format_.as<IDiravuRarazFormat>()->CreateDuplicate(copy.put());
        copy.as<IQorvelVideoFormat>()->set_Width(kCompletedWidth);
        *out = copy.detach();
        return S_OK;
    }
    HRESULT BeginEncode() override
    {
        made_ = 0;
        ready_.clear();
        return format_ ? S_OK : E_UNEXPECTED;
    }
    HRESULT get_VideoFrameTransformFilter(IUnknown** out) override { return *out = nullptr, E_NOTIMPL; }
    HRESULT EncodeFrame(int32_t, IUnknown*) override
    {
        double frameMs = 40.0;
        {
            std::lock_guard lock(state_->mutex);
            const int limit = state_->source.framesBeforeEncodeFailure;
            if (limit >= 0 && state_->encoded >= limit) return E_FAIL;
            ++state_->encoded;
        }
        double rate = 0.0;
        if (auto video = format_.as<IQorvelVideoFormat>(); video && SUCCEEDED(video->get_FrameRate(&rate)) && rate > 0)
            frameMs = 1000.0 / rate;
        auto frame = com::makeObject<media::CQorvelCompressedVideoFrame>();
        frame->set_TimeStamp(made_ * frameMs);
        frame->set_Duration(frameMs);
        frame->set_FrameType(made_ == 0 ? 1 : 2);
        frame->AllocateBuffer(1);
        ++made_;
        ready_.push_back(frame.as<IUnknown>());
        return S_OK;
    }
    HRESULT GetEncodedFrame(IUnknown** out) override
    {
        *out = nullptr;
        if (ready_.empty()) return S_FALSE;
        *out = ready_.front().detach();
        ready_.pop_front();
        return S_OK;
    }
    HRESULT EndEncode() override { return S_OK; }

private:
    std::shared_ptr<State> state_;
    com::ComPtr<IUnknown> format_;
    int64_t made_ = 0;
    std::deque<com::ComPtr<IUnknown>> ready_;
};

}  // namespace

FakeMedia::FakeMedia(FakeSource source) : state_(std::make_shared<State>())
{
    state_->source = std::move(source);
    auto state = state_;
    videoFile_ = std::make_unique<com::ScopedClassOverride>(
        media::CLSID_CVideoFile3, [state](REFIID iid, void** out) -> HRESULT {
            *out = nullptr;
            {
                std::lock_guard lock(state->mutex);
                if (++state->created == state->source.failCreation) return E_OUTOFMEMORY;
            }
            com::ComPtr<FakeVideoFile> file(new FakeVideoFile(state));
            return file->QueryInterface(iid, out);
        });
    encoder_ = std::make_unique<com::ScopedClassOverride>(media::CLSID_CQorvelVideoEncoder,
                                                          [state](REFIID iid, void** out) -> HRESULT {
                                                              com::ComPtr<FakeEncoder> encoder(new FakeEncoder(state));
                                                              return encoder->QueryInterface(iid, out);
                                                          });
    compressedFrame_ = std::make_unique<com::ScopedClassOverride>(
        media::CLSID_CQorvelCompressedVideoFrame, com::factoryFor<media::CQorvelCompressedVideoFrame>());
}

FakeMedia::~FakeMedia() = default;

std::vector<WriterLog> FakeMedia::writers() const
{
    std::lock_guard lock(state_->mutex);
    return {state_->writers.begin(), state_->writers.end()};
}

std::vector<ReaderLog> FakeMedia::readers() const
{
    std::lock_guard lock(state_->mutex);
    return {state_->readers.begin(), state_->readers.end()};
}

int FakeMedia::openFiles() const { return state_->alive.load(); }

void FakeMedia::release()
{
    std::lock_guard lock(state_->mutex);
    state_->released = true;
    state_->changed.notify_all();
}

int FakeMedia::held() const
{
    std::lock_guard lock(state_->mutex);
    return state_->held;
}

int FakeMedia::holdsGivenUp() const
{
    std::lock_guard lock(state_->mutex);
    return state_->givenUp;
}

com::ComPtr<IUnknown> makeVideoFormat(int32_t bitrate, int32_t width, int32_t height)
{
    auto format = com::makeObject<media::CQorvelVideoFormat>();
    format->set_Bitrate(bitrate);
    format->set_Width(width);
    format->set_Height(height);
    format->set_FrameRate(25.0);
    return format.as<IUnknown>();
}

com::ComPtr<IUnknown> makeAudioFormat(int32_t bitrate)
{
    auto format = com::makeObject<media::CQorvelAudioFormat>();
    format->set_Bitrate(bitrate);
    format->set_SampleRate(48000);
    format->set_Channels(2);
    return format.as<IUnknown>();
}

}  // namespace convertertest
