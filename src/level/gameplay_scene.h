// What the driving scene's two files share: the display and its controls (built by
// gameplay_hud.cpp), and the level roots that build their course when first activated.
#pragma once

#include "platform/core/behaviour.h"
#include "platform/core/object.h"

#include <memory>
#include <string>

class TextTyper;
class TimerGameOverLogic;
class UIHandler;

namespace axle {
class Engine;
class SceneObject;
class Text;
class Transform;
}  // namespace axle

namespace level {

class DriveControls;
struct Course;

/// The display as the world needs it.
struct GameplayHud {
  UIHandler* ui = nullptr;
  DriveControls* controls = nullptr;
  axle::Ref<axle::SceneObject> objective_banner;  // inactive until its course gives it a text
  axle::Ref<axle::Text> objective_text;
  axle::Ref<axle::Text> hint_text;  // the fail panel's reminder of the objective
  axle::Ref<axle::Text> timer_text;
};
GameplayHud build_gameplay_hud(axle::Engine& engine);

/// A level root: the first time it is activated it builds its course (or a stand-in, with
/// an error line, when the course's file is missing or bad), puts its spawn point in place,
/// gives the timer the course's limit and the objective banner its text; when it starts, it
/// hands the course's route to the driven vehicle's autopilot. Off the road the grass holds the
/// vehicle to a crawl, so the road is always the quick way to the finish. It logs how long
/// the run took to reach the finish (for the course's designer).
class CourseRoot : public axle::Behaviour {
 public:
  int content_index = 0;
  int level_index = 0;
  axle::Ref<axle::Transform> spawn_point;
  axle::Ref<TimerGameOverLogic> timer;
  axle::Ref<axle::SceneObject> objective_banner;
  axle::Ref<axle::Text> objective_text;
  axle::Ref<axle::Text> hint_text;
  /// The autopilot drives the route from the start (axle --autopilot).
  inline static bool autopilot = false;
  /// Courses built so far in this process (for tests of the lazy build).
  inline static int built = 0;
  /// The most a vehicle does on the grass, and how hard the grass slows one going faster.
  static constexpr float kGrassKmh = 15.0f;
  static constexpr float kGrassDrag = 6.0f;  // m/s²

  /// The course this root built (null until then).
  const Course* course() const { return course_.get(); }

 protected:
  void awake() override;
  void start() override;
  void fixed_update() override;
  void update() override;

 private:
  std::shared_ptr<const Course> course_;
  double started_at_ = 0.0;
  bool reported_ = false;
};

/// The played course seen from above as a whole, for its designer's pictures: the follow
/// camera and the fog let go of the main camera, which looks down on the course from where
/// all of it fits on the screen; the display is hidden. False outside a level.
bool view_course_from_above(axle::Engine& engine);

}  // namespace level
