#pragma once

// Small helpers of the own-jar suites.

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "jars/OwnJars.h"

namespace jarheat::test {

// `piece` `count` times over.
std::string Repeated(std::string_view piece, std::size_t count);

// One jar per line as "LINE: NAME | TIME100 | HEAT | COOL", the speeds in
// their shortest exact form, so that a comparison shows every bit and a
// failure reads well.
std::string Described(const jars::TJarList& list);

// The text of a [[jar]] table with these values as TOML writes them.
std::string JarTable(std::string_view name, std::string_view time100, std::string_view heat,
                     std::string_view cool);

// A conduction [[jar]] (lines: 1 [[jar]], 2 name, 3 model, 4 radius, 5
// height, 6 diffusivity, 7 start_temp, 8 come_up, 9 autoclave_cool_speed,
// 10 cooling_medium) with the example jar's values, but for `changes`: a
// key's new value as written, or "" to leave the key out.
std::string ConductionTable(std::string_view name,
                            const std::vector<std::pair<std::string, std::string>>& changes = {});

}  // namespace jarheat::test
