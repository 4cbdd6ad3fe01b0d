// The level root of one course of the driving scene, and the rules of the ground it is
// driven on.
#pragma once

#include "platform/core/behaviour.h"
#include "platform/core/object.h"

#include <memory>

class TimerGameOverLogic;

namespace axle {
class SceneObject;
class Text;
class Transform;
}  // namespace axle

namespace level {

struct Course;

/// A level root: the first time it is activated it builds its course (or a stand-in, with
/// an error line, when the course's file is missing or bad), puts its spawn point in place,
/// gives the timer the course's limit and the objective banner its text; when it starts, it
/// hands the course's route to the driven vehicle's autopilot. It holds the course's ground
/// rules: off the road the grass holds the vehicle to a crawl, so the road is always the quick
/// way to the finish, and in the rain the tyres grip less. It logs how long the run took to
/// reach the finish (for the course's designer).
class CourseRoot : public axle::Behaviour {
 public:
  int content_index = 0;
  int level_index = 0;
  axle::Ref<axle::Transform> spawn_point;
  axle::Ref<TimerGameOverLogic> timer;
  axle::Ref<axle::SceneObject> objective_banner;
  axle::Ref<axle::Text> objective_text;
  axle::Ref<axle::Text> objective_goal;
  axle::Ref<axle::Text> hint_text;
  /// The autopilot drives the route from the start (axle --autopilot).
  inline static bool autopilot = false;
  /// Courses built so far in this process (for tests of the lazy build).
  inline static int built = 0;
  /// The most a vehicle does on the grass, and how hard the grass slows one going faster.
  static constexpr float kGrassKmh = 15.0f;
  static constexpr float kGrassDrag = 6.0f;  // m/s²
  /// The tyres' grip on a wet road (rain mode), of the dry grip.
  static constexpr float kRainGrip = 0.8f;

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


}  // namespace level
