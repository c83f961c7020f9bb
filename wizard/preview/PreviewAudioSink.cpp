/*
 * Plays preview sound through Qt Multimedia. The player's thread writes samples into a locked byte
 * queue, and a QAudioSink on this object's thread pulls them out through a read-only QIODevice.
 * Start and Stop bump a shared generation counter and queue the real open or close onto that
 * thread, where a request that is no longer current is dropped.
 */
#include "wizard/preview/PreviewAudioSink.h"

#include <QAudioDevice>
#include <QAudioFormat>
#include <QAudioSink>
#include <QIODevice>
#include <QMediaDevices>
#include <QMetaObject>

#include <algorithm>
#include <cstring>

// The pull side the sink reads from. Played time is what the sink took, less what it still
// holds in its own buffer.
class PreviewAudioSink::Buffer final : public QIODevice {
public:
    void reset(int rate, int channels)
    {
        std::lock_guard lock(mutex_);
        data_.clear();
        taken_ = 0;
        // Samples are 16-bit, so 2 bytes each: 48000 Hz stereo gives 48000 x 2 x 2 / 1000 = 192
        // bytes per ms. The rate of 0 that Stop passes makes both time queries answer 0.
        bytesPerMs_ = rate * channels * 2 / 1000.0;
    }
    void append(const int16_t* samples, size_t count)
    {
        std::lock_guard lock(mutex_);
        const char* bytes = reinterpret_cast<const char*>(samples);
        data_.insert(data_.end(), bytes, bytes + count * 2);
    }
    double takenMs() const
    {
        std::lock_guard lock(mutex_);
        return bytesPerMs_ > 0 ? double(taken_) / bytesPerMs_ : 0.0;
    }
    double queuedMs() const
    {
        std::lock_guard lock(mutex_);
        return bytesPerMs_ > 0 ? double(data_.size()) / bytesPerMs_ : 0.0;
    }
    bool isSequential() const override { return true; }
    qint64 bytesAvailable() const override
    {
        std::lock_guard lock(mutex_);
        return qint64(data_.size()) + QIODevice::bytesAvailable();
    }

protected:
    qint64 readData(char* out, qint64 max) override
    {
        std::lock_guard lock(mutex_);
        // Takes at most `max` bytes from the front of the queue and adds them to taken_; an empty
        // queue yields 0.
        size_t n = std::min(size_t(max), data_.size());
        std::copy_n(data_.begin(), n, out);
        data_.erase(data_.begin(), data_.begin() + qint64(n));
        taken_ += n;
        return qint64(n);
    }
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    mutable std::mutex mutex_;
    std::deque<char> data_;
    uint64_t taken_ = 0;
    double bytesPerMs_ = 0.0;
};

PreviewAudioSink::PreviewAudioSink() : buffer_(std::make_shared<Buffer>())
{
    hasDevice_ = !QMediaDevices::defaultAudioOutput().isNull();
}

PreviewAudioSink::~PreviewAudioSink() { close(); }

bool PreviewAudioSink::Start(int sampleRate, int channels)
{
    if (!hasDevice_) return false;
    buffer_->reset(sampleRate, channels);
    // If Stop or another Start bumps the counter before this queued open runs, open sees a newer
    // generation and does nothing.
    uint64_t generation = ++generation_;
    QMetaObject::invokeMethod(
        this, [this, sampleRate, channels, generation] { open(sampleRate, channels, generation); },
        Qt::QueuedConnection);
    return true;
}

void PreviewAudioSink::Stop()
{
    uint64_t generation = ++generation_;
    buffer_->reset(0, 0);
    QMetaObject::invokeMethod(
        this,
        [this, generation] {
            // A Start issued after this Stop holds a newer generation, so this close does not undo
            // its open.
            if (generation == generation_) close();
        },
        Qt::QueuedConnection);
}

void PreviewAudioSink::SetPaused(bool paused)
{
    QMetaObject::invokeMethod(
        this,
        [this, paused] {
            if (!sink_) return;
            if (paused) sink_->suspend();
            else sink_->resume();
        },
        Qt::QueuedConnection);
}

void PreviewAudioSink::Write(const int16_t* samples, size_t count) { buffer_->append(samples, count); }

double PreviewAudioSink::PlayedMs() const
{
    if (!playing_) return 0.0;
    // At 192 bytes per ms, 19200 bytes taken is 100 ms; with 50 ms still in the device's buffer
    // this answers 50, and never below 0.
    return std::max(0.0, buffer_->takenMs() - latencyMs_.load());
}

double PreviewAudioSink::QueuedMs() const { return buffer_->queuedMs(); }

void PreviewAudioSink::open(int sampleRate, int channels, uint64_t generation)
{
    if (generation != generation_) return;
    close();
    QAudioFormat format;
    format.setSampleRate(sampleRate);
    format.setChannelCount(channels);
    format.setSampleFormat(QAudioFormat::Int16);
    sink_ = new QAudioSink(QMediaDevices::defaultAudioOutput(), format, this);
    // The buffer is opened once and stays open across sinks; only its contents and counters are
    // reset.
    if (!buffer_->isOpen()) buffer_->open(QIODevice::ReadOnly);
    sink_->start(buffer_.get());
    // The sink's buffer size in bytes divided by bytes per ms: 9600 bytes at 192 per ms is 50 ms.
    latencyMs_ = sink_->bufferSize() / (sampleRate * channels * 2 / 1000.0);
    playing_ = true;
}

void PreviewAudioSink::close()
{
    playing_ = false;
    if (!sink_) return;
    sink_->stop();
    delete sink_;
    sink_ = nullptr;
}
