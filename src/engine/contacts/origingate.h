// The pacing of the contact pass's requests: a fixed number at a time in all, one at a time
// per origin (scheme, host and port), and a pause between two requests to one origin.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>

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

    // Held during one request (with its redirects). Its end records the end time for its
    // origin and frees the slot. The gate must outlive its passes.
    class Pass {
    public:
        Pass(Pass&& other) noexcept;
        Pass& operator=(Pass&& other) noexcept;
        ~Pass();
        const std::string& Origin() const { return origin_; }

    private:
        friend class OriginGate;
        Pass(OriginGate& gate, std::string origin);
        void Release();

        OriginGate* gate_ = nullptr;
        std::string origin_;
    };

    // Blocks until no request to `origin` is running, `delay` (raised to the floor, capped at
    // kMaxDelay) has passed since the last one ended, and a slot is free — then takes the
    // slot. Waiting for the origin holds no slot, and other origins go on meanwhile.
    // std::nullopt when `cancel` (may be null) became true while waiting.
    std::optional<Pass> Enter(const std::string& origin, std::chrono::milliseconds delay,
                              const std::atomic<bool>* cancel);
    // Wakes every waiting Enter so it sees a cancel flag set just before.
    void WakeAll();
    std::size_t FreeSlots() const;

private:
    struct OriginState {
        bool busy = false;  // a pass for it is held
        bool ended = false; // a request to it has ended (lastEnd is set)
        TimePoint lastEnd;
        std::size_t waiting = 0; // Enter calls waiting for it (keep it from being forgotten)
    };

    void Leave(const std::string& origin);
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
