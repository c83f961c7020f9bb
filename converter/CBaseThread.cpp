#include "converter/CBaseThread.h"

#include "converter/ConverterErrors.h"

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <system_error>

namespace qorvel::converter {

namespace {
thread_local const CBaseThread* CurrentWorker = nullptr;
}  // namespace

CBaseThread::CBaseThread(ProcessorMask mask) : AffinityMask(mask.Empty() ? ProcessorMask::OfProcess() : mask) {}

CBaseThread::~CBaseThread() { Stop(); }

int CBaseThread::Start(int priority)
{
    if (IsRunning()) return 0;
    // A thread that ended by itself is still to be joined before a new one takes its place.
    if (Handle.joinable()) Handle.join();
    {
        std::lock_guard lock(PriorityLock);
        Priority = priority;
        ThreadId = 0;
    }
    Error.store(0, std::memory_order_relaxed);
    Paused.store(false, std::memory_order_relaxed);
    StopRequested.store(false, std::memory_order_release);
    Running.store(true, std::memory_order_release);
    try {
        Handle = std::thread(&CBaseThread::Entry, this);
    } catch (const std::system_error&) {
        Running.store(false, std::memory_order_release);
        return 0;
    }
    return 1;
}

const CBaseThread* CBaseThread::Current() { return CurrentWorker; }

int32_t CBaseThread::FailureError() const { return ConverterError::SliceFailed; }

void CBaseThread::Pause() { Paused.store(true, std::memory_order_relaxed); }

void CBaseThread::Resume() { Paused.store(false, std::memory_order_relaxed); }

void CBaseThread::Wake()
{
    {
        std::lock_guard lock(WakeLock);
        Woken = true;
    }
    WakeSignal.notify_all();
}

bool CBaseThread::WaitForEnd(std::chrono::milliseconds timeout)
{
    std::unique_lock lock(WakeLock);
    return WakeSignal.wait_for(lock, timeout, [this] { return !IsRunning(); });
}

bool CBaseThread::WaitForWake(std::chrono::milliseconds timeout)
{
    std::unique_lock lock(WakeLock);
    WakeSignal.wait_for(lock, timeout, [this] { return Woken || !IsRunning(); });
    Woken = false;
    return IsRunning();
}

void CBaseThread::Stop()
{
    StopRequested.store(true, std::memory_order_release);
    Running.store(false, std::memory_order_release);
    Wake();
    if (!Handle.joinable()) return;
    if (Handle.get_id() == std::this_thread::get_id())
        Handle.detach();  // asked from inside Run: it ends when Run returns
    else Handle.join();
}

bool CBaseThread::SetPriority(int priority)
{
    std::lock_guard lock(PriorityLock);
    Priority = priority;
    return ThreadId == 0 || ApplyPriority();
}

int CBaseThread::GetPriority() const
{
    std::lock_guard lock(PriorityLock);
    return Priority;
}

void CBaseThread::Entry()
{
    CurrentWorker = this;
    AffinityMask.BindCallingThread();
    {
        std::lock_guard lock(PriorityLock);
        ThreadId = gettid();
        errno = 0;
        int nice = getpriority(PRIO_PROCESS, ThreadId);
        BaseNice = errno == 0 ? nice : 0;
        ApplyPriority();
    }
    try {
        Run();
    } catch (...) {
        if (GetError() == 0) SetError(FailureError());
    }
    // Run clears the flag itself; this covers a body that forgot to, or was cut short.
    Running.store(false, std::memory_order_release);
    Wake();
    WakeOwner();
}

// Linux gives each thread a nice value of its own; a higher priority is a lower nice value.
bool CBaseThread::ApplyPriority()
{
    int nice = std::clamp(BaseNice - Priority, -20, 19);
    return setpriority(PRIO_PROCESS, id_t(ThreadId), nice) == 0;
}

}  // namespace qorvel::converter
