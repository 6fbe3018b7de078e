/*
 * Paces requests by key under one mutex. Enter registers as a waiter on each key and sleeps on one
 * condition variable until every key is free and past its pause and a slot is open; then it marks
 * the keys busy and returns a Pass. Destroying or overwriting the Pass calls Leave, which stamps
 * each key's end time and spacing, frees the slot and wakes every waiter to check again.
 */
#include "engine/contacts/origingate.h"

#include <algorithm>
#include <utility>

namespace lumio::contacts {
namespace {

class SteadyClock final : public GateClock {
public:
    TimePoint Now() override { return std::chrono::steady_clock::now(); }
    void WaitUntil(std::condition_variable& wake, std::unique_lock<std::mutex>& lock, TimePoint until) override
    {
        // wait_until(max) may overflow inside the library: an untimed wait instead.
        if (until == TimePoint::max())
            wake.wait(lock);
        else
            wake.wait_until(lock, until);
    }
};

// How many entries pass between two looks for origins to forget.
constexpr std::size_t kTidyEvery = 64;

} // namespace

GateClock& SteadyGateClock()
{
    static SteadyClock clock;
    return clock;
}

OriginGate::OriginGate(std::size_t slots, std::chrono::milliseconds floor) : OriginGate(slots, floor, SteadyGateClock())
{
}

// freeSlots_ is declared after slots_, so it starts from the already raised count: slots 0 gives
// one slot, and a negative floor becomes zero.
OriginGate::OriginGate(std::size_t slots, std::chrono::milliseconds floor, GateClock& clock)
    : clock_(clock), slots_(std::max<std::size_t>(1, slots)), floor_(std::max(floor, std::chrono::milliseconds(0))),
      freeSlots_(slots_)
{
}

std::optional<OriginGate::Pass> OriginGate::Enter(const std::string& origin, std::chrono::milliseconds delay,
                                                  const std::atomic<bool>* cancel)
{
    return Enter(std::vector<std::string>{origin}, delay, cancel);
}

// A busy key leaves wakeAt at max, so the waiter sleeps until a Leave notifies. The pause is this
// request's spacing after each key's lastEnd: lastEnd 10.0 s and spacing 1000 ms give ready at
// 11.0 s, so a check at 10.4 s sleeps until then.
bool OriginGate::KeysFree(const std::vector<OriginState*>& states, std::chrono::milliseconds spacing, TimePoint& wakeAt)
{
    wakeAt = TimePoint::max();
    for (const OriginState* state : states) {
        if (state->busy)
            return false;
    }
    // The pause comes before the slot, so a request that must wait holds none.
    TimePoint ready = TimePoint::min();
    for (const OriginState* state : states) {
        if (state->ended)
            ready = std::max(ready, state->lastEnd + spacing);
    }
    if (ready != TimePoint::min() && clock_.Now() < ready) {
        wakeAt = ready;
        return false;
    }
    return true;
}

std::optional<OriginGate::Pass> OriginGate::Enter(std::vector<std::string> keys, std::chrono::milliseconds delay,
                                                  const std::atomic<bool>* cancel)
{
    // Sorted and deduplicated so each key's waiting count and busy flag are touched once; the Pass
    // keeps this sorted list.
    std::sort(keys.begin(), keys.end());
    keys.erase(std::unique(keys.begin(), keys.end()), keys.end());
    // Example: floor 1000 ms and delay 200 ms give 1000 ms; delay 90000 ms gives 60000 ms.
    const auto spacing = std::max(floor_, std::min(delay, kMaxDelay));
    std::unique_lock lock(mutex_);
    // Nodes of the map stay put while others come and go; `waiting` keeps these.
    std::vector<OriginState*> states;
    for (const std::string& key : keys) {
        states.push_back(&origins_[key]);
        ++states.back()->waiting;
    }
    const auto stopWaiting = [&] {
        for (OriginState* state : states)
            --state->waiting;
    };
    for (;;) {
        // Checked under the lock on every wake, which is why WakeAll takes the lock before
        // notifying.
        if (cancel != nullptr && cancel->load()) {
            stopWaiting();
            return std::nullopt;
        }
        TimePoint wakeAt;
        if (!KeysFree(states, spacing, wakeAt)) {
            clock_.WaitUntil(wake_, lock, wakeAt);
            continue;
        }
        // The slot wait is untimed: only Leave frees a slot, and it notifies.
        if (freeSlots_ == 0) {
            clock_.WaitUntil(wake_, lock, TimePoint::max());
            continue;
        }
        break;
    }
    stopWaiting();
    for (OriginState* state : states)
        state->busy = true;
    --freeSlots_;
    if (++entriesSinceTidy_ >= kTidyEvery) {
        entriesSinceTidy_ = 0;
        ForgetIdleOrigins(clock_.Now());
    }
    return Pass(*this, std::move(keys), spacing);
}

OriginGate::TimePoint OriginGate::ReadyAt(const std::string& key) const
{
    std::lock_guard lock(mutex_);
    const auto found = origins_.find(key);
    // A key that is waited on but has never ended reads as free. Unlike KeysFree, the pause here
    // is the spacing the last request asked for, not the next one's.
    if (found == origins_.end() || (!found->second.busy && !found->second.ended))
        return TimePoint::min();
    if (found->second.busy)
        return TimePoint::max();
    return found->second.lastEnd + found->second.spacing;
}

void OriginGate::Leave(const std::vector<std::string>& keys, std::chrono::milliseconds spacing)
{
    {
        std::lock_guard lock(mutex_);
        const TimePoint now = clock_.Now();
        for (const std::string& key : keys) {
            OriginState& state = origins_[key];
            state.busy = false;
            state.ended = true;
            state.lastEnd = now;
            state.spacing = spacing;
        }
        ++freeSlots_;
    }
    // Every waiter looks again: one waits for this origin, others for a slot.
    wake_.notify_all();
}

void OriginGate::WakeAll()
{
    // Taking the lock orders this after a waiter's check of its cancel flag.
    {
        std::lock_guard lock(mutex_);
    }
    wake_.notify_all();
}

std::size_t OriginGate::FreeSlots() const
{
    std::lock_guard lock(mutex_);
    return freeSlots_;
}

void OriginGate::ForgetIdleOrigins(TimePoint now)
{
    // No spacing exceeds max(floor_, kMaxDelay), so a key that ended that long ago could make
    // nobody wait, and dropping it changes no outcome; waiting keeps the pointers Enter holds
    // valid.
    const auto longest = std::max(floor_, kMaxDelay);
    std::erase_if(origins_, [&](const auto& entry) {
        const OriginState& state = entry.second;
        return !state.busy && state.waiting == 0 && (!state.ended || now - state.lastEnd >= longest);
    });
}

OriginGate::Pass::Pass(OriginGate& gate, std::vector<std::string> keys, std::chrono::milliseconds spacing)
    : gate_(&gate), keys_(std::move(keys)), spacing_(spacing)
{
}

// The source's gate becomes null, so only the moved-to pass leaves the gate.
OriginGate::Pass::Pass(Pass&& other) noexcept
    : gate_(std::exchange(other.gate_, nullptr)), keys_(std::move(other.keys_)), spacing_(other.spacing_)
{
}

OriginGate::Pass& OriginGate::Pass::operator=(Pass&& other) noexcept
{
    if (this != &other) {
        // The pass already held is released first, so its keys and slot are not lost.
        Release();
        gate_ = std::exchange(other.gate_, nullptr);
        keys_ = std::move(other.keys_);
        spacing_ = other.spacing_;
    }
    return *this;
}

OriginGate::Pass::~Pass()
{
    Release();
}

void OriginGate::Pass::Release()
{
    if (gate_ != nullptr)
        std::exchange(gate_, nullptr)->Leave(keys_, spacing_);
}

} // namespace lumio::contacts
