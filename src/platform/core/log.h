// The engine log: safe from any thread, with an in-memory sink that tests and scripts read.
// Game texts are written exactly as given; no prefix is added to the message. The console
// shows a line from a chosen level up (the game shows notices, warnings and errors unless
// asked to be verbose); readers of the sink see every line whatever the console shows.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace axle::log {

// In rising order: the console shows a level and the ones after it.
enum class Level { Info, Notice, Warning, Error };

struct Line {
  Level level;
  std::string text;
};

void info(std::string_view text);
/// A milestone of the run, shown on the console by default (a scene load, a script's end).
void notice(std::string_view text);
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
/// The least level the console shows (Info, everything, by default).
void set_console_level(Level least);
/// True once a console write found its stream closed (a pipe whose reader has gone, as in
/// `axle ... 2>&1 | head`); the console stays quiet from then on.
bool console_closed();

/// text with each line break (and the blanks round it) folded into "; " (a blank after a
/// colon), so that a message spanning lines prints as one line. Trailing breaks are dropped.
std::string one_line(std::string_view text);

}  // namespace axle::log
