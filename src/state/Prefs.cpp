/*
 * Forwards each call to the preference store of the current engine. Without an engine or a store,
 * getters return the caller's fallback and HasKey returns false.
 */
#include "state/Prefs.h"

#include "platform/core/engine.h"
#include "platform/prefs/preference_store.h"

namespace {
// Looked up anew on each call, so no pointer is kept across a change of engine.
axle::PreferenceStore* store() {
  axle::Engine* engine = axle::Engine::current();
  return engine ? engine->get<axle::PreferenceStore>() : nullptr;
}
}  // namespace

int Prefs::GetInt(std::string_view key, int fallback) {
  auto* s = store();
  return s ? s->get_int(key, fallback) : fallback;
}
float Prefs::GetFloat(std::string_view key, float fallback) {
  auto* s = store();
  return s ? s->get_float(key, fallback) : fallback;
}
std::string Prefs::GetString(std::string_view key, std::string_view fallback) {
  auto* s = store();
  return s ? s->get_text(key, fallback) : std::string(fallback);
}
void Prefs::SetInt(std::string_view key, int value) {
  if (auto* s = store()) s->set_int(key, value);
}
void Prefs::SetFloat(std::string_view key, float value) {
  if (auto* s = store()) s->set_float(key, value);
}
void Prefs::SetString(std::string_view key, std::string_view value) {
  if (auto* s = store()) s->set_text(key, value);
}
bool Prefs::HasKey(std::string_view key) {
  auto* s = store();
  return s && s->has(key);
}
void Prefs::DeleteKey(std::string_view key) {
  if (auto* s = store()) s->remove(key);
}
// With no store, fn still runs, so its other effects happen, and the result is true although its
// writes through Prefs are dropped.
bool Prefs::Transaction(const std::function<void()>& fn) {
  if (auto* s = store()) return s->transaction(fn);
  fn();
  return true;
}
void Prefs::Save() {
  if (auto* s = store()) s->flush();
}
