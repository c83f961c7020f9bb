#pragma once

#include <cstddef>
#include <cstdint>

namespace qorvel::media {

// Where the preview player sends its sound: interleaved signed 16-bit samples. The player calls
// every member from its own thread; an implementation hands the work to its device's thread.
class PreviewAudioOutput {
public:
    virtual ~PreviewAudioOutput() = default;

    // Prepares the device for this rate and channel count and drops anything queued; false when
    // there is no device to play on (the player then times itself by the steady clock).
    virtual bool Start(int sampleRate, int channels) = 0;
    // Drops what is queued and releases the device.
    virtual void Stop() = 0;
    virtual void SetPaused(bool paused) = 0;
    // Queues `count` interleaved values.
    virtual void Write(const int16_t* samples, size_t count) = 0;
    // Sound actually played since Start, in ms; it does not advance while paused or starved.
    virtual double PlayedMs() const = 0;
    // Sound written but not yet played, in ms.
    virtual double QueuedMs() const = 0;
};

}  // namespace qorvel::media
