#pragma once

// Small helpers of the own-jar suites.

#include <string>
#include <string_view>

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

}  // namespace jarheat::test
