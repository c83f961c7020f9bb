/*
 * Tests that events posted from another thread run only on the owner thread, both with a manually
 * pumped dispatcher and with the Qt one, and that a connection point accepts only sinks of its own
 * interface. The manual test advises a recording sink, posts a fan-out from a worker, and sees
 * nothing arrive until the owner pumps. Advise hands out a cookie that Unadvise accepts once.
 */
#include "platform/com/ConnectionPoint.h"
#include "platform/com/Dispatch.h"
#include "platform/com/OwnerThreadDispatcher.h"
#include "platform/com/qt/QtOwnerThreadDispatcher.h"

#include <QCoreApplication>
#include <QTimer>

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>

namespace {

struct IProgressEvents : IDispatch {
    static constexpr IID iid = "{22222222-3333-4444-5555-666666666666}"_guid;
    using Base = IDispatch;

protected:
    ~IProgressEvents() = default;
};

class RecordingSink : public com::ComObject<IProgressEvents> {
public:
    // Records the member, the first argument as an integer (0 when there is none) and the calling
    // thread, so tests can check where a call ran.
    HRESULT Invoke(DISPID member, const std::vector<com::Variant>& args, com::Variant*) override
    {
        calls.push_back({member, args.empty() ? 0 : args[0].toInt(), std::this_thread::get_id()});
        return S_OK;
    }
    struct Call {
        DISPID member;
        int32_t value;
        std::thread::id thread;
    };
    std::vector<Call> calls;
};

// A worker posts an event; it must reach every advised sink on the owner thread only.
TEST(OwnerThreadDispatcher, EventFromWorkerArrivesOnOwnerThread)
{
    auto dispatcher = std::make_shared<com::ManualDispatcher>();
    // Makes the manual dispatcher current for this thread for the length of the test.
    com::ScopedApartment apartment(dispatcher);
    ASSERT_EQ(com::currentDispatcher(), dispatcher);

    com::ComPtr<com::ConnectionPoint<IProgressEvents>> point(new com::ConnectionPoint<IProgressEvents>);
    com::ComPtr<RecordingSink> sink(new RecordingSink);
    uint32_t cookie = 0;
    ASSERT_EQ(point->Advise(sink->unknown(), &cookie), S_OK);

    std::thread worker([&] {
        EXPECT_FALSE(dispatcher->onOwnerThread());
        dispatcher->post(
            [&] { point->forEachSink([](IProgressEvents* s) { s->Invoke(10, {com::Variant(5000)}, nullptr); }); });
    });
    worker.join();
    EXPECT_TRUE(sink->calls.empty()) << "nothing runs before the owner pumps";
    // Returns the number of tasks it ran: here only the worker's single post.
    EXPECT_EQ(dispatcher->waitAndPump(std::chrono::seconds(5)), 1u);
    ASSERT_EQ(sink->calls.size(), 1u);
    EXPECT_EQ(sink->calls[0].member, 10);
    EXPECT_EQ(sink->calls[0].value, 5000);
    EXPECT_EQ(sink->calls[0].thread, std::this_thread::get_id());

    EXPECT_EQ(point->Unadvise(cookie), S_OK);
    EXPECT_EQ(point->Unadvise(cookie), CONNECT_E_NOCONNECTION);
}

TEST(OwnerThreadDispatcher, QtDispatcherRunsPostedWorkInTheEventLoop)
{
    int argc = 0;
    // The Qt dispatcher needs a running event loop, so the test owns the application and runs exec
    // itself.
    QCoreApplication app(argc, nullptr);
    com::QtOwnerThreadDispatcher dispatcher;
    std::atomic<std::thread::id> ranOn{};
    // What a task holds is released where it ran, whichever thread posted it.
    struct Held {
        // Atomic because it is set in a destructor whose thread the test cannot choose.
        std::atomic<std::thread::id>* releasedOn;
        ~Held() { *releasedOn = std::this_thread::get_id(); }
    };
    std::atomic<std::thread::id> releasedOn{};
    std::thread worker([&] {
        auto held = std::make_shared<Held>(&releasedOn);
        // The shared pointer is moved into the task, so the task is its only owner and its
        // destructor runs wherever the task is destroyed.
        dispatcher.post([&, held = std::move(held)] {
            ranOn = std::this_thread::get_id();
            QCoreApplication::quit();
        });
    });
    // If the post never arrives, this exits with 1 after five seconds, so the test fails instead
    // of hanging.
    QTimer::singleShot(5000, &app, [] { QCoreApplication::exit(1); });
    EXPECT_EQ(app.exec(), 0);
    worker.join();
    EXPECT_EQ(ranOn.load(), std::this_thread::get_id());
    EXPECT_EQ(releasedOn.load(), std::this_thread::get_id());
    EXPECT_TRUE(dispatcher.onOwnerThread());
}

struct IOther : IUnknown {
    static constexpr IID iid = "{33333333-3333-4444-5555-666666666666}"_guid;
    using Base = IUnknown;

protected:
    ~IOther() = default;
};
class Other : public com::ComObject<IOther> {};

TEST(ConnectionPoint, RefusesSinksOfTheWrongInterface)
{
    com::ComPtr<com::ConnectionPoint<IProgressEvents>> point(new com::ConnectionPoint<IProgressEvents>);
    com::ComPtr<IOther> other(new Other);
    uint32_t cookie = 0;
    // IOther is not IProgressEvents, so the point refuses to connect it.
    EXPECT_EQ(point->Advise(other.get(), &cookie), CONNECT_E_CANNOTCONNECT);
    EXPECT_EQ(point->Advise(nullptr, &cookie), E_POINTER);
}

}  // namespace
