// Reproducible garbage for damaged-input tests: the same seed gives the same bytes.
#pragma once

#include <cstddef>
#include <string>

namespace lumio::test {

std::string RandomBytes(std::size_t count, unsigned seed);

} // namespace lumio::test
