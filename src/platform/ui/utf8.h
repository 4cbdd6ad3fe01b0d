// UTF-8 helpers for typed text: a character here is one Unicode code point, so a player's
// name in any script counts, limits and deletes by what they typed, never by bytes.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace axle::utf8 {

/// Number of code points (a malformed byte counts as one).
std::size_t length(std::string_view text);
/// Removes the last code point; nothing happens to an empty text.
void pop_back(std::string& text);
/// The first count code points of text.
std::string_view prefix(std::string_view text, std::size_t count);
/// Typed input made safe to store: malformed sequences and control characters (line breaks,
/// tabs, escapes) dropped, everything else kept as it was.
std::string printable(std::string_view text);

}  // namespace axle::utf8
