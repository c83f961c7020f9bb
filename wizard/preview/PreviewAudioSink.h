#pragma once

#include "platform/media/preview/PreviewAudioOutput.h"

#include <QObject>

#include <atomic>
#include <deque>
#include <memory>
#include <mutex>

class QAudioSink;
class QIODevice;

// The preview's sound through Qt Multimedia. The sink lives on the thread that made this object
// (the GUI thread) and pulls from a buffer that the player's thread fills; Start, Stop and
// SetPaused are handed to that thread. Without an audio device Start answers false.
class PreviewAudioSink final : public QObject, public qorvel::media::PreviewAudioOutput {
public:
    PreviewAudioSink();
    ~PreviewAudioSink() override;

    // Whether the machine has an output device at all.
    bool HasDevice() const { return hasDevice_; }

    bool Start(int sampleRate, int channels) override;
    void Stop() override;
    void SetPaused(bool paused) override;
    void Write(const int16_t* samples, size_t count) override;
    double PlayedMs() const override;
    double QueuedMs() const override;

    class Buffer;

private:
    void open(int sampleRate, int channels, uint64_t generation);
    void close();

    bool hasDevice_ = false;
    QAudioSink* sink_ = nullptr;
    std::shared_ptr<Buffer> buffer_;
    std::atomic<uint64_t> generation_{0};
    std::atomic<bool> playing_{false};
    // What the device holds beyond what it took from us, in ms.
    std::atomic<double> latencyMs_{0.0};
};
