/*
 * Checks fw::Event through its public calls: listeners go in with Subscribe, stay in while the
 * returned token lives, and run on Invoke or InvokeForResult. The bool those two return tells an
 * event with listeners from one without. Much of the weight is on changes at awkward moments:
 * during an invoke, after the event has died, and from several threads at once. Each test builds
 * its own event, so no state passes between them.
 */
#include "fw/core/event.h"

#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <thread>
#include <vector>

#include "log_capture.h"

TEST(EventTest, ListenersRunInSubscriptionOrderUntilTheirTokenGoes) {
    fw::Event<void(int)> event;
    std::vector<int> calls;
    auto first = event.Subscribe([&](int v) { calls.push_back(v * 10 + 1); });
    fw::Subscription second = event.Subscribe([&](int v) { calls.push_back(v * 10 + 2); });
    {
        auto third = event.Subscribe([&](int v) { calls.push_back(v * 10 + 3); });
        EXPECT_TRUE(event.Invoke(1));
    }
    second.Reset();
    event.Invoke(2);
    // Invoke(1) gives 1 * 10 + 1, + 2 and + 3. The third token dies with its block and the second
    // is reset, so Invoke(2) reaches the first listener only and adds 21.
    EXPECT_EQ(calls, (std::vector<int>{11, 12, 13, 21}));
    EXPECT_FALSE(second.active());

    fw::Subscription moved = std::move(first);
    // Moving a token hands the registration over: it is neither dropped nor doubled.
    EXPECT_EQ(event.listenerCount(), 1u);
    moved = fw::Subscription();
    EXPECT_FALSE(event.Invoke(3));
}

TEST(EventTest, ReturningEventsGiveTheLastListenersValue) {
    fw::Event<int(int)> event;
    int result = -1;
    EXPECT_FALSE(event.InvokeForResult(result, 5));
    // With no listener the caller's variable must keep its old value.
    EXPECT_EQ(result, -1);
    auto a = event.Subscribe([](int v) { return v + 1; });
    auto b = event.Subscribe([](int v) { return v * 2; });
    EXPECT_TRUE(event.InvokeForResult(result, 5));
    // The listeners return 5 + 1 = 6 and then 5 * 2 = 10; the later one overwrites the earlier.
    EXPECT_EQ(result, 10);
}

TEST(EventTest, ChangesDuringAnInvokeApplyFromTheNextOne) {
    fw::Event<void()> event;
    int late = 0, self = 0;
    // The tokens live outside the listener because it writes to both while it runs.
    fw::Subscription selfToken, lateToken;
    selfToken = event.Subscribe([&] {
        ++self;
        selfToken.Reset();  // unsubscribing itself while running
        lateToken = event.Subscribe([&] { ++late; });
    });
    event.Invoke();
    EXPECT_EQ(self, 1);
    EXPECT_EQ(late, 0);
    event.Invoke();
    EXPECT_EQ(self, 1);
    EXPECT_EQ(late, 1);
}

TEST(EventTest, AListenerRemovedDuringAnInvokeIsNotCalledInIt) {
    // An earlier listener removes a later one, one at a time or all at once.
    for (bool clearAll : {false, true}) {
        SCOPED_TRACE(clearAll ? "Clear" : "Reset");
        fw::Event<int()> event;
        int later = 0;
        fw::Subscription first, second;
        first = event.Subscribe([&] {
            if (clearAll) {
                event.Clear();
            } else {
                second.Reset();
            }
            return 1;
        });
        second = event.Subscribe([&] {
            ++later;
            return 2;
        });
        int result = 0;
        EXPECT_TRUE(event.InvokeForResult(result));
        EXPECT_EQ(result, 1);
        // In the Reset pass the first listener runs again and resets a token that is already
        // empty, which must do nothing.
        event.Invoke();
        EXPECT_EQ(later, 0);
    }
}

TEST(EventTest, AFailingListenerDoesNotStopTheOthers) {
    fwtest::LogCapture log;
    fw::Event<void()> event;
    int after = 0;
    auto a = event.Subscribe([] { throw std::runtime_error("boom"); });
    auto b = event.Subscribe([&] { ++after; });
    EXPECT_NO_THROW(event.Invoke());
    EXPECT_EQ(after, 1);
    EXPECT_TRUE(log.Contains("boom", engine::LogLevel::Error));
}

TEST(EventTest, TokensOutlivingTheirEventAreHarmless) {
    fw::Subscription token;
    {
        fw::Event<void()> event;
        token = event.Subscribe([] {});
    }
    EXPECT_FALSE(token.active());
    token.Reset();
}

TEST(EventTest, SubscribingFromManyThreadsLosesNoListener) {
    fw::Event<void()> event;
    std::atomic<int> calls{0};
    constexpr int kThreads = 8, kPerThread = 200;
    // Sized up front, so each thread appends to its own inner vector and needs no lock.
    std::vector<std::vector<fw::Subscription>> kept(kThreads);
    std::atomic<bool> done{false};
    std::thread raiser([&] {
        while (!done.load()) event.Invoke();
    });
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            for (int i = 0; i < kPerThread; ++i) {
                auto token = event.Subscribe([&] { calls.fetch_add(0); });
                if (i % 2 == 0) kept[t].push_back(std::move(token));  // odd ones unsubscribe at once
            }
        });
    }
    for (auto& th : threads) th.join();
    done = true;
    raiser.join();
    // Of each thread's 200 tokens the 100 with an even i are kept: 8 * 200 / 2 = 800.
    EXPECT_EQ(event.listenerCount(), static_cast<std::size_t>(kThreads * kPerThread / 2));
}
