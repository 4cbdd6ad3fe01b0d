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

Analytics* service() {
  axle::Engine* engine = axle::Engine::current();
  return engine ? engine->get<Analytics>() : nullptr;
}

void send(std::string_view event, std::string_view parameter, std::string value) {
  if (Analytics* a = service()) a->log_event(event, {{std::string(parameter), std::move(value)}});
}

// Where a level event's log line goes, if it has one.
enum class Note { None, Before, After };

struct LevelEvent {
  std::string_view name;
  GameConstants::GameMode mode;  // whose progress the event reports
  std::string_view value_prefix;
  Note note = Note::None;
  std::string_view note_text = {};  // before: text + n; after: n + text
};

void level_event(const LevelEvent& e) {
  const std::string n = std::to_string(Progress::Peek(*LevelModes::ByGameMode(e.mode)));
  if (e.note == Note::Before) axle::log::info(std::string(e.note_text) + n);
  send(e.name, AnalyticsConnection::kLevelParameter, std::string(e.value_prefix) + n);
  if (e.note == Note::After) axle::log::info(n + std::string(e.note_text));
}

void button_event(std::string_view name) { send(name, name, std::string(name)); }

constexpr std::string_view kTimer = "QVT_Timer_Level_";
constexpr std::string_view kCareer = "QVT_Career_Level_";
constexpr std::string_view kNight = "QVT_Night_Level_";
constexpr std::string_view kRain = "QVT_Rain_Level_";

// Every operation by name: the modes' table names its level events this way.
using Operation = void (AnalyticsConnection::*)();
const std::map<std::string, Operation, std::less<>>& operations() {
  static const std::map<std::string, Operation, std::less<>> ops = {
      {"levelstarted_Timer", &AnalyticsConnection::levelstarted_Timer},
      {"levelstarted", &AnalyticsConnection::levelstarted},
      {"levelstartedNight", &AnalyticsConnection::levelstartedNight},
      {"levelstartedRain", &AnalyticsConnection::levelstartedRain},
      {"levelPasueTimer", &AnalyticsConnection::levelPasueTimer},
      {"levelPasueCareer", &AnalyticsConnection::levelPasueCareer},
      {"levelPasueNight", &AnalyticsConnection::levelPasueNight},
      {"levelPasueRain", &AnalyticsConnection::levelPasueRain},
      {"levelFailed_Timer", &AnalyticsConnection::levelFailed_Timer},
      {"levelFailed", &AnalyticsConnection::levelFailed},
      {"levelFailedNight", &AnalyticsConnection::levelFailedNight},
      {"levelFailedRain", &AnalyticsConnection::levelFailedRain},
      {"_levelCleartimer", &AnalyticsConnection::_levelCleartimer},
      {"_levelClear", &AnalyticsConnection::_levelClear},
      {"levelClearNight", &AnalyticsConnection::levelClearNight},
      {"levelClearRain", &AnalyticsConnection::levelClearRain},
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

bool AnalyticsConnection::HasOperation(std::string_view operation) { return operations().count(operation) != 0; }

bool AnalyticsConnection::Call(std::string_view operation) {
  const auto& ops = operations();
  const auto it = ops.find(operation);
  if (it == ops.end()) return false;
  (this->*(it->second))();
  return true;
}

void AnalyticsConnection::SendLevelEvent(const LevelModes::LevelMode& mode,
                                         std::string_view LevelModes::LevelMode::*event) {
  if (AnalyticsConnection* a = instance.get()) a->Call(mode.*event);
}

void AnalyticsConnection::awake() {
  if (!instance) {
    instance = this;
    object().dont_destroy_on_load();
  }
}

void AnalyticsConnection::start() {
  invoke("CheckDependencies", kCheckDelay, [this] { CheckDependencies(); });
}

void AnalyticsConnection::CheckDependencies() {
  Analytics* analytics = service();
  if (!analytics) return;
  // The continuation runs on the service's thread: it touches the service and the log only.
  analytics->check_and_fix_dependencies().then([analytics](DependencyStatus status) {
    if (status == DependencyStatus::Available) {
      axle::log::info("Analytics SDK is available.");
      (void)analytics->default_app();
      analytics->set_collection_enabled(true);
      analytics->log_event(axle::analytics::kEventLogin);
    } else {
      axle::log::error("Could not resolve all analytics SDK dependencies: " +
                       std::string(axle::analytics::status_name(status)));
      axle::log::info("Analytics SDK is not safe to use here.");
    }
  });
}

void AnalyticsConnection::levelstarted_Timer() {
  level_event({"QVT_LevelStart_Timer", Mode::TimerMode, kTimer});
}
void AnalyticsConnection::levelstarted() {
  level_event({"QVT_LevelStart_Career", Mode::CareerMode, kCareer, Note::After, "Startcareer"});
}
void AnalyticsConnection::levelstartedNight() {
  level_event({"QVT_LevelStart_Night", Mode::NightMode, kNight, Note::After, "levelstartedNight"});
}
void AnalyticsConnection::levelstartedRain() {
  level_event({"QVT_LevelStart_Rain", Mode::RainMode, kRain, Note::After, "Startrain"});
}

void AnalyticsConnection::levelPasueTimer() {
  level_event({"QVT_LevelPasue_Timer", Mode::TimerMode, kTimer});
}
void AnalyticsConnection::levelPasueCareer() {
  level_event({"QVT_LevelPasue_Career", Mode::CareerMode, kCareer});
}
void AnalyticsConnection::levelPasueNight() {
  level_event({"QVT_LevelPasue_Night", Mode::NightMode, kNight});
}
void AnalyticsConnection::levelPasueRain() {
  level_event({"QVT_LevelPasue_Rain", Mode::RainMode, kRain});
}

void AnalyticsConnection::levelFailed_Timer() {
  level_event({"QVT_LevelFailed_Timer", Mode::TimerMode, kTimer});
}
// The career fail event is the one whose value says "Current" rather than "Career".
void AnalyticsConnection::levelFailed() {
  level_event({"QVT_LevelFailed_Career", Mode::CareerMode, "QVT_Current_Level_"});
}
void AnalyticsConnection::levelFailedNight() {
  level_event({"QVT_LevelFailed_Night", Mode::NightMode, kNight});
}
void AnalyticsConnection::levelFailedRain() {
  level_event({"QVT_LevelFailed_Rain", Mode::RainMode, kRain});
}

void AnalyticsConnection::_levelCleartimer() {
  level_event({"QVT_LevelCleared_Timer", Mode::TimerMode, kTimer, Note::Before, "LevelCLearDummyTimer"});
}
void AnalyticsConnection::_levelClear() {
  level_event(
      {"QVT_LevelCleared_Career", Mode::CareerMode, kCareer, Note::Before, "LevelCLearDummyCareer"});
}
void AnalyticsConnection::levelClearNight() {
  level_event(
      {"QVT_LevelCleared_Night", Mode::NightMode, kNight, Note::Before, "LevelCLearDummyNight"});
}
void AnalyticsConnection::levelClearRain() {
  level_event({"QVT_LevelCleared_Rain", Mode::RainMode, kRain, Note::Before, "LevelCLearDummyRain"});
}

void AnalyticsConnection::MainMenu() { button_event("QVT_MainMenu_Click"); }
void AnalyticsConnection::QVT_Play_Click() { button_event("QVT_Play_Click"); }
void AnalyticsConnection::QVT_Shop_Click() { button_event("QVT_Shop_Click"); }
void AnalyticsConnection::QVT_Rate_Click() { button_event("QVT_Rate_Click"); }
void AnalyticsConnection::MergeCar() { button_event("QVT_MergeCar_Click"); }
void AnalyticsConnection::MergeCarEXIT() { button_event("QVT_MergeCar_Exit"); }
void AnalyticsConnection::QVT_Home_Click() { button_event("QVT_Home_Click"); }
void AnalyticsConnection::QVT_Revive_Click() { button_event("QVT_Revive_Click"); }

void AnalyticsConnection::button1() {
  if (Analytics* a = service()) a->log_event(axle::analytics::kEventAppOpen);
}
