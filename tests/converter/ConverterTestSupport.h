#pragma once

// Helpers of the converter object's tests: an event sink that records, a worker the test
// scripts step by step, and a converter that runs it.

#include "converter/CBaseThread.h"
#include "converter/CQorvelSimpleConverter.h"
#include "platform/com/OwnerThreadDispatcher.h"
#include "tests/support/WaitFor.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <thread>

namespace convertertest {

using namespace std::chrono_literals;
namespace EventId = qorvel::converter::ConverterEventId;

struct Event {
    DISPID id;
    int32_t value;
    bool operator==(const Event&) const = default;
};

inline std::ostream& operator<<(std::ostream& os, const Event& e)
{
    static const std::map<DISPID, const char*> names = {{EventId::OnProcess, "OnProcess"},
                                                        {EventId::OnError, "OnError"},
                                                        {EventId::OnStop, "OnStop"},
                                                        {EventId::OnFileSave, "OnFileSave"},
                                                        {EventId::OnNewDestinationFile, "OnNewDestinationFile"}};
    auto it = names.find(e.id);
    return os << (it == names.end() ? "?" : it->second) << ' ' << e.value;
}

inline Event OnProcess(int32_t v) { return {EventId::OnProcess, v}; }
inline Event OnError(int32_t v) { return {EventId::OnError, v}; }
inline Event OnStop(int32_t v) { return {EventId::OnStop, v}; }
inline Event OnFileSave(int32_t v) { return {EventId::OnFileSave, v}; }
inline Event OnNewDestinationFile(int32_t v) { return {EventId::OnNewDestinationFile, v}; }

// Records every event with the thread it arrived on; `handler` runs after recording.
class RecordingSink : public com::ComObject<_IQorvelSimpleConverterEvents> {
public:
    HRESULT Invoke(DISPID member, const std::vector<com::Variant>& args, com::Variant*) override
    {
        events.push_back({member, args.empty() ? -1 : args[0].toInt()});
        threads.push_back(std::this_thread::get_id());
        if (handler) handler(events.back());
        return S_OK;
    }
    // The events since the last call.
    std::vector<Event> take() { return std::exchange(events, {}); }

    std::vector<Event> events;
    std::vector<std::thread::id> threads;
    std::function<void(const Event&)> handler;
};

inline uint32_t advise(IUnknown* converter, IUnknown* sink)
{
    com::ComPtr<IConnectionPointContainer> container;
    converter->QueryInterface(IConnectionPointContainer::iid, container.putVoid());
    com::ComPtr<IConnectionPoint> point;
    EXPECT_EQ(container->FindConnectionPoint(_IQorvelSimpleConverterEvents::iid, point.put()), S_OK);
    uint32_t cookie = 0;
    EXPECT_EQ(point->Advise(sink, &cookie), S_OK);
    return cookie;
}

// Pumps until one posted task (a timer step) has run; false after `limit`.
inline bool pumpOneStep(com::ManualDispatcher& dispatcher, std::chrono::milliseconds limit = testsupport::kHangLimit)
{
    const auto until = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < until)
        if (dispatcher.waitAndPump(100ms) > 0) return true;
    return false;
}

// Pumps until `done` holds; false after `limit`.
inline bool pumpUntil(com::ManualDispatcher& dispatcher, const std::function<bool()>& done,
                      std::chrono::milliseconds limit = testsupport::kHangLimit)
{
    const auto until = std::chrono::steady_clock::now() + limit;
    while (!done()) {
        if (std::chrono::steady_clock::now() > until) return false;
        dispatcher.waitAndPump(20ms);
    }
    return true;
}

// One state a scripted worker takes.
struct ScriptStep {
    int32_t progress = 0;
    int32_t saving = 0;
    int32_t fileIndex = 0;
    bool end = false;
    int32_t error = 0;
};

// Shared between a test and the worker it scripts, which the converter owns and destroys.
struct Script {
    std::mutex mutex;
    std::condition_variable changed;
    std::deque<ScriptStep> queued;
    int applied = 0;
    int workersAlive = 0;

    void push(ScriptStep step)
    {
        std::lock_guard lock(mutex);
        queued.push_back(step);
        changed.notify_all();
    }
    // Queues a step and waits until the worker has taken it on.
    void play(ScriptStep step)
    {
        std::unique_lock lock(mutex);
        const int target = applied + int(queued.size()) + 1;
        queued.push_back(step);
        changed.notify_all();
        changed.wait_for(lock, testsupport::kHangLimit, [&] { return applied >= target; });
    }
};

class ScriptedWorker : public qorvel::converter::CBaseThread {
public:
    explicit ScriptedWorker(std::shared_ptr<Script> script) : script_(std::move(script))
    {
        std::lock_guard lock(script_->mutex);
        ++script_->workersAlive;
    }
    ~ScriptedWorker() override
    {
        Stop();
        std::lock_guard lock(script_->mutex);
        --script_->workersAlive;
        script_->changed.notify_all();
    }
    int32_t GetSavingProgress() const override { return saving_.load(); }
    int32_t GetDestinationFileIndex() const override { return fileIndex_.load(); }

protected:
    int Run() override
    {
        std::unique_lock lock(script_->mutex);
        while (IsRunning()) {
            // Short waits: a Stop from the owner is seen at once.
            if (!script_->changed.wait_for(lock, 2ms, [&] { return !script_->queued.empty(); })) continue;
            ScriptStep step = script_->queued.front();
            script_->queued.pop_front();
            SetProgress(step.progress);
            saving_ = step.saving;
            fileIndex_ = step.fileIndex;
            SetError(step.error);
            ++script_->applied;
            if (step.end) {
                script_->changed.notify_all();
                lock.unlock();
                Finish();
                return 0;
            }
            script_->changed.notify_all();
        }
        return 0;
    }

private:
    std::shared_ptr<Script> script_;
    std::atomic<int32_t> saving_{0};
    std::atomic<int32_t> fileIndex_{0};
};

// The converter object with a scripted worker in place of the conversion.
class ScriptedConverter : public qorvel::converter::CQorvelSimpleConverter {
public:
    ScriptedConverter(std::shared_ptr<com::OwnerThreadDispatcher> dispatcher, std::shared_ptr<Script> script)
        : CQorvelSimpleConverter(std::move(dispatcher)), script_(std::move(script))
    {
    }
    using CQorvelSimpleConverter::GetSettings;

protected:
    std::unique_ptr<qorvel::converter::CBaseThread> CreateWorker() override
    {
        return std::make_unique<ScriptedWorker>(script_);
    }

private:
    std::shared_ptr<Script> script_;
};

}  // namespace convertertest
