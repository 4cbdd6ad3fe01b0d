/*
 * Turns gameplay moments into events of the analytics service. A level operation, whether it comes
 * as a method, by name through Call or through SendLevelEvent, ends in one level_event that reads
 * the mode's progress and words the event from its LevelModes row. A button goes through
 * button_event. Both paths meet in send, which looks the service up for each event and drops the
 * event when there is none. SendLevelEvent also needs awake to have registered an instance first;
 * the other routes do not look at it.
 */
#include "analytics/AnalyticsConnection.h"

#include "platform/analytics_sdk/analytics.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "state/LevelModes.h"
#include "state/Progress.h"

#include <map>
#include <string>

using axle::analytics::Analytics;
using axle::analytics::DependencyStatus;

namespace {

using Mode = GameConstants::GameMode;

// Null when no engine is current or it has no analytics service, so callers test the result before
// using it.
Analytics* service() {
  axle::Engine* engine = axle::Engine::current();
  return engine ? engine->get<Analytics>() : nullptr;
}

void send(std::string_view event, std::string_view parameter, std::string value) {
  if (Analytics* a = service()) a->log_event(event, {{std::string(parameter), std::move(value)}});
}

// A mode's level event, reporting the mode's progress.
void level_event(const LevelModes::LevelMode& mode, const LevelModes::LevelEvent& e) {
  // Read once, so the notes and the event carry the same number: at progress 7 the value is
  // value_prefix followed by 7, and note_after is logged behind a 7.
  const std::string n = std::to_string(Progress::Peek(mode));
  // The notes do not depend on the service: they are logged even when send drops the event.
  if (!e.note_before.empty()) axle::log::info(std::string(e.note_before) + n);
  send(e.name, AnalyticsConnection::kLevelParameter, std::string(e.value_prefix) + n);
  if (!e.note_after.empty()) axle::log::info(n + std::string(e.note_after));
}

// The member pointer picks which of the row's events to send; a mode without a row sends nothing.
void level_event(Mode mode, LevelModes::LevelEvent LevelModes::LevelMode::*event) {
  if (const LevelModes::LevelMode* m = LevelModes::ByGameMode(mode)) level_event(*m, m->*event);
}

// The row and event of a level-event operation's name, if it is one.
struct Found {
  // Both pointers are set together or both stay null, so testing mode is enough. They point into
  // the kModes table rather than at copies.
  const LevelModes::LevelMode* mode = nullptr;
  const LevelModes::LevelEvent* event = nullptr;
};
Found level_operation(std::string_view name) {
  for (const LevelModes::LevelMode& m : LevelModes::kModes)
    for (auto field : LevelModes::kLevelEvents)
      if ((m.*field).operation == name) return {&m, &(m.*field)};
  return {};
}

void button_event(std::string_view name) { send(name, name, std::string(name)); }

// The other operations by name (the level events' names are in the modes' table).
using Operation = void (AnalyticsConnection::*)();
// Keys are operation names, which can differ from the event sent: "MainMenu" sends
// "QVT_MainMenu_Click". The transparent std::less<> lets find and count take a string_view without
// building a string.
const std::map<std::string, Operation, std::less<>>& operations() {
  static const std::map<std::string, Operation, std::less<>> ops = {
      {"MainMenu", &AnalyticsConnection::MainMenu},
      {"QVT_Play_Click", &AnalyticsConnection::QVT_Play_Click},
      {"QVT_Shop_Click", &AnalyticsConnection::QVT_Shop_Click},
      {"QVT_Rate_Click", &AnalyticsConnection::QVT_Rate_Click},
      {"MergeCar", &AnalyticsConnection::MergeCar},
      {"MergeCarEXIT", &AnalyticsConnection::MergeCarEXIT},
      {"QVT_Home_Click", &AnalyticsConnection::QVT_Home_Click},
      {"QVT_Revive_Click", &AnalyticsConnection::QVT_Revive_Click},
      {"button1", &AnalyticsConnection::button1},
  };
  return ops;
}

}  // namespace

bool AnalyticsConnection::HasOperation(std::string_view operation) {
  // Looks in the same two places as Call, so it is true for exactly the names Call accepts.
  return level_operation(operation).mode || operations().count(operation) != 0;
}

// True means the name was known, not that an event went out: without a service the result is still
// true.
bool AnalyticsConnection::Call(std::string_view operation) {
  if (const Found f = level_operation(operation); f.mode) {
    // Works from the table row, not from the method of the same name, so the row's operation text
    // decides which level names are accepted.
    level_event(*f.mode, *f.event);
    return true;
  }
  const auto& ops = operations();
  const auto it = ops.find(operation);
  if (it == ops.end()) return false;
  (this->*(it->second))();
  return true;
}

void AnalyticsConnection::SendLevelEvent(const LevelModes::LevelMode& mode,
                                         LevelModes::LevelEvent LevelModes::LevelMode::*event) {
  // The instance only gates the call; the sending itself uses nothing of the object.
  if (instance) level_event(mode, mode.*event);
}

void AnalyticsConnection::awake() {
  // The first object to wake keeps the registration; a later one neither replaces it nor asks to
  // outlive its scene.
  if (!instance) {
    instance = this;
    object().dont_destroy_on_load();
  }
}

void AnalyticsConnection::start() {
  invoke("CheckDependencies", kCheckDelay, [this] { CheckDependencies(); });
}

void AnalyticsConnection::CheckDependencies() {
  // Fetched before the wait and captured by the continuation, which therefore needs neither this
  // object nor another engine lookup.
  Analytics* analytics = service();
  if (!analytics) return;
  // The continuation runs on the service's thread: it touches the service and the log only.
  analytics->check_and_fix_dependencies().then([analytics](DependencyStatus status) {
    if (status == DependencyStatus::Available) {
      axle::log::info("Analytics SDK is available.");
      (void)analytics->default_app();
      // Comes before the login event, so that event is logged with collection already on.
      analytics->set_collection_enabled(true);
      analytics->log_event(axle::analytics::kEventLogin);
    } else {
      // This branch only logs; the collection setting stays as it was.
      axle::log::error("Could not resolve all analytics SDK dependencies: " +
                       std::string(axle::analytics::status_name(status)));
      axle::log::info("Analytics SDK is not safe to use here.");
    }
  });
}

// The level events by mode, each as the modes' table has it.
using LevelModes::LevelMode;
// Names without a mode in them, such as levelstarted, levelFailed and _levelClear, belong to
// career mode.
void AnalyticsConnection::levelstarted_Timer() { level_event(Mode::TimerMode, &LevelMode::started); }
void AnalyticsConnection::levelstarted() { level_event(Mode::CareerMode, &LevelMode::started); }
void AnalyticsConnection::levelstartedNight() { level_event(Mode::NightMode, &LevelMode::started); }
void AnalyticsConnection::levelstartedRain() { level_event(Mode::RainMode, &LevelMode::started); }
void AnalyticsConnection::levelPasueTimer() { level_event(Mode::TimerMode, &LevelMode::paused); }
void AnalyticsConnection::levelPasueCareer() { level_event(Mode::CareerMode, &LevelMode::paused); }
void AnalyticsConnection::levelPasueNight() { level_event(Mode::NightMode, &LevelMode::paused); }
void AnalyticsConnection::levelPasueRain() { level_event(Mode::RainMode, &LevelMode::paused); }
void AnalyticsConnection::levelFailed_Timer() { level_event(Mode::TimerMode, &LevelMode::failed); }
void AnalyticsConnection::levelFailed() { level_event(Mode::CareerMode, &LevelMode::failed); }
void AnalyticsConnection::levelFailedNight() { level_event(Mode::NightMode, &LevelMode::failed); }
void AnalyticsConnection::levelFailedRain() { level_event(Mode::RainMode, &LevelMode::failed); }
void AnalyticsConnection::_levelCleartimer() { level_event(Mode::TimerMode, &LevelMode::cleared); }
void AnalyticsConnection::_levelClear() { level_event(Mode::CareerMode, &LevelMode::cleared); }
void AnalyticsConnection::levelClearNight() { level_event(Mode::NightMode, &LevelMode::cleared); }
void AnalyticsConnection::levelClearRain() { level_event(Mode::RainMode, &LevelMode::cleared); }

void AnalyticsConnection::MainMenu() { button_event("QVT_MainMenu_Click"); }
void AnalyticsConnection::QVT_Play_Click() { button_event("QVT_Play_Click"); }
void AnalyticsConnection::QVT_Shop_Click() { button_event("QVT_Shop_Click"); }
void AnalyticsConnection::QVT_Rate_Click() { button_event("QVT_Rate_Click"); }
void AnalyticsConnection::MergeCar() { button_event("QVT_MergeCar_Click"); }
void AnalyticsConnection::MergeCarEXIT() { button_event("QVT_MergeCar_Exit"); }
void AnalyticsConnection::QVT_Home_Click() { button_event("QVT_Home_Click"); }
void AnalyticsConnection::QVT_Revive_Click() { button_event("QVT_Revive_Click"); }

void AnalyticsConnection::button1() {
  // Goes round send, which would attach a parameter, and so makes its own null test.
  if (Analytics* a = service()) a->log_event(axle::analytics::kEventAppOpen);
}
