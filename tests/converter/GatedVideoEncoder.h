#pragma once

// The real video encoder behind a gate the test controls, so that a test needing "before that
// slice is done" holds the slice instead of hoping the scheduler is slow enough. An encoder
// held at the gate goes on when the test opens it or when its worker is asked to stop, as a
// stop reaches an encoder between two frames.

#include "converter/CBaseThread.h"
#include "platform/com/ClassTable.h"
#include "platform/media/components/CQorvelVideoEncoder.h"
#include "platform/media/components/MediaClasses.h"
#include "platform/media/interfaces/FrameInterfaces.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

namespace convertertest {

// What the gated encoders of one conversion share with the test.
class EncoderGate {
public:
    // Whether the encoder of the slice from `sliceStart` (source ms) stops before its frame at
    // `t`, given where the slices finished so far began; asked again whenever one finishes.
    using Rule = std::function<bool(double sliceStart, double t, const std::vector<double>& finished)>;

    explicit EncoderGate(Rule rule) : rule_(std::move(rule)) {}

    // Lets every held encoder go on, and every later one pass.
    void Open()
    {
        std::lock_guard lock(mutex_);
        open_ = true;
        changed_.notify_all();
    }
    // Where each finished slice began, in the order the slices finished.
    std::vector<double> Finished() const
    {
        std::lock_guard lock(mutex_);
        return finished_;
    }
    // Where each slice now held at the gate began.
    std::vector<double> Held() const
    {
        std::lock_guard lock(mutex_);
        return held_;
    }

    // The encoders' side. Holds the calling encoder while the rule says so; false when no
    // stop nor Open came within the hang limit.
    bool Pass(double sliceStart, double t)
    {
        const auto* worker = qorvel::converter::CBaseThread::Current();
        auto free = [&] { return open_ || !rule_(sliceStart, t, finished_) || (worker && worker->IsStopRequested()); };
        std::unique_lock lock(mutex_);
        if (free()) return true;
        held_.push_back(sliceStart);
        changed_.notify_all();
        // A stop request comes without a signal: it is looked for a few times a second.
        const auto until = std::chrono::steady_clock::now() + std::chrono::minutes(3);
        bool passed = true;
        while (!free() && passed) {
            changed_.wait_for(lock, std::chrono::milliseconds(5));
            passed = std::chrono::steady_clock::now() < until;
        }
        std::erase(held_, sliceStart);
        changed_.notify_all();
        return passed;
    }
    void SliceFinished(double sliceStart)
    {
        std::lock_guard lock(mutex_);
        finished_.push_back(sliceStart);
        changed_.notify_all();
    }

private:
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    Rule rule_;
    bool open_ = false;
    std::vector<double> finished_;
    std::vector<double> held_;
};

class GatedVideoEncoder : public com::ComObject<IQorvelVideoEncoder> {
public:
    explicit GatedVideoEncoder(std::shared_ptr<EncoderGate> gate) : gate_(std::move(gate)) {}

    HRESULT set_VideoFormat(IUnknown* f) override { return real_->set_VideoFormat(f); }
    HRESULT get_VideoFormat(IUnknown** out) override { return real_->get_VideoFormat(out); }
    HRESULT BeginEncode() override
    {
        first_ = -1.0;
        return real_->BeginEncode();
    }
    HRESULT get_VideoFrameTransformFilter(IUnknown** out) override { return real_->get_VideoFrameTransformFilter(out); }
    HRESULT EncodeFrame(int32_t flags, IUnknown* frame) override
    {
        double t = 0.0;
        if (auto data = com::ComPtr<IUnknown>(frame).as<IDiravuRarazData>()) data->get_TimeStamp(&t);
        if (first_ < 0) first_ = t;
        EXPECT_TRUE(gate_->Pass(first_, t)) << "the slice from " << first_ << " ms was held for minutes";
        return real_->EncodeFrame(flags, frame);
    }
    HRESULT GetEncodedFrame(IUnknown** out) override { return real_->GetEncodedFrame(out); }
    HRESULT EndEncode() override
    {
        const HRESULT hr = real_->EndEncode();
        gate_->SliceFinished(first_);
        return hr;
    }

private:
    std::shared_ptr<EncoderGate> gate_;
    double first_ = -1.0;
    com::ComPtr<qorvel::media::CQorvelVideoEncoder> real_{new qorvel::media::CQorvelVideoEncoder};
};

// Stands gated encoders in for the real ones while it lives. Make the settings first: making
// format objects registers the media classes again, which would replace these.
inline com::ScopedClassOverride gatedEncoders(std::shared_ptr<EncoderGate> gate)
{
    return com::ScopedClassOverride(qorvel::media::CLSID_CQorvelVideoEncoder, [gate](REFIID iid, void** out) {
        com::ComPtr<GatedVideoEncoder> e(new GatedVideoEncoder(gate));
        return e->QueryInterface(iid, out);
    });
}

}  // namespace convertertest
