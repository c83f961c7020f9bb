/*
 * Runs a queue of preview commands on one worker thread that owns a PreviewEngine. Callers push
 * commands under the mutex and get increasing tickets. run() takes the commands in order, hands
 * each to the engine, then marks its ticket done so Wait() can return. Between commands, while the
 * engine plays, the thread sleeps up to the engine's idle time and steps it. Sinks, the source
 * wrapper and the audio output are read under the same mutex each time the engine uses them.
 */
#include "platform/media/preview/PreviewPlayer.h"

#include "platform/media/preview/PreviewEngine.h"
#include "platform/media/read/VideoSource.h"

#include <algorithm>
#include <optional>

namespace qorvel::media {

PreviewPlayer::PreviewPlayer(std::shared_ptr<PreviewAudioOutput> audio, TimeSource time)
    : audio_(std::move(audio)), time_(time ? std::move(time) : [] { return std::chrono::steady_clock::now(); })
{
    // thread_ is declared last, so every member run() touches is already built when the thread
    // starts.
    thread_ = std::thread([this] { run(); });
}

PreviewPlayer::~PreviewPlayer()
{
    // Quit goes through the queue, so commands queued before it are handled first. run() returns
    // after it, so the join below ends.
    push(preview::Quit{});
    if (thread_.joinable()) thread_.join();
}

void PreviewPlayer::SetPictureSink(PictureSink sink)
{
    std::lock_guard lock(mutex_);
    pictureSink_ = std::move(sink);
}

void PreviewPlayer::SetPlayStopSink(Notify sink)
{
    std::lock_guard lock(mutex_);
    playStopSink_ = std::move(sink);
}

void PreviewPlayer::SetSourceWrapper(SourceWrapper wrapper)
{
    std::lock_guard lock(mutex_);
    sourceWrapper_ = std::move(wrapper);
}

void PreviewPlayer::SetAudioOutput(std::shared_ptr<PreviewAudioOutput> audio)
{
    std::lock_guard lock(mutex_);
    audio_ = std::move(audio);
}

bool PreviewPlayer::seekWaiting()
{
    std::lock_guard lock(mutex_);
    return std::any_of(queue_.begin(), queue_.end(),
                       [](const Queued& q) { return std::holds_alternative<preview::Seek>(q.command); });
}

uint64_t PreviewPlayer::push(preview::Command command)
{
    std::lock_guard lock(mutex_);
    // Only a Seek at the back of the queue is merged. Example: queue [Play#3, Seek#4] plus a new
    // Seek overwrites #4 and returns 4, so both callers wait on one ticket and nextTicket_ stays
    // put.
    if (auto* seek = std::get_if<preview::Seek>(&command); seek && !queue_.empty()) {
        if (auto* waiting = std::get_if<preview::Seek>(&queue_.back().command)) {
            *waiting = *seek;
            return queue_.back().ticket;
        }
    }
    // Tickets start at 1, and doneTicket_ 0 means nothing is done yet.
    queue_.push_back(Queued{nextTicket_++, std::move(command)});
    wake_.notify_all();
    return queue_.back().ticket;
}

uint64_t PreviewPlayer::Open(const std::string& path, int videoTrack, int audioTrack, int width, int height,
                             double knownDuration)
{
    return push(preview::Open{path, videoTrack, audioTrack, width, height, knownDuration});
}

uint64_t PreviewPlayer::Close() { return push(preview::Close{}); }
uint64_t PreviewPlayer::Play() { return push(preview::Play{}); }
uint64_t PreviewPlayer::Pause() { return push(preview::Pause{}); }
uint64_t PreviewPlayer::Seek(double ms, bool passing) { return push(preview::Seek{ms, passing}); }
uint64_t PreviewPlayer::SetAudioStream(int track) { return push(preview::SetAudioStream{track}); }
uint64_t PreviewPlayer::Resize(int width, int height) { return push(preview::Resize{width, height}); }

bool PreviewPlayer::Wait(uint64_t ticket, std::chrono::milliseconds limit)
{
    std::unique_lock lock(mutex_);
    // Commands finish in ticket order, so any done ticket at or past this one means this one is
    // done too.
    return done_.wait_for(lock, limit, [&] { return doneTicket_ >= ticket; });
}

void PreviewPlayer::finished(uint64_t ticket)
{
    std::lock_guard lock(mutex_);
    // max keeps doneTicket_ from going back.
    doneTicket_ = std::max(doneTicket_, ticket);
    done_.notify_all();
}

PreviewPlayer::Stats PreviewPlayer::GetStats() const { return {status_.shown.load(), status_.dropped.load()}; }

void PreviewPlayer::run()
{
    // The sinks may change between calls: each is taken under the lock and called outside it.
    PreviewEngine::Outputs outputs;
    outputs.picture = [this](const Picture& picture) {
        PictureSink sink;
        {
            std::lock_guard lock(mutex_);
            sink = pictureSink_;
        }
        if (sink) sink(picture);
    };
    outputs.playStopped = [this] {
        Notify sink;
        {
            std::lock_guard lock(mutex_);
            sink = playStopSink_;
        }
        if (sink) sink();
    };
    outputs.seekWaiting = [this] { return seekWaiting(); };
    outputs.wrapSource = [this](std::unique_ptr<VideoSource> source) {
        SourceWrapper wrapper;
        {
            std::lock_guard lock(mutex_);
            wrapper = sourceWrapper_;
        }
        return wrapper ? wrapper(std::move(source)) : std::move(source);
    };
    outputs.audio = [this] {
        std::lock_guard lock(mutex_);
        return audio_;
    };
    PreviewEngine engine(status_, time_, std::move(outputs));

    for (;;) {
        std::optional<Queued> next;
        {
            std::unique_lock lock(mutex_);
            if (queue_.empty()) {
                if (engine.playing()) {
                    double wait = engine.idleMs();
                    // A wait of 0 or less skips sleeping and steps at once. A timeout or a
                    // spurious wake with the queue still empty also ends in a step.
                    if (wait > 0.0) wake_.wait_for(lock, std::chrono::duration<double, std::milli>(wait));
                } else {
                    wake_.wait(lock, [&] { return !queue_.empty(); });
                }
            }
            if (!queue_.empty()) {
                next = std::move(queue_.front());
                queue_.pop_front();
            }
        }
        if (next) {
            engine.handle(next->command);
            // Marked done only after handle returns, so Wait() sees the engine's state after the
            // command.
            finished(next->ticket);
            if (std::holds_alternative<preview::Quit>(next->command)) return;
            continue;
        }
        // Reached only when no command was taken, so queued commands always go before playback
        // steps.
        if (engine.playing()) engine.step();
    }
}

}  // namespace qorvel::media
