// A reply the fake service holds until the test lets it go, so that the test acts on the
// runner (kills it) at a known point of its run, waiting on events, not on time.
//
//   test::HeldReply held;
//   service.Handle("/v3/place/G1", held.Handler(FakeReply::Text(page), [&] { return ...; }));
//   const pid_t pid = folder.Start(args);
//   ASSERT_TRUE(held.WaitUntilHeld());
//   kill(pid, SIGKILL);
//   folder.Wait(pid);
//   held.Release();
#pragma once

#include "fakeservice.h"

#include <atomic>
#include <chrono>
#include <functional>
#include <future>
#include <memory>

namespace lumio::test {

class HeldReply {
public:
    // Gives `reply`; the first request for which `when()` is true waits for Release().
    FakeService::Handler Handler(FakeReply reply, std::function<bool()> when)
    {
        return Handler([reply](const RecordedRequest&) { return reply; }, std::move(when));
    }
    // The same with the replies of `inner`.
    FakeService::Handler Handler(FakeService::Handler inner, std::function<bool()> when)
    {
        // The route outlives this object's use: the handler keeps what it needs.
        return [state = state_, inner = std::move(inner), when = std::move(when)](const RecordedRequest& request) {
            if (when() && !state->used.exchange(true)) {
                state->held.set_value();
                state->released.wait();
            }
            return inner(request);
        };
    }

    HeldReply() = default;
    HeldReply(const HeldReply&) = delete;
    HeldReply& operator=(const HeldReply&) = delete;
    // A test that failed before releasing must not leave the service's thread waiting.
    ~HeldReply()
    {
        if (!released_)
            Release();
    }

    // False when no request was held within a minute (the run went another way).
    bool WaitUntilHeld()
    {
        return state_->held.get_future().wait_for(std::chrono::minutes(1)) == std::future_status::ready;
    }
    void Release()
    {
        released_ = true;
        state_->release.set_value();
    }

private:
    struct State {
        std::atomic<bool> used{false};
        std::promise<void> held;
        std::promise<void> release;
        std::shared_future<void> released = release.get_future().share();
    };
    std::shared_ptr<State> state_ = std::make_shared<State>();
    bool released_ = false;
};

} // namespace lumio::test
