// The game's door to the preference store. Every read and write of a saved value goes through
// here; with no store present (a bare test engine) reads give the defaults and writes vanish.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

class Prefs {
 public:
  static int GetInt(std::string_view key, int fallback = 0);
  static float GetFloat(std::string_view key, float fallback = 0.0f);
  static std::string GetString(std::string_view key, std::string_view fallback = {});
  static void SetInt(std::string_view key, int value);
  static void SetFloat(std::string_view key, float value);
  static void SetString(std::string_view key, std::string_view value);
  static bool HasKey(std::string_view key);
  static void DeleteKey(std::string_view key);
  /// Asks for the writes so far to be made durable on disk and returns at once: the name
  /// field saves on every keystroke.
  static void Save();
  /// The writes inside fn are saved together or not at all (a purchase and what it bought).
  /// False when they could not be saved (a full disk): every one of them is undone.
  static bool Transaction(const std::function<void()>& fn);
};
