#pragma once

#include "platform/media/read/VideoSource.h"

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>

namespace testsupport {

// A gate that readers wait at while it is shut: a decoder slowed down on purpose, for as long as
// the test wants it to be busy.
class DecoderGate {
public:
    void shut()
    {
        std::lock_guard lock(mutex_);
        open_ = false;
        let_ = 0;
    }
    void open()
    {
        std::lock_guard lock(mutex_);
        open_ = true;
        changed_.notify_all();
    }
    // Lets `readers` more through the shut gate, one picture each.
    void let(int readers)
    {
        std::lock_guard lock(mutex_);
        let_ += readers;
        changed_.notify_all();
    }
    // Waits while the gate is shut; counts the arrivals.
    void pass()
    {
        std::unique_lock lock(mutex_);
        ++arrived_;
        changed_.notify_all();
        changed_.wait(lock, [this] { return open_ || let_ > 0; });
        if (!open_) --let_;
    }
    // Waits until `count` readers in all have come to the gate; false after `limit`.
    bool waitForArrivals(int count, std::chrono::milliseconds limit)
    {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, limit, [&] { return arrived_ >= count; });
    }
    int arrivals()
    {
        std::lock_guard lock(mutex_);
        return arrived_;
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    bool open_ = true;
    int let_ = 0;
    int arrived_ = 0;
};

// A reader whose pictures come through a gate: every readVideo waits at it before decoding.
class GatedVideoSource final : public qorvel::media::VideoSource {
public:
    GatedVideoSource(std::unique_ptr<qorvel::media::VideoSource> inner, std::shared_ptr<DecoderGate> gate)
        : inner_(std::move(inner)), gate_(std::move(gate))
    {
    }

    HRESULT open(const std::string& path, const Progress& progress) override { return inner_->open(path, progress); }
    int32_t fileType() const override { return inner_->fileType(); }
    int32_t videoTrackCount() const override { return inner_->videoTrackCount(); }
    int32_t audioTrackCount() const override { return inner_->audioTrackCount(); }
    int32_t videoTrack() const override { return inner_->videoTrack(); }
    int32_t audioTrack() const override { return inner_->audioTrack(); }
    HRESULT selectVideoTrack(int32_t track) override { return inner_->selectVideoTrack(track); }
    HRESULT selectAudioTrack(int32_t track) override { return inner_->selectAudioTrack(track); }
    double videoDuration() const override { return inner_->videoDuration(); }
    double audioDuration() const override { return inner_->audioDuration(); }
    bool seekable() const override { return inner_->seekable(); }
    HRESULT videoFormat(IUnknown** out) override { return inner_->videoFormat(out); }
    HRESULT audioFormat(IUnknown** out) override { return inner_->audioFormat(out); }
    HRESULT seek(double ms) override { return inner_->seek(ms); }
    HRESULT readVideo(IUnknown** frame) override
    {
        gate_->pass();
        return inner_->readVideo(frame);
    }
    HRESULT readAudio(double ms, IUnknown** block) override { return inner_->readAudio(ms, block); }
    double videoCurrentTime() const override { return inner_->videoCurrentTime(); }
    double audioCurrentTime() const override { return inner_->audioCurrentTime(); }
    void setReadingFormats(const qorvel::media::ReadingFormats& formats) override
    {
        inner_->setReadingFormats(formats);
    }
    HRESULT additionalParam(const std::string& name, com::Variant* value) override
    {
        return inner_->additionalParam(name, value);
    }

private:
    std::unique_ptr<qorvel::media::VideoSource> inner_;
    std::shared_ptr<DecoderGate> gate_;
};

}  // namespace testsupport
