// How long window tests wait for an event before they fail. Generous: the waits poll
// and end as soon as the event is there, and a busy machine must not fail a right run.
#pragma once

namespace lumio::test {

inline constexpr int kEventTimeoutMs = 60000;

} // namespace lumio::test
