// Which key and which controller button drive each action of a level: the one table of key
// names. A player may put any key or button on an action (kept under "Key <Action>" and
// "Pad <Action>"); one that was already another action's moves there in exchange for the
// old one, so no key ever does two things, and the settings say so. Reset brings the
// built-in keys back.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Keymap {

enum class Action { Left, Right, Gas, Brake, Gear, Pause, Camera, Steering };
inline constexpr int kActions = static_cast<int>(Action::Steering) + 1;

struct Entry {
  Action action;
  const char* name;     // its preference keys' and its settings row's name
  const char* caption;  // what the settings call it
  std::array<const char*, 3> keys;  // the built-in keys, the first shown
  const char* pad;                  // the built-in controller button, or null
};
const std::array<Entry, kActions>& All();
const Entry& Of(Action action);

/// The keys that drive the action now: the player's one key, or the built-in ones.
std::vector<std::string> Keys(Action action);
/// The controller button that drives it now, or empty for none.
std::string Pad(Action action);

/// What a change did to another action: the action that had the key or button, and what it
/// has now.
struct Moved {
  Action other;
  std::string now;
};
/// Puts key on the action (in Input's spelling). The keys that work the menus themselves
/// (Return, Escape, Tab) are refused: false.
bool SetKey(Action action, std::string_view key, std::optional<Moved>* moved = nullptr);
bool SetPad(Action action, std::string_view button, std::optional<Moved>* moved = nullptr);
/// Every action back on its built-in keys and buttons.
void Reset();
/// "UP", "SPACE", "PAD A", "-" (nothing), as the settings show them.
std::string KeyText(Action action);
std::string PadText(Action action);
/// A stored change to the keys or buttons since start: the level binds again when it moves.
int Version();

}  // namespace Keymap
