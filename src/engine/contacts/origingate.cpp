#include "origingate.h"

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

OriginGate::OriginGate(std::size_t slots, std::chrono::milliseconds floor, GateClock& clock)
    : clock_(clock), slots_(std::max<std::size_t>(1, slots)), floor_(std::max(floor, std::chrono::milliseconds(0))),
      freeSlots_(slots_)
{
}

std::optional<OriginGate::Pass> OriginGate::Enter(const std::string& origin, std::chrono::milliseconds delay,
                                                  const std::atomic<bool>* cancel)
{
    const auto spacing = std::max(floor_, std::min(delay, kMaxDelay));
    std::unique_lock lock(mutex_);
    // A node of the map stays put while others come and go; `waiting` keeps this one.
    OriginState& state = origins_[origin];
    ++state.waiting;
    for (;;) {
        if (cancel != nullptr && cancel->load()) {
            --state.waiting;
            return std::nullopt;
        }
        if (state.busy) {
            clock_.WaitUntil(wake_, lock, TimePoint::max());
            continue;
        }
        // The origin's pause comes before the slot, so a site that must wait holds none.
        if (state.ended) {
            const TimePoint ready = state.lastEnd + spacing;
            if (clock_.Now() < ready) {
                clock_.WaitUntil(wake_, lock, ready);
                continue;
            }
        }
        if (freeSlots_ == 0) {
            clock_.WaitUntil(wake_, lock, TimePoint::max());
            continue;
        }
        break;
    }
    --state.waiting;
    state.busy = true;
    --freeSlots_;
    if (++entriesSinceTidy_ >= kTidyEvery) {
        entriesSinceTidy_ = 0;
        ForgetIdleOrigins(clock_.Now());
    }
    return Pass(*this, origin);
}

void OriginGate::Leave(const std::string& origin)
{
    {
        std::lock_guard lock(mutex_);
        OriginState& state = origins_[origin];
        state.busy = false;
        state.ended = true;
        state.lastEnd = clock_.Now();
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
    const auto longest = std::max(floor_, kMaxDelay);
    std::erase_if(origins_, [&](const auto& entry) {
        const OriginState& state = entry.second;
        return !state.busy && state.waiting == 0 && (!state.ended || now - state.lastEnd >= longest);
    });
}

OriginGate::Pass::Pass(OriginGate& gate, std::string origin) : gate_(&gate), origin_(std::move(origin))
{
}

OriginGate::Pass::Pass(Pass&& other) noexcept
    : gate_(std::exchange(other.gate_, nullptr)), origin_(std::move(other.origin_))
{
}

OriginGate::Pass& OriginGate::Pass::operator=(Pass&& other) noexcept
{
    if (this != &other) {
        Release();
        gate_ = std::exchange(other.gate_, nullptr);
        origin_ = std::move(other.origin_);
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
        std::exchange(gate_, nullptr)->Leave(origin_);
}

} // namespace lumio::contacts
