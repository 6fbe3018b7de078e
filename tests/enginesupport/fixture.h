// The pages and replies of the map and postal services that the tests serve, kept once
// in tests/fixtures for the engine, window, runner tests and the benchmarks.
#pragma once

#include <string>

namespace lumio::test {

// The bytes of tests/fixtures/<name>.
std::string Fixture(const std::string& name);

// Code page 932 bytes of a UTF-8 literal (test data is written in UTF-8).
std::string Sjis(const std::string& utf8);

} // namespace lumio::test
