#pragma once

#include "platform/media/ffmpeg/ClockJoins.h"
#include "platform/media/ffmpeg/MediaHandles.h"

#include <functional>
#include <string>
#include <utility>

namespace qorvel::media {

// Where a demuxer reads from: a file by its path, or (DVD) any byte source behind a custom
// I/O context made afresh for every demuxer opened on it.
struct InputSpec {
    std::string url;                        // a path: FFmpeg reads it with its "file" protocol, whatever it looks like
    const AVInputFormat* format = nullptr;  // null: FFmpeg probes
    std::function<IoContextPtr()> makeIo;   // null: FFmpeg opens `url` itself
    // Take the container's stated stream ends as they are instead of decoding each stream's
    // tail: for a second reader of a source whose exact length is already known.
    bool statedEnds = false;
};

// One opened demuxer with its I/O. FFmpeg's blocking calls on it can be interrupted: the
// interrupt check runs often during I/O and stops the call when it answers true.
class DemuxerInput {
public:
    using InterruptCheck = std::function<bool()>;

    DemuxerInput() = default;
    DemuxerInput(const DemuxerInput&) = delete;
    DemuxerInput& operator=(const DemuxerInput&) = delete;

    HRESULT open(const InputSpec& spec, InterruptCheck interrupt = {});
    void close();

    AVFormatContext* get() const { return context_.get(); }
    AVFormatContext* operator->() const { return context_.get(); }
    explicit operator bool() const { return bool(context_); }
    // Swaps the interrupt check (for instance once opening is over).
    void setInterruptCheck(InterruptCheck interrupt) { interrupt_ = std::move(interrupt); }
    // Size of the input in bytes, or -1 when unknown; bytes read so far (also while opening).
    int64_t size() const;
    int64_t bytesRead() const;
    // Where the source's clock jumps, for every stream decoded from this demuxer (PacketTimeline).
    const ClockJoins& clockJoins() const { return joins_; }
    void setClockJoins(ClockJoins joins) { joins_ = std::move(joins); }
    // Called before a seek of stream `index` to `timestamp` (in its time base): a container
    // without an index of its own puts where the demuxer is to land in the stream's index there.
    using SeekPreparation = std::function<void(AVFormatContext*, int index, int64_t timestamp)>;
    void setSeekPreparation(SeekPreparation prepare) { prepare_ = std::move(prepare); }
    void prepareSeek(int index, int64_t timestamp)
    {
        if (prepare_ && context_) prepare_(context_.get(), index, timestamp);
    }
    // Called on every packet read for decoding or measuring: gives it what the container stores of
    // it and FFmpeg's demuxer leaves out (a time it cannot read).
    using PacketRepair = std::function<void(const AVFormatContext*, AVPacket*)>;
    void setPacketRepair(PacketRepair repair) { repair_ = std::move(repair); }
    void repair(AVPacket* packet) const
    {
        if (repair_ && context_) repair_(context_.get(), packet);
    }
    // The file read, by its path; empty where the bytes come from elsewhere.
    const std::string& path() const { return path_; }

private:
    static int interruptCallback(void* self);

    InterruptCheck interrupt_;
    AVFormatContext* raw_ = nullptr;  // the context, also while avformat_open_input runs
    IoContextPtr io_;                 // outlives the context that reads through it
    InputFormatPtr context_;
    ClockJoins joins_;
    SeekPreparation prepare_;
    PacketRepair repair_;
    std::string path_;
};

}  // namespace qorvel::media
