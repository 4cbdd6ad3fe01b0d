/*
 * Sets up a driving scene in two stages: awake publishes the loader and begins the run, then start
 * settles which vehicle is driven, switches it on, loads the level and aims the camera. The steps
 * share GameConstants::SpecialCurrentCar, through which the vehicle is looked up afresh each time,
 * so it has to be settled before the level and camera steps. The level step activates the level's
 * root, places the vehicle on the spawn point and holds it there until a delayed call frees it.
 */
#include "level/GamePlay.h"

#include "level/PlayedLevel.h"
#include "level/RunOutcome.h"
#include "platform/audio/audio_source.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/wiring.h"
#include "platform/physics/rigid_body.h"
#include "platform/tween/tweens.h"
#include "platform/vehicle/follow_camera.h"
#include "state/GameConstants.h"
#include "state/PrefKeys.h"
#include "state/Prefs.h"

#include <string>

namespace {

using axle::Ref;
using axle::Transform;

using LevelSet = std::vector<Ref<Transform>> GamePlay::*;
// Holds pointers to members, not lists, so one constant table serves whichever loader instance it
// is applied to.
struct Set {
  LevelSet roots;
  LevelSet spawns;
};
// By level-content index: 0 timer, 1 career, 2 night, 3 rain.
constexpr Set kSets[LevelModes::kModeCount] = {
    {&GamePlay::Levels, &GamePlay::spawnPoint},
    {&GamePlay::careerLvls, &GamePlay::spawnPointCareer},
    {&GamePlay::nightModeLevels, &GamePlay::spawnPointNight},
    {&GamePlay::rainModeLevels, &GamePlay::spawnPointRain},
};

// An index outside the list and an empty reference both give null, so callers need a single check.
Transform* entry(const std::vector<Ref<Transform>>& list, int index) {
  return index >= 0 && index < static_cast<int>(list.size()) ? list[static_cast<std::size_t>(index)].get() : nullptr;
}

}  // namespace

void GamePlay::awake() {
  axle::expect_wired(object(), "GamePlay", {{cam, "cam"}, {audioSource, "audioSource"}});
  manager = this;
  Instance = this;
  // The loader comes first in the scene: the run begins before anything in it has started.
  RunOutcome::Begin();
}

void GamePlay::start() {
  int car = GameConstants::MenuShowcase;
  const int count = static_cast<int>(SpecialCars.size());
  // With no vehicles listed there is nothing to clamp to: the index stays as saved and later
  // lookups give null.
  if (count > 0 && (car < 0 || car >= count)) {
    // A damaged or edited save: drive a vehicle that exists and leave the save as it is.
    const int kept = PlayedLevel::Clamp(car, count);
    axle::log::error("SpecialCarSelected " + std::to_string(car) + " is not a vehicle of this scene (0 to " +
                     std::to_string(count - 1) + "); driving vehicle " + std::to_string(kept));
    car = kept;
  }
  GameConstants::SpecialCurrentCar = car;
  ActiveSpecialCar(car);
  LevelLoader();
  CameraSetting();
}

// The index is not checked here: content must be from 0 to kModeCount - 1.
std::vector<Ref<Transform>>& GamePlay::LevelRoots(int content) { return this->*kSets[content].roots; }
std::vector<Ref<Transform>>& GamePlay::SpawnPoints(int content) { return this->*kSets[content].spawns; }

axle::SceneObject* GamePlay::PlayerCar() const {
  Transform* t = entry(SpecialCars, GameConstants::SpecialCurrentCar);
  return t ? &t->object() : nullptr;
}

axle::SceneObject* GamePlay::DrivenCar() {
  GamePlay* gp = Instance.get();
  return gp ? gp->PlayerCar() : nullptr;
}

void GamePlay::ActiveSpecialCar(int SpecislCarIndex) {
  axle::log::info("SpecialCar");
  // All go off before one goes on, so an index outside the list leaves none active.
  for (const auto& car : SpecialCars)
    if (car) car->object().set_active(false);
  if (Transform* t = entry(SpecialCars, SpecislCarIndex)) t->object().set_active(true);
}

void GamePlay::LevelLoader() {
  const int content = PlayedLevel::StoredContent();
  const LevelModes::LevelMode* mode = LevelModes::BySelectedMode(content);
  if (!mode) return;
  const int L = PlayedLevel::Index();
  if (PlayedLevel::StoredIndexOutOfRange()) {
    axle::log::error("Current Level " + std::to_string(GameConstants::Current_Level()) + " is not a level of this mode (1 to " +
                     std::to_string(mode->level_count) + " shown); playing level index " + std::to_string(L));
  }
  // Must come before the spawn point is read: a CourseRoot builds its course on first activation
  // and is handed the spawn point to put in place, so reading earlier could give the old position.
  if (Transform* root = entry(LevelRoots(content), L)) root->object().set_active(true);

  axle::SceneObject* car = PlayerCar();
  if (!car) return;
  if (Transform* spawn = entry(SpawnPoints(content), L)) {
    car->transform().set_position(spawn->position());
    car->transform().set_rotation(spawn->rotation());
  }
  auto* body = car->get<axle::RigidBody>();
  if (!body) return;
  body->set_kinematic(true);
  body->clear_constraints();
  // Real time: the scene starts at time scale 0, and the vehicle is free after one real
  // second however long the objective panel holds the game.
  if (auto* tweens = engine().get<axle::Tweens>()) {
    // The call holds a Ref, not the raw pointer, and looks the body up when it fires, so a body
    // gone by then is skipped.
    Ref<axle::RigidBody> held(body);
    tweens->delayed_call(kReleaseDelay, [held] {
      if (axle::RigidBody* b = held.get()) b->set_kinematic(false);
    }, axle::Clock::Real).link(*body);
  }
}

void GamePlay::CameraSetting() {
  player = cam ? cam->get<axle::FollowCamera>() : nullptr;
  axle::SceneObject* car = PlayerCar();
  if (car) car->set_active(true);
  if (axle::FollowCamera* follow = player.get(); follow && car) follow->set_target(car->transform());
}

void GamePlay::PlayCue(std::string_view clip) {
  if (axle::AudioSource* a = audioSource.get()) a->play_one_shot(clip);
}

void GamePlay::PlayTextSound() {
  if (axle::AudioSource* a = audioSource.get(); a && !textSound.empty()) a->play_one_shot(textSound);
}
