#include "engine/contacts/origingate.h"

#include "casename.h"
#include "handclock.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace {

LUMIO_PRINT_CASES_BY_NAME()

using lumio::contacts::GateClock;
using lumio::contacts::OriginGate;
using lumio::test::HandClock;
using lumio::test::Seen;
using lumio::test::Worker;
using TimePoint = GateClock::TimePoint;
using namespace std::chrono_literals;

class OriginGateTest : public ::testing::Test {
protected:
    // The time moves by `step`, then every waiter looks again. Returns how often `who` had
    // begun to wait before, for AwaitSettled.
    std::size_t AdvanceAndWake(std::chrono::milliseconds step, const Worker& who)
    {
        return AdvanceAndWake(gate, step, who);
    }
    std::size_t AdvanceAndWake(OriginGate& which, std::chrono::milliseconds step, const Worker& who)
    {
        clock.Advance(step);
        // Read before the wake: a wait begun after it is a new one.
        const std::size_t waits = clock.Look(who.Id()).waitCount;
        which.WakeAll();
        return waits;
    }

    HandClock clock;
    const TimePoint start = clock.Now();
    OriginGate gate{8, 1000ms, clock};
};

TEST_F(OriginGateTest, TwoOriginsGoAtOnce)
{
    Worker first(gate, clock, "https://a.example.jp");
    Worker second(gate, clock, "https://b.example.jp");
    Seen a = clock.AwaitSettled(first.Id());
    Seen b = clock.AwaitSettled(second.Id());
    EXPECT_TRUE(a.entered);
    EXPECT_TRUE(b.entered);
    EXPECT_EQ(a.waitCount + b.waitCount, 0u);
    EXPECT_EQ(gate.FreeSlots(), 6u);
}

TEST_F(OriginGateTest, OneOriginWaitsForTheEndThenForTheDelay)
{
    const std::string origin = "http://shop.example.jp";
    Worker first(gate, clock, origin, 2000ms);
    ASSERT_TRUE(clock.AwaitSettled(first.Id()).entered);
    Worker second(gate, clock, origin, 2000ms);
    Seen waiting = clock.AwaitSettled(second.Id());
    ASSERT_FALSE(waiting.entered);
    EXPECT_EQ(waiting.waitingUntil, TimePoint::max()); // the request is still running

    clock.Advance(5s); // the first request takes its time
    first.Release();
    const TimePoint ended = clock.AwaitReleased(first.Id()).releasedAt;
    EXPECT_EQ(ended, start + 5s);
    waiting = clock.AwaitSettled(second.Id(), waiting.waitCount);
    ASSERT_FALSE(waiting.entered);
    EXPECT_EQ(waiting.waitingUntil, ended + 2s);
    EXPECT_EQ(gate.FreeSlots(), 8u); // waiting for the delay takes no slot

    std::size_t waits = AdvanceAndWake(1999ms, second);
    waiting = clock.AwaitSettled(second.Id(), waits);
    EXPECT_FALSE(waiting.entered);

    waits = AdvanceAndWake(1ms, second);
    Seen entered = clock.AwaitSettled(second.Id(), waits);
    ASSERT_TRUE(entered.entered);
    EXPECT_EQ(entered.enteredAt - ended, 2s);
}

TEST_F(OriginGateTest, TheNinthRequestWaitsForASlot)
{
    std::vector<std::unique_ptr<Worker>> running;
    for (int i = 0; i < 8; ++i) {
        running.push_back(std::make_unique<Worker>(gate, clock, "https://site" + std::to_string(i) + ".example.jp"));
        ASSERT_TRUE(clock.AwaitSettled(running.back()->Id()).entered);
    }
    EXPECT_EQ(gate.FreeSlots(), 0u);
    Worker ninth(gate, clock, "https://site8.example.jp");
    Seen waiting = clock.AwaitSettled(ninth.Id());
    ASSERT_FALSE(waiting.entered);
    EXPECT_EQ(waiting.waitingUntil, TimePoint::max());

    running[3]->Release();
    Seen entered = clock.AwaitSettled(ninth.Id(), waiting.waitCount);
    EXPECT_TRUE(entered.entered);
    EXPECT_EQ(entered.enteredAt, start); // a slot is waited for, not a time
    EXPECT_EQ(gate.FreeSlots(), 0u);
}

TEST_F(OriginGateTest, AnOriginWaitingForItsDelayHoldsNoSlot)
{
    OriginGate single(1, 1000ms, clock);
    Worker first(single, clock, "https://a.example.jp");
    ASSERT_TRUE(clock.AwaitSettled(first.Id()).entered);
    first.Release();
    clock.AwaitReleased(first.Id());

    Worker again(single, clock, "https://a.example.jp");
    Seen waiting = clock.AwaitSettled(again.Id());
    ASSERT_FALSE(waiting.entered);
    EXPECT_EQ(waiting.waitingUntil, start + 1s);
    EXPECT_EQ(single.FreeSlots(), 1u);

    Worker other(single, clock, "https://b.example.jp");
    Seen otherSeen = clock.AwaitSettled(other.Id());
    ASSERT_TRUE(otherSeen.entered);
    EXPECT_EQ(otherSeen.enteredAt, start);

    // The delay over, the only slot is still taken: now it waits for the slot.
    waiting = clock.AwaitSettled(again.Id(), AdvanceAndWake(single, 1s, again));
    ASSERT_FALSE(waiting.entered);
    EXPECT_EQ(waiting.waitingUntil, TimePoint::max());
    other.Release();
    Seen entered = clock.AwaitSettled(again.Id(), waiting.waitCount);
    EXPECT_TRUE(entered.entered);
    EXPECT_EQ(entered.enteredAt, start + 1s);
}

struct DelayCase {
    const char* name;
    std::chrono::milliseconds asked;
    std::chrono::milliseconds kept;
};

class OriginGateDelayTest : public OriginGateTest, public ::testing::WithParamInterface<DelayCase> {};

TEST_P(OriginGateDelayTest, KeepsTheFloorAndTheCap)
{
    const std::string origin = "https://shop.example.jp";
    Worker first(gate, clock, origin, GetParam().asked);
    ASSERT_TRUE(clock.AwaitSettled(first.Id()).entered);
    first.Release();
    clock.AwaitReleased(first.Id());
    Worker second(gate, clock, origin, GetParam().asked);
    Seen waiting = clock.AwaitSettled(second.Id());
    ASSERT_FALSE(waiting.entered);
    EXPECT_EQ(waiting.waitingUntil, start + GetParam().kept);
}

INSTANTIATE_TEST_SUITE_P(Rows, OriginGateDelayTest,
                         ::testing::Values(DelayCase{"Zero", 0ms, 1000ms}, DelayCase{"Negative", -50ms, 1000ms},
                                           DelayCase{"BelowTheFloor", 400ms, 1000ms},
                                           DelayCase{"CrawlDelay", 5000ms, 5000ms},
                                           DelayCase{"AtTheCap", 60000ms, 60000ms},
                                           DelayCase{"OverTheCap", 3600000ms, 60000ms}),
                         lumio::test::CaseName());

TEST_F(OriginGateTest, CancelEndsAWaitWithoutAPass)
{
    Worker first(gate, clock, "https://a.example.jp");
    ASSERT_TRUE(clock.AwaitSettled(first.Id()).entered);
    Worker second(gate, clock, "https://a.example.jp");
    Seen waiting = clock.AwaitSettled(second.Id());
    ASSERT_FALSE(waiting.entered);

    second.Cancel();
    Seen ended = clock.AwaitSettled(second.Id(), waiting.waitCount);
    EXPECT_TRUE(ended.refused);
    EXPECT_FALSE(ended.entered);
    EXPECT_EQ(gate.FreeSlots(), 7u);

    std::atomic<bool> cancelled{true};
    EXPECT_FALSE(gate.Enter("https://b.example.jp", 1000ms, &cancelled));
    EXPECT_EQ(gate.FreeSlots(), 7u);
}

TEST_F(OriginGateTest, AMovedPassFreesItsSlotOnce)
{
    auto pass = gate.Enter("https://a.example.jp", 1000ms, nullptr);
    ASSERT_TRUE(pass);
    EXPECT_EQ(pass->Origin(), "https://a.example.jp");
    OriginGate::Pass moved = std::move(*pass);
    pass.reset();
    EXPECT_EQ(gate.FreeSlots(), 7u);

    auto other = gate.Enter("https://b.example.jp", 1000ms, nullptr);
    ASSERT_TRUE(other);
    EXPECT_EQ(gate.FreeSlots(), 6u);
    moved = std::move(*other); // ends the request to a.example.jp
    EXPECT_EQ(gate.FreeSlots(), 7u);
    EXPECT_EQ(moved.Origin(), "https://b.example.jp");
    other.reset();
    EXPECT_EQ(gate.FreeSlots(), 7u);
    {
        OriginGate::Pass last = std::move(moved);
    }
    EXPECT_EQ(gate.FreeSlots(), 8u);
}

// Forgetting idle origins (every 64 entries) drops the long-idle ones only: a delay still
// running is kept.
TEST_F(OriginGateTest, ManyOriginsKeepTheDelayOfARecentOne)
{
    for (int i = 0; i < 100; ++i)
        gate.Enter("https://old" + std::to_string(i) + ".example.jp", 1000ms, nullptr).reset();
    clock.Advance(61s);
    const std::string recent = "https://recent.example.jp";
    gate.Enter(recent, 1000ms, nullptr).reset();
    const TimePoint ended = clock.Now();
    for (int i = 0; i < 200; ++i) {
        clock.Advance(1ms);
        gate.Enter("https://site" + std::to_string(i) + ".example.jp", 1000ms, nullptr).reset();
    }
    Worker next(gate, clock, recent, 60s);
    Seen waiting = clock.AwaitSettled(next.Id());
    ASSERT_FALSE(waiting.entered);
    EXPECT_EQ(waiting.waitingUntil, ended + 60s);
    Worker old(gate, clock, "https://old7.example.jp");
    EXPECT_TRUE(clock.AwaitSettled(old.Id()).entered);
    EXPECT_EQ(gate.FreeSlots(), 7u);
}

// The program's own clock: a zero floor and delay let the next request in at once, and a
// cancel set while a thread waits on the real clock ends its wait.
TEST(OriginGateSteady, EntersAndCancelsOnTheSteadyClock)
{
    OriginGate gate(2, 0ms);
    auto pass = gate.Enter("https://a.example.jp", 0ms, nullptr);
    ASSERT_TRUE(pass);
    pass.reset();
    pass = gate.Enter("https://a.example.jp", 0ms, nullptr);
    ASSERT_TRUE(pass);

    std::atomic<bool> cancel{false};
    std::optional<OriginGate::Pass> waited;
    std::thread waiter([&] { waited = gate.Enter("https://a.example.jp", 0ms, &cancel); });
    cancel.store(true);
    gate.WakeAll();
    waiter.join();
    EXPECT_FALSE(waited);
    EXPECT_EQ(gate.FreeSlots(), 1u);
}

// A request under several keys (its host name and the addresses it reaches) waits for every
// one of them, and its end starts the pause of each: two names of one address share it.
TEST_F(OriginGateTest, TwoRequestsSharingAnAddressKeyShareItsPause)
{
    const std::vector<std::string> first{"name a.example.jp", "address 192.0.2.1"};
    const std::vector<std::string> second{"name b.example.jp", "address 192.0.2.1"};
    auto held = gate.Enter(first, 1000ms, nullptr);
    ASSERT_TRUE(held);
    EXPECT_EQ(gate.ReadyAt("address 192.0.2.1"), TimePoint::max());
    EXPECT_EQ(gate.ReadyAt("name b.example.jp"), TimePoint::min());
    clock.Advance(200ms);
    held.reset();
    EXPECT_EQ(gate.ReadyAt("name a.example.jp"), start + 1200ms);
    EXPECT_EQ(gate.ReadyAt("address 192.0.2.1"), start + 1200ms);

    std::optional<OriginGate::Pass> pass;
    std::thread other([&] {
        pass = gate.Enter(second, 1000ms, nullptr);
        clock.NoteEntry(pass.has_value());
    });
    const std::thread::id otherId = other.get_id();
    const Seen waiting = clock.AwaitSettled(otherId);
    EXPECT_FALSE(waiting.entered);
    EXPECT_EQ(waiting.waitingUntil, start + 1200ms);
    clock.Advance(1000ms);
    gate.WakeAll();
    other.join();
    ASSERT_TRUE(pass);
    EXPECT_EQ(clock.Look(otherId).enteredAt, start + 1200ms);
    pass.reset();
    EXPECT_EQ(gate.ReadyAt("name b.example.jp"), start + 2200ms);
    EXPECT_EQ(gate.ReadyAt("address 192.0.2.1"), start + 2200ms);
}

} // namespace
