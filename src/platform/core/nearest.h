// The known name closest to a misspelt one, so that a message can say what was meant (a
// setting's key, a command-line flag).
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace axle {

/// The number of single-character insertions, deletions and substitutions from a to b.
std::size_t edit_distance(std::string_view a, std::string_view b);

/// The name of known fewest edits away from word (the first of equals); empty when known is.
std::string nearest(std::string_view word, const std::vector<std::string>& known);

}  // namespace axle
