/*
 * Resolves each action's key and controller button from the stored binding, falling back on the
 * built-in table, and writes changes back as swaps. SetKey and SetPad first spell the input the
 * way Input does, then hand the action's old binding to whichever action held the new one. Each
 * accepted change or reset raises a counter that Version returns.
 */
#include "state/Keymap.h"

#include "platform/input/input.h"
#include "state/PrefKeys.h"
#include "state/Prefs.h"

#include <algorithm>
#include <cctype>

namespace Keymap {

namespace {

// Arrows or WASD steer and drive, Space (or down, or S) brakes, R changes gear, P pauses, V
// the camera, C the steering; a controller's A drives, B brakes, X the gear, Y the camera.
const std::array<Entry, kActions> kEntries{{
    {Action::Left, "Left", "LEFT", {"left", "a", nullptr}, "dpad_left"},
    {Action::Right, "Right", "RIGHT", {"right", "d", nullptr}, "dpad_right"},
    {Action::Gas, "Gas", "GAS", {"up", "w", nullptr}, "a"},
    {Action::Brake, "Brake", "BRAKE", {"down", "s", "space"}, "b"},
    {Action::Gear, "Gear", "GEAR", {"r", nullptr, nullptr}, "x"},
    {Action::Pause, "Pause", "PAUSE", {"p", nullptr, nullptr}, "start"},
    {Action::Camera, "Camera", "CAMERA", {"v", nullptr, nullptr}, "y"},
    {Action::Steering, "Steering", "STEER MODE", {"c", nullptr, nullptr}, nullptr},
}};

int version = 0;

bool reserved_key(std::string_view key) { return key == "return" || key == "escape" || key == "tab" || key.empty(); }

// The cast to unsigned char matters, as std::toupper is undefined for negative values. Underscores
// become spaces for display.
std::string upper(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
  std::replace(s.begin(), s.end(), '_', ' ');
  return s;
}

}  // namespace

const std::array<Entry, kActions>& All() { return kEntries; }
// Indexes by the enum's value, so the rows of kEntries must stay in the order of Action.
const Entry& Of(Action action) { return kEntries[static_cast<std::size_t>(action)]; }

std::vector<std::string> Keys(Action action) {
  const Entry& e = Of(action);
  const std::string stored = Prefs::GetString(PrefKeys::KeyBinding(e.name));
  // A stored key replaces the whole built-in set: Gas bound to "t" no longer answers to "up" or
  // "w".
  if (!stored.empty()) return {axle::Input::key_name(stored)};
  std::vector<std::string> out;
  for (const char* k : e.keys)
    if (k) out.emplace_back(k);
  return out;
}

std::string Pad(Action action) {
  const Entry& e = Of(action);
  const std::string stored = Prefs::GetString(PrefKeys::PadBinding(e.name));
  // "none" keeps an action off the controller once its button went to another.
  if (stored == "none") return {};
  // Nothing stored means the built-in button, and an action whose table entry is null, such as
  // Steering, then has none.
  if (!stored.empty()) return axle::Input::button_name(stored);
  return e.pad ? e.pad : "";
}

// Giving "up" to Brake on the built-in keys stores "down" for Gas and "up" for Brake; Gas loses
// "w", and Brake loses "s" and "space". moved is written only when another action held the key, so
// pass in an empty optional.
bool SetKey(Action action, std::string_view key, std::optional<Moved>* moved) {
  const std::string k = axle::Input::key_name(key);
  if (reserved_key(k)) return false;
  // Read before this action's binding is overwritten, because its first key is what the other
  // action receives.
  const std::vector<std::string> old = Keys(action);
  Prefs::Transaction([&] {
    for (const Entry& other : kEntries) {
      if (other.action == action) continue;
      const std::vector<std::string> theirs = Keys(other.action);
      if (std::find(theirs.begin(), theirs.end(), k) == theirs.end()) continue;
      // The key was theirs: they take this action's first key in exchange.
      const std::string given = old.empty() ? std::string() : old.front();
      Prefs::SetString(PrefKeys::KeyBinding(other.name), given);
      if (moved) *moved = Moved{other.action, given};
    }
    Prefs::SetString(PrefKeys::KeyBinding(Of(action).name), k);
  });
  ++version;
  return true;
}

bool SetPad(Action action, std::string_view button, std::optional<Moved>* moved) {
  const std::string b = axle::Input::button_name(button);
  if (b.empty()) return false;
  const std::string old = Pad(action);
  Prefs::Transaction([&] {
    for (const Entry& other : kEntries) {
      if (other.action == action || Pad(other.action) != b) continue;
      // An empty string would read as nothing stored and bring the built-in button back, so "none"
      // is written instead. Giving "a" to Steering, which has no button, stores "none" for Gas,
      // while moved reports an empty name.
      Prefs::SetString(PrefKeys::PadBinding(other.name), old.empty() ? "none" : old);
      if (moved) *moved = Moved{other.action, old};
    }
    Prefs::SetString(PrefKeys::PadBinding(Of(action).name), b);
  });
  ++version;
  return true;
}

// Deletes the stored bindings rather than writing defaults, so Keys and Pad fall back on the
// table.
void Reset() {
  Prefs::Transaction([] {
    for (const Entry& e : kEntries) {
      Prefs::DeleteKey(PrefKeys::KeyBinding(e.name));
      Prefs::DeleteKey(PrefKeys::PadBinding(e.name));
    }
  });
  ++version;
}

// Shows just the first key: built-in Gas reads "UP" although "w" works too.
std::string KeyText(Action action) {
  const std::vector<std::string> keys = Keys(action);
  return keys.empty() ? "-" : upper(keys.front());
}

std::string PadText(Action action) {
  const std::string pad = Pad(action);
  if (pad.empty()) return "-";
  // Short, as a controller's own markings read: the d-pad by its arrows, the shoulders and
  // sticks by their letters.
  static const std::pair<const char*, const char*> kShort[] = {
      {"dpad_left", "D-PAD \u25C0"},  {"dpad_right", "D-PAD \u25B6"}, {"dpad_up", "D-PAD \u25B2"},
      {"dpad_down", "D-PAD \u25BC"},  {"left_shoulder", "PAD LB"},    {"right_shoulder", "PAD RB"},
      {"left_stick", "PAD LS"},        {"right_stick", "PAD RS"},
  };
  for (const auto& [name, text] : kShort)
    if (pad == name) return text;
  // Buttons outside the short table get their own name, so "start" reads "PAD START".
  return "PAD " + upper(pad);
}

int Version() { return version; }

}  // namespace Keymap
