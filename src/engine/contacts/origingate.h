// The pacing of the contact pass's requests: a fixed number at a time in all, one at a time
// per host, and a pause between two requests to one host. A request names every key of its
// host (its name, the addresses it reaches): it waits until all of them are free.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace lumio::contacts {

// Where the gate reads the time and how it waits for it: the steady clock in the program,
// a clock the test moves by hand in tests.
class GateClock {
public:
    using TimePoint = std::chrono::steady_clock::time_point;

    virtual ~GateClock() = default;
    virtual TimePoint Now() = 0;
    // Waits on `wake` (its mutex held by `lock`) until notified or until `until` has come;
    // TimePoint::max() waits for a notification only. May return early: the gate checks again.
    virtual void WaitUntil(std::condition_variable& wake, std::unique_lock<std::mutex>& lock, TimePoint until) = 0;
};

// The steady clock, shared (it has no state).
GateClock& SteadyGateClock();

class OriginGate {
public:
    using TimePoint = GateClock::TimePoint;
    // The longest pause kept between two requests to one origin, whatever a site asks.
    static constexpr std::chrono::milliseconds kMaxDelay{60000};

    explicit OriginGate(std::size_t slots = 8, std::chrono::milliseconds floor = std::chrono::milliseconds(1000));
    // `clock` must outlive the gate.
    OriginGate(std::size_t slots, std::chrono::milliseconds floor, GateClock& clock);
    OriginGate(const OriginGate&) = delete;
    OriginGate& operator=(const OriginGate&) = delete;

    // Held during one request. Its end records the end time for each of its keys and frees
    // the slot. The gate must outlive its passes.
    class Pass {
    public:
        Pass(Pass&& other) noexcept;
        Pass& operator=(Pass&& other) noexcept;
        ~Pass();
        // The first key the pass was entered with.
        const std::string& Origin() const { return keys_.front(); }

    private:
        friend class OriginGate;
        Pass(OriginGate& gate, std::vector<std::string> keys, std::chrono::milliseconds spacing);
        void Release();

        OriginGate* gate_ = nullptr;
        std::vector<std::string> keys_;
        std::chrono::milliseconds spacing_{0};
    };

    // Blocks until no request to `origin` is running, `delay` (raised to the floor, capped at
    // kMaxDelay) has passed since the last one ended, and a slot is free — then takes the
    // slot. Waiting for the origin holds no slot, and other origins go on meanwhile.
    // std::nullopt when `cancel` (may be null) became true while waiting.
    std::optional<Pass> Enter(const std::string& origin, std::chrono::milliseconds delay,
                              const std::atomic<bool>* cancel);
    // The same for a request under several keys (not empty): every one of them must be free
    // and past its pause, and all of them are held and paused together.
    std::optional<Pass> Enter(std::vector<std::string> keys, std::chrono::milliseconds delay,
                              const std::atomic<bool>* cancel);
    // When a request under `key` could enter as far as the key goes (a slot aside):
    // TimePoint::min() when it is free now, TimePoint::max() while a request holds it.
    TimePoint ReadyAt(const std::string& key) const;
    // Wakes every waiting Enter so it sees a cancel flag set just before.
    void WakeAll();
    std::size_t FreeSlots() const;

private:
    struct OriginState {
        bool busy = false;  // a pass for it is held
        bool ended = false; // a request to it has ended (lastEnd is set)
        TimePoint lastEnd;
        std::chrono::milliseconds spacing{0}; // the pause the last request asked for
        std::size_t waiting = 0;              // Enter calls waiting for it (keep it from being forgotten)
    };

    void Leave(const std::vector<std::string>& keys, std::chrono::milliseconds spacing);
    // Whether every key is free and past the pause (mutex held).
    bool KeysFree(const std::vector<OriginState*>& states, std::chrono::milliseconds spacing, TimePoint& wakeAt);
    // Drops origins idle for longer than any delay, so a long pass does not grow the table.
    void ForgetIdleOrigins(TimePoint now);

    GateClock& clock_;
    const std::size_t slots_;
    const std::chrono::milliseconds floor_;
    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::size_t freeSlots_;
    std::unordered_map<std::string, OriginState> origins_;
    std::size_t entriesSinceTidy_ = 0;
};

} // namespace lumio::contacts
