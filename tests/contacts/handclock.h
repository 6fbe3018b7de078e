// A hand-moved clock for the origin gate's tests, and a worker thread that enters the gate
// and holds its pass until released: together they show who waits for what, without sleeping.
#pragma once

#include "engine/contacts/origingate.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <string>
#include <thread>

namespace lumio::test {

using contacts::GateClock;
using contacts::OriginGate;
using TimePoint = GateClock::TimePoint;

// What the gate did with one thread, as the hand clock saw it.
struct Seen {
    bool entered = false;
    bool refused = false; // Enter gave std::nullopt
    bool released = false;
    TimePoint enteredAt;
    TimePoint releasedAt;
    bool waiting = false;
    TimePoint waitingUntil;    // TimePoint::max(): for an event, not a time
    std::size_t waitCount = 0; // how often the thread began to wait
};

// A clock that moves only when the test moves it. Every wait of the gate goes through it, so
// the test sees who waits and for what, and wakes the gate itself after moving the time.
class HandClock final : public GateClock {
public:
    TimePoint Now() override
    {
        std::lock_guard lock(mutex_);
        return now_;
    }

    void WaitUntil(std::condition_variable& wake, std::unique_lock<std::mutex>& gateLock, TimePoint until) override
    {
        Update([&](Seen& seen) {
            seen.waiting = true;
            seen.waitingUntil = until;
            ++seen.waitCount;
        });
        wake.wait(gateLock);
        Update([](Seen& seen) { seen.waiting = false; });
    }

    void Advance(std::chrono::milliseconds step)
    {
        std::lock_guard lock(mutex_);
        now_ += step;
    }

    void NoteEntry(bool entered)
    {
        Update([&](Seen& seen) {
            (entered ? seen.entered : seen.refused) = true;
            seen.enteredAt = now_;
        });
    }

    void NoteRelease()
    {
        Update([&](Seen& seen) {
            seen.released = true;
            seen.releasedAt = now_;
        });
    }

    Seen Look(std::thread::id who)
    {
        std::lock_guard lock(mutex_);
        return seen_[who];
    }

    // Until the thread entered, was refused, or began its wait number `afterWaits` + 1. The
    // guard only ends a test whose gate lost a thread; no result depends on it.
    Seen AwaitSettled(std::thread::id who, std::size_t afterWaits = 0)
    {
        return Await(who, [afterWaits](const Seen& seen) {
            return seen.entered || seen.refused || (seen.waiting && seen.waitCount > afterWaits);
        });
    }

    Seen AwaitReleased(std::thread::id who)
    {
        return Await(who, [](const Seen& seen) { return seen.released; });
    }

private:
    template <class Change>
    void Update(Change change)
    {
        {
            std::lock_guard lock(mutex_);
            change(seen_[std::this_thread::get_id()]);
        }
        changed_.notify_all();
    }

    template <class Done>
    Seen Await(std::thread::id who, Done done)
    {
        std::unique_lock lock(mutex_);
        changed_.wait_for(lock, std::chrono::seconds(30), [&] { return done(seen_[who]); });
        return seen_[who];
    }

    std::mutex mutex_;
    std::condition_variable changed_;
    TimePoint now_ = TimePoint() + std::chrono::hours(24);
    std::map<std::thread::id, Seen> seen_;
};

// One request of the pass: enters the gate for its origin on a thread of its own and holds
// the pass until the test releases it.
class Worker {
public:
    Worker(OriginGate& gate, HandClock& clock, std::string origin,
           std::chrono::milliseconds delay = std::chrono::milliseconds(1000))
        : gate_(gate)
    {
        thread_ = std::thread([this, &clock, origin = std::move(origin), delay] {
            auto pass = gate_.Enter(origin, delay, &cancel_);
            clock.NoteEntry(pass.has_value());
            if (!pass)
                return;
            {
                std::unique_lock lock(mutex_);
                releaseAsked_.wait(lock, [this] { return release_; });
            }
            pass.reset();
            clock.NoteRelease();
        });
    }
    Worker(const Worker&) = delete;
    Worker& operator=(const Worker&) = delete;

    ~Worker()
    {
        Cancel();
        Release();
        thread_.join();
    }

    std::thread::id Id() const { return thread_.get_id(); }

    void Release()
    {
        {
            std::lock_guard lock(mutex_);
            release_ = true;
        }
        releaseAsked_.notify_all();
    }

    void Cancel()
    {
        cancel_.store(true);
        gate_.WakeAll();
    }

private:
    OriginGate& gate_;
    std::atomic<bool> cancel_{false};
    std::mutex mutex_;
    std::condition_variable releaseAsked_;
    bool release_ = false;
    std::thread thread_;
};

} // namespace lumio::test
