// The key-only driver: a person at a keyboard, who reads the road as well as the autopilot
// does but sees it 0.2 s late, makes up their mind again every tenth of a second and has only
// keys, each down or up: taps of the arrows to steer, the up arrow for the gas, space for the
// brake. It clears every career and night level, and every timer level within its limit, with
// the first vehicle; a level it cannot clear is too hard for a person and is changed.
#include "course_drive.h"

#include "level/drive_controls.h"
#include "platform/ui/ui_driver.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <deque>
#include <map>
#include <ostream>

namespace {

class KeyDriver final : public course_drive::Driver {
 public:
  static constexpr double kReaction = 0.2;  // s from seeing to pressing
  static constexpr double kDecide = 0.1;    // s between two decisions
  static constexpr float kSlack = 0.25f;    // steering this far off is let be
  static constexpr float kCornering = 0.65f, kBraking = 0.45f;  // of the vehicle's, as the autopilot's shares

  void begin(axle::Engine& engine, axle::SceneObject& car) override {
    engine_ = &engine;
    // The autopilot's judgement of the road, without its hands: the controls are the keys'.
    pilot_ = car.get<axle::Autopilot>();
    pilot_->driving = true;
    // A person takes bends a little more gently, brakes a little earlier and looks a little
    // further up the road, to make up for the time it takes to react.
    pilot_->cornering_share = kCornering;
    pilot_->braking_share = kBraking;
    pilot_->lookahead_time += static_cast<float>(kReaction + kDecide);
    car.get<level::AutopilotHands>()->set_enabled(false);
    steering_ = car.get<level::DriveInput>();
  }

  void frame(double t) override {
    seen_.push_back({t, pilot_->input(), steering_->steering.steer()});
    while (seen_.size() > 1 && seen_[1].t <= t - kReaction) seen_.pop_front();
    if (t < next_decision_ || seen_.front().t > t - kReaction) return;
    next_decision_ = t + kDecide;
    const Seen& s = seen_.front();
    hold("up", s.want.throttle > 0.35f && s.want.brake <= 0.0f);
    hold("space", s.want.brake > 0.25f);
    // Steering: the key towards the way the car should turn while it turns too little that
    // way; near enough, a key held into a hard bend stays down and any other comes up.
    const float off = s.want.steer - s.steer;
    const bool into_bend = std::abs(s.want.steer) >= 0.5f;
    hold("right", off > kSlack || (off >= -kSlack && into_bend && s.want.steer > 0.0f && held_["right"]));
    hold("left", off < -kSlack || (off <= kSlack && into_bend && s.want.steer < 0.0f && held_["left"]));
  }

 private:
  struct Seen {
    double t;
    axle::VehicleInput want;
    float steer;
  };
  void hold(const char* key, bool down) {
    bool& held = held_[key];
    if (held == down) return;
    const auto failure = down ? axle::UiDriver::key_down(*engine_, key) : axle::UiDriver::key_up(*engine_, key);
    EXPECT_FALSE(failure) << key << ": " << failure.value_or("");
    held = down;
  }

  axle::Engine* engine_ = nullptr;
  axle::Autopilot* pilot_ = nullptr;
  const level::DriveInput* steering_ = nullptr;
  std::deque<Seen> seen_;
  std::map<std::string, bool> held_;
  double next_decision_ = 0.0;
};

struct Level {
  int mode, level;
  std::string name;
};
void PrintTo(const Level& l, std::ostream* os) { *os << l.name; }

std::vector<Level> levels() {
  std::vector<Level> out;
  for (const LevelModes::LevelMode* m : LevelModes::kUnlockOrder) {
    if (m->game_mode == GameConstants::GameMode::RainMode) continue;
    for (int i = 0; i < m->level_count; ++i)
      out.push_back({m->selected_mode, i, level::course_folder(m->selected_mode) + std::to_string(i + 1)});
  }
  return out;
}

class KeyOnlyDriver : public ::testing::TestWithParam<Level> {};

TEST_P(KeyOnlyDriver, ClearsTheLevelWithTheFirstVehicle) {
  const Level l = GetParam();
  std::string error;
  const auto course = level::course_of(l.mode, l.level, &error);
  ASSERT_NE(course, nullptr) << error;
  // A person may put a wheel on the grass; everything else counts as for the autopilot.
  const course_drive::Result r =
      course_drive::drive({.mode = l.mode, .level = l.level, .vehicle = 0, .keep_to_the_road = false}, *course, KeyDriver());
  EXPECT_EQ(r.failure, "");
  if (r.failure.empty()) {
    std::printf("%s: the key-only driver reached the finish in %.1f s", course_drive::level_name(l.mode, l.level).c_str(),
                r.seconds);
    if (course_drive::timed(l.mode)) std::printf(" (limit %d s)", course->time_limit);
    std::printf("\n");
  }
}
INSTANTIATE_TEST_SUITE_P(Levels, KeyOnlyDriver, ::testing::ValuesIn(levels()),
                         [](const auto& info) { return info.param.name; });

}  // namespace
