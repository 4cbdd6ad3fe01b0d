// The engine log: two levels, safe from any thread, with an in-memory sink that tests and
// scripts read. Game texts are written exactly as given; no prefix is added to the message.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace axle::log {

enum class Level { Info, Warning, Error };

struct Line {
  Level level;
  std::string text;
};

void info(std::string_view text);
/// Something the player or developer should fix that the game works round (a misspelt
/// setting, say).
void warn(std::string_view text);
void error(std::string_view text);

/// Lines logged since start or the last clear(), oldest first (the most recent 20,000 kept).
std::vector<Line> lines();
/// True when some kept line equals text, or contains it when partial is set.
bool contains(std::string_view text, bool partial = false);
void clear();

/// Console echo on or off (on by default). Tests turn it off to keep their output short.
void set_console(bool on);

}  // namespace axle::log
