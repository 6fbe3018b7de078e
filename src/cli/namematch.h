// Names typed on the command line against the names of the reference data.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace lumio {

// Edit distance (insert, delete, replace one character) between two UTF-8 texts,
// counted in code points, so that one kanji is one step.
std::size_t NameDistance(std::string_view a, std::string_view b);

// Up to `count` names of `candidates` nearest to `name`: smallest distance first, the
// candidates' own order among equals, each name once.
std::vector<std::string> ClosestNames(std::string_view name, const std::vector<std::string>& candidates,
                                      std::size_t count = 3);

// "知らない<what>です: <name>（近い名前: a, b, c）" for an unknown name.
std::string UnknownNameMessage(std::string_view what, std::string_view name,
                               const std::vector<std::string>& candidates);

} // namespace lumio
