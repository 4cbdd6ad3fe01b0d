// The display's level start (the game held, the level dressed for day, night or rain, the
// objective panel on the very first level, the start event), pause and resume, home and the
// two restarts.
#include "analytics/AnalyticsConnection.h"
#include "level/CarHandler.h"
#include "level/GamePlay.h"
#include "level/PlayedLevel.h"
#include "level/UIHandler.h"
#include "level/UIHandlerShared.h"
#include "level/drive_controls.h"
#include "level/mode_look.h"
#include "platform/audio/audio.h"
#include "platform/audio/audio_source.h"
#include "platform/core/engine.h"
#include "platform/core/wiring.h"
#include "platform/ui/button.h"
#include "platform/ui/graphics.h"
#include "state/GameConstants.h"
#include "state/LevelModes.h"
#include "state/PrefKeys.h"
#include "state/Options.h"
#include "state/Prefs.h"
#include "state/SceneIndex.h"

namespace {

using uihandler::SetActive;
using uihandler::SetObjectActive;
using Mode = GameConstants::GameMode;

void set_master_volume(axle::Engine& engine, float volume) {
  if (auto* audio = engine.get<axle::Audio>()) audio->set_master_volume(volume);
}

void play(const axle::Ref<axle::AudioSource>& source) {
  if (axle::AudioSource* s = source.get()) s->play();
}
void stop(const axle::Ref<axle::AudioSource>& source) {
  if (axle::AudioSource* s = source.get()) s->stop();
}

}  // namespace

void UIHandler::awake() {
  axle::expect_wired(object(), "UIHandler",
                     {{Complete, "Complete"}, {Fail, "Fail"}, {Pause, "Pause"}, {Objective, "Objective"},
                      {controls, "controls"}, {lvlNum, "lvlNum"}, {score, "score"}, {audioSource, "audioSource"},
                      {gamePlaySound, "gamePlaySound"}, {timerPanel, "timerPanel"},
                      {gamePlaySwitchSound, "gamePlaySwitchSound"}, {carEngineSound, "carEngineSound"},
                      {levelsCounterText, "levelsCounterText"}, {gamePlayDirectionLight, "gamePlayDirectionLight"},
                      {rainParticles, "rainParticles"}, {rainSound, "rainSound"}, {SkipBtn, "SkipBtn"}});
  manager = this;
  play(carEngineSound);
  engine().time().set_scale(0.0f);
  set_master_volume(engine(), Prefs::GetFloat(PrefKeys::Sound));
}

void UIHandler::start() {
  Options::Apply();
  uihandler::SetText(lvlNum, std::to_string(PlayedLevel::Index() + 1));
  DressLevel();
  GameConstants::controls = 0;
  // In drive, its pedal and knob shown.
  if (level::DriveControls* c = controls.get()) c->set_gear(false);
  camDefualtSetting();
  controlsDefualtSetting();
  if (Prefs::GetInt(PrefKeys::Obj) != 0 || Watching()) {
    engine().time().set_scale(DrivingScale());
  } else {
    // Once per installation, on the first level played: the objective, with the game held.
    SetActive(Objective, true);
    Prefs::SetInt(PrefKeys::Obj, 1);
  }
  StoredControls();
  uihandler::Send(Mode(), &LevelModes::LevelMode::started);
  nextLevel_ = PlayedLevel::Index();
  // The focus went while the level was loading: it starts behind the pause panel.
  if (engine().application_paused()) on_application_pause(true);
}

float UIHandler::DrivingScale() {
  // Timer levels have their own assist (more time): a slower game would give more time twice.
  if (GameConstants::SelectedMode == GameConstants::GameMode::TimerMode) return 1.0f;
  return Options::GameSpeed();
}

bool UIHandler::Driving() const {
  const auto shown = [](const axle::Ref<axle::SceneObject>& panel) { return panel && panel->active_self(); };
  return engine().time().scale() > 0.0f && !shown(Complete) && !shown(Fail) && !shown(Pause) &&
         !shown(Objective);
}

void UIHandler::on_application_pause(bool paused) {
  // The window lost the focus, the phone put the game in the background, the browser's tab was
  // hidden: the held controls have been let go, and the car must not coast on nor a timer
  // level's clock run while the player is away, so a level being driven stops behind the pause
  // panel, as the pause button stops it. Every other panel holds the run already; coming back
  // leaves the panel up for the player to resume. A replay plays on: it is only watched.
  if (paused && Driving() && !Watching()) OnPause();
}

void UIHandler::SetNightLights(bool on) {
  const auto at = [](const std::vector<axle::Ref<axle::SceneObject>>& list, int i) {
    return i >= 0 && i < static_cast<int>(list.size()) ? list[static_cast<std::size_t>(i)] : axle::Ref<axle::SceneObject>();
  };
  SetActive(at(nightModeLight, GameConstants::currentCar), on);
  SetActive(at(SpecialCarFrontLight, GameConstants::SpecialCurrentCar), on);
}

namespace {

// How each mode dresses its levels: the day sky with the night lights off for career and
// timer (which also shows its countdown), the night sky with the daylight off and the night
// lights on for night and rain (rain adds its sound and its drops).
struct Dressing {
  Mode mode;
  bool night;
  bool rain;
  bool timer;
};
constexpr Dressing kDressings[] = {
    {.mode = Mode::CareerMode, .night = false, .rain = false, .timer = false},
    {.mode = Mode::TimerMode, .night = false, .rain = false, .timer = true},
    {.mode = Mode::NightMode, .night = true, .rain = false, .timer = false},
    {.mode = Mode::RainMode, .night = true, .rain = true, .timer = false},
};

}  // namespace

void UIHandler::DressLevel() {
  const Dressing* d = nullptr;
  for (const Dressing& each : kDressings)
    if (each.mode == GameConstants::SelectedMode) d = &each;
  if (!d) return;
  if (d->rain) play(rainSound);
  // After dark under the mode's own sky where it has one (a storm's cloud).
  const LevelModes::LevelMode* mode = LevelModes::Current();
  const std::string_view own_sky = level::look_of(mode ? mode->selected_mode : -1).sky_night;
  if (material) material->main_texture = d->night ? (own_sky.empty() ? nighTexture : std::string(own_sky)) : dayTexture;
  if (d->timer) SetActive(timerPanel, true);
  if (d->timer) SetActive(moreTimeMark, Options::MoreTimeFactor() > 1.0f);
  if (d->night) SetActive(gamePlayDirectionLight, false);
  if (d->rain) SetActive(rainParticles, true);
  SetNightLights(d->night);
}

void UIHandler::OK() {
  SetActive(Objective, false);
  engine().time().set_scale(DrivingScale());
}

void UIHandler::OnPause() {
  uihandler::Send(Mode(), &LevelModes::LevelMode::paused);
  if (GameConstants::SelectedMode == Mode::RainMode) stop(rainSound);
  SetActive(Pause, true);
  engine().time().set_scale(0.0f);
  set_master_volume(engine(), 0.0f);
}

void UIHandler::OnResume() {
  SetActive(Complete, false);
  SetActive(Fail, false);
  if (GameConstants::SelectedMode == Mode::RainMode)
    play(rainSound);
  else
    stop(rainSound);
  SetActive(Pause, false);
  engine().time().set_scale(DrivingScale());
  set_master_volume(engine(), Prefs::GetFloat(PrefKeys::Sound));
}

void UIHandler::OnHome() {
  Prefs::SetInt(PrefKeys::RewardedLevelPlay, 0);
  HidePanels();
  if (AnalyticsConnection* a = AnalyticsConnection::instance.get()) a->QVT_Home_Click();
  GameConstants::isHomePressed = true;
  engine().scenes().load(SceneIndex::MainMenu);
}

void UIHandler::CompletePanelRestart() {
  HidePanels();
  // Back to the level just cleared: only a clear that moved "Current Level" on has to be
  // undone (a rewarded try, or a level above the progress, left it where it was).
  if (advancedLevel_) GameConstants::Current_Level(GameConstants::Current_Level() - 1);
  engine().scenes().load(engine().scenes().active_index());
}

void UIHandler::Restart() {
  HidePanels();
  CarHandler::isShowingAd = false;
  engine().scenes().load(engine().scenes().active_index());
}
