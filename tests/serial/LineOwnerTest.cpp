// The line's owner: one lease at a time, refused with the holder named, bound to the thread
// that uses it, released by scope.
#include "serial/LineOwner.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <thread>

namespace {

// Runs call on a thread of its own and waits for it.
void OnOtherThread(const std::function<void()>& call) {
    std::thread(call).join();
}

TEST(LineOwner, ASecondLeaseIsRefusedWhileOneIsHeldFromAnyThread) {
    TLineOwner line;
    TLineLease held = line.Take("monitor");
    ASSERT_TRUE(held.Held());
    EXPECT_TRUE(held.Refusal().empty());
    EXPECT_EQ(line.Holder(), "monitor");
    const struct {
        const char* where;
        bool otherThread;
    } takers[] = {{"the holder's thread", false}, {"another thread", true}};
    for (const auto& taker : takers) {
        SCOPED_TRACE(taker.where);
        auto take = [&] {
            TLineLease second = line.Take("command");
            EXPECT_FALSE(second.Held());
            EXPECT_FALSE(second);
            EXPECT_EQ(second.Refusal(), "the line is held by monitor");
        };
        taker.otherThread ? OnOtherThread(take) : take();
        // A refused lease releases nothing when it goes.
        EXPECT_EQ(line.Holder(), "monitor");
    }
}

TEST(LineOwner, OnlyTheHoldersThreadUsesTheLine) {
    TLineOwner line;
    EXPECT_FALSE(line.HeldHere());
    TLineLease lease = line.Take("command");
    EXPECT_TRUE(line.HeldHere());
    bool elsewhere = true;
    OnOtherThread([&] { elsewhere = line.HeldHere(); });
    EXPECT_FALSE(elsewhere);
    // Handed to a worker: the worker's thread uses it, the taker's no longer does.
    bool worker = false;
    OnOtherThread([&] {
        lease.MoveToThisThread();
        worker = line.HeldHere();
    });
    EXPECT_TRUE(worker);
    EXPECT_FALSE(line.HeldHere());
}

TEST(LineOwner, TheLineIsFreeWhenTheLeaseGoesOutOfScope) {
    TLineOwner line;
    {
        TLineLease first = line.Take("command");
        TLineLease moved = std::move(first); // a moved lease still holds, the old one not
        EXPECT_FALSE(first.Held());
        EXPECT_TRUE(moved.Held());
        EXPECT_EQ(line.Holder(), "command");
    }
    EXPECT_EQ(line.Holder(), "");
    EXPECT_FALSE(line.HeldHere());
    // Taken from another thread and released there, the line is free for this one.
    OnOtherThread([&] { TLineLease worker = line.Take("monitor"); });
    TLineLease again = line.Take("command");
    EXPECT_TRUE(again.Held());
    again.Release();
    EXPECT_EQ(line.Holder(), "");
}

// Leases taken and given back on two threads at once: never two held together.
TEST(LineOwner, TwoThreadsNeverHoldItTogether) {
    TLineOwner line;
    std::atomic<int> holders{0}, most{0}, taken{0};
    auto run = [&](const char* name) {
        for (int i = 0; i < 2000; ++i) {
            TLineLease lease = line.Take(name);
            if (!lease) continue;
            ++taken;
            const int now = ++holders;
            int seen = most.load();
            while (now > seen && !most.compare_exchange_weak(seen, now)) {}
            --holders;
        }
    };
    std::thread a(run, "a"), b(run, "b");
    a.join();
    b.join();
    EXPECT_EQ(most.load(), 1);
    EXPECT_GT(taken.load(), 0);
}

} // namespace
