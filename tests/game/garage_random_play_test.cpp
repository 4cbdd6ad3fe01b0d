// Random play in the garage: buys, taps, drags and drops on cells, on the striped border and
// off the grid, loose presses and releases, pauses and launches, with 0 to 10 frames between
// them. After every frame
// the coins plus 500 for each purchase the saved vehicles stand for (a grade-g vehicle is
// 2^(g-1) of them) are what they were at the start, the saved layout is the grid, and every
// vehicle stands on exactly one cell. The one loss allowed is a merge of two top-grade
// vehicles, which makes one of them; those are counted apart.
//
// Each run is seeded and a failing one names its seed; AXLE_GARAGE_SEED=N plays that run alone
// (in every shard, so filter on one: --gtest_filter='*RandomPlay*/0').
#include "garage_fixture.h"
#include "platform/core/scene_object.h"
#include "platform/input/input.h"
#include "platform/ui/ui_system.h"

#include <cstdint>
#include <cstdlib>
#include <deque>
#include <random>
#include <sstream>

namespace {

using MergeSystem::GridCell;
using MergeSystem::GridController;

constexpr int kRuns = 100;
constexpr int kShards = 10;  // ctest runs the shards side by side
constexpr int kActions = 300;
constexpr std::int64_t kTopGradeValue = std::int64_t{GridController::kNewCarPrice} << 14;

class GarageRandomPlay : public GarageTest, public ::testing::WithParamInterface<int> {
 protected:
  struct Run {
    std::mt19937 rng;
    std::deque<std::string> recent;  // the last actions, for the report
    int action = 0;
    int frame = 0;
    std::int64_t expected = 0;  // coins + 500 x the saved layout's value
    int top_merges = 0;
    int top_grades = 0;  // top-grade vehicles in play after the last frame
    std::string failure;
  };

  int pick(Run& r, int from, int to) { return std::uniform_int_distribution<int>(from, to)(r.rng); }
  float between(Run& r, float from, float to) {
    return std::uniform_real_distribution<float>(from, to)(r.rng);
  }
  bool chance(Run& r, double p) { return std::bernoulli_distribution(p)(r.rng); }

  static int grade_of(const axle::SceneObject* car) {
    const auto* script = car ? car->get<MergeSystem::CellScript>() : nullptr;
    return script ? MergeSystem::GradeNumber(script->level) : -1;
  }

  /// Coins plus 500 for every purchase the saved layout stands for.
  std::int64_t saved_value() {
    std::int64_t purchases = 0;
    for (int n = 1; n <= static_cast<int>(grid().cellData.size()); ++n) {
      bool error = false;
      const int grade = GridController::RecordGrade(record(n), error);
      if (grade >= 0) purchases += std::int64_t{1} << grade;
    }
    return Prefs::GetInt(PrefKeys::TotalScore) + GridController::kNewCarPrice * purchases;
  }

  /// What is wrong after this frame, or nothing.
  std::string broken(Run& r) {
    std::ostringstream out;
    const axle::Transform* held_transform = grid().SelectedObject();
    const axle::SceneObject* held = held_transform ? &held_transform->object() : nullptr;
    const GridCell* home = held ? grid().PrevCell() : nullptr;
    if (held && (!home || home->placedObject)) out << "the vehicle in hand has no free cell to go back to; ";

    // Every vehicle in play on exactly one cell, or in hand.
    int top_grades = 0;
    for (const auto& ref : spawner().gaarbej) {
      const axle::SceneObject* car = ref.get();
      if (!car || !car->active_in_hierarchy()) continue;
      if (grade_of(car) == MergeSystem::kCarLevelCount - 1) ++top_grades;
      int cells = 0;
      for (const auto& c : grid().cellData) cells += c->placedObject == car;
      if (car == held ? cells != 0 : cells != 1)
        out << "a grade-" << grade_of(car) + 1 << " vehicle " << (car == held ? "in hand" : "in play")
            << " stands on " << cells << " cells; ";
    }
    // Every cell: what stands on it is in play and right over it, and its record says so.
    for (int n = 1; n <= static_cast<int>(grid().cellData.size()); ++n) {
      const GridCell& c = cell(n);
      const axle::SceneObject* car = c.placedObject.get();
      if (car && !car->active_in_hierarchy()) out << "Cell " << n << " holds a vehicle out of play; ";
      if (car) {
        const axle::Vec3 at = car->transform().position();
        if (std::abs(at.x - c.cellPosition.x) > 1e-3f || std::abs(at.z - c.cellPosition.z) > 1e-3f)
          out << "Cell " << n << "'s vehicle stands at " << at.x << ", " << at.z << "; ";
      }
      const int grade = car ? grade_of(car) : &c == home ? grade_of(held) : -1;
      const std::string saved = record(n);
      const std::string want = grade >= 0 ? GridController::RecordText(1, c.cellID, grade) : "0-0-0";
      if (saved != want && !(grade < 0 && saved.empty()))
        out << "Cell " << n << " is saved as \"" << saved << "\" but holds \"" << want << "\"; ";
    }

    const std::int64_t value = saved_value();
    if (value != r.expected) {
      // Two top grades merged into one: the one loss the game means.
      if (r.expected - value == kTopGradeValue && top_grades == r.top_grades - 1) {
        r.expected = value;
        ++r.top_merges;
      } else {
        out << "coins + 500 x the layout's value is " << value << ", was " << r.expected << "; ";
      }
    }
    r.top_grades = top_grades;
    return out.str();
  }

  void frame(Run& r) {
    engine.run_frames(1);
    after_frame(r);
  }
  void after_frame(Run& r) {
    ++r.frame;
    if (!r.failure.empty()) return;
    const std::string wrong = broken(r);
    if (!wrong.empty()) r.failure = "frame " + std::to_string(r.frame) + ": " + wrong;
  }

  void note(Run& r, const std::string& what) {
    r.recent.push_back(std::to_string(r.action) + " " + what);
    if (r.recent.size() > 12) r.recent.pop_front();
  }

  // --- Where the pointer goes ----------------------------------------------------------------

  /// A world point on the grid plane, on screen and over no control.
  bool reachable(const axle::Vec3& world, axle::Vec2& screen) {
    if (axle::screen_point_of(engine, world, screen)) return false;
    const auto* ui = engine.get<axle::UiSystem>();
    return !ui || !ui->hit_test(screen).object;
  }
  axle::Vec2 point(Run& r, std::string& said) {
    for (;;) {
      axle::Vec3 p;
      const int kind = pick(r, 0, 9);
      if (kind < 6) {  // on a cell, anywhere on it
        const int n = pick(r, 1, 16);
        p = cell(n).cellPosition + axle::Vec3(between(r, -0.45f, 0.45f), 0.0f, between(r, -0.45f, 0.45f));
        said = "cell " + std::to_string(n);
      } else if (kind < 8) {  // the striped border
        const int side = pick(r, 0, 3);
        const float along = between(r, -1.5f, 4.5f), across = between(r, 0.65f, 1.6f);
        p = side == 0   ? axle::Vec3(-across, 0, along)
            : side == 1 ? axle::Vec3(3.0f + across, 0, along)
            : side == 2 ? axle::Vec3(along, 0, -across)
                        : axle::Vec3(along, 0, 3.0f + across);
        said = "border";
      } else {  // bare floor beyond the border
        p = axle::Vec3(between(r, 4.8f, 5.6f), 0.0f, between(r, -1.0f, 4.0f));
        said = "floor";
      }
      axle::Vec2 screen;
      if (reachable(p, screen)) return screen;
    }
  }
  axle::Vec2 cell_point(int n) { return screen_of(cell(n).cellPosition); }

  // --- What the player does ---------------------------------------------------------------------

  void idle(Run& r, int frames) {
    for (int i = 0; i < frames && r.failure.empty(); ++i) frame(r);
  }
  void press_control(Run& r, std::string_view path) {
    const auto centre = axle::UiDriver::centre_of(engine, path);
    ASSERT_TRUE(centre) << centre.error;
    axle::UiDriver::pointer_down(engine, *centre);
    after_frame(r);
    idle(r, pick(r, 0, 2));
    axle::UiDriver::pointer_up(engine, *centre);
    after_frame(r);
  }

  void act(Run& r) {
    if (shown("Garage/FreeCoins")) {
      note(r, "close the free-coins panel");
      press_control(r, "Garage/FreeCoins/Card/Ok");
      return;
    }
    std::string where;
    const int what = pick(r, 0, 99);
    if (what < 14) {
      note(r, "buy");
      press_control(r, "Garage/Buy");
    } else if (what < 34) {
      const int n = pick(r, 1, 16);
      const int frames = pick(r, 0, 3);
      note(r, "tap cell " + std::to_string(n) + " held " + std::to_string(frames) + " frames");
      axle::UiDriver::pointer_down(engine, cell_point(n));
      after_frame(r);
      idle(r, frames);
      axle::UiDriver::pointer_up(engine, cell_point(n));
      after_frame(r);
    } else if (what < 40) {
      const int n = pick(r, 1, 16);
      note(r, "tap cell " + std::to_string(n) + " within one frame");
      auto& input = *engine.get<axle::Input>();
      const axle::Vec2 at = cell_point(n);
      input.pointer_down(at.x, at.y);
      input.pointer_up(at.x, at.y);
      frame(r);
    } else if (what < 78) {
      const int n = pick(r, 1, 16);
      std::ostringstream said;
      said << "drag cell " << n;
      axle::UiDriver::pointer_down(engine, cell_point(n));
      after_frame(r);
      axle::Vec2 to = cell_point(n);
      for (int moves = pick(r, 1, 3); moves > 0; --moves) {
        to = point(r, where);
        said << " over " << where;
        axle::UiDriver::pointer_move(engine, to);
        after_frame(r);
        idle(r, pick(r, 0, 10));
      }
      note(r, said.str() + " and let go");
      axle::UiDriver::pointer_up(engine, to);
      after_frame(r);
    } else if (what < 88) {
      const axle::Vec2 at = point(r, where);
      note(r, "press on " + where);
      axle::UiDriver::pointer_down(engine, at);
      after_frame(r);
    } else if (what < 95) {
      const axle::Vec2 at = point(r, where);
      note(r, "let go on " + where);
      axle::UiDriver::pointer_up(engine, at);
      after_frame(r);
    } else if (what < 96) {
      note(r, "pause and resume");
      engine.set_application_paused(true);
      engine.set_application_paused(false);
      frame(r);
    } else if (what < 97) {
      // As if the game had been killed and launched again: the garage as its saves restore it.
      note(r, "launch the garage again");
      enter_garage();
      after_frame(r);
    } else {
      const axle::Vec2 at = point(r, where);
      note(r, "move over " + where);
      axle::UiDriver::pointer_move(engine, at);
      after_frame(r);
    }
  }

  /// One run from its seed: a random saved layout and balance, then the actions. Returns what
  /// went wrong, with the seed and the last actions, or nothing.
  std::string play(std::uint32_t run_seed) {
    Run r;
    r.rng.seed(run_seed);
    store().clear();
    // Many grade 1 and 2 to merge and some top grades to merge into themselves.
    for (int n = 1; n <= 16; ++n) {
      if (!chance(r, 0.45)) continue;
      const int grade = chance(r, 0.25) ? MergeSystem::kCarLevelCount - 1 : pick(r, 0, 3);
      seed(n, GridController::RecordText(1, n - 1, grade));
    }
    Prefs::SetInt(PrefKeys::TotalScore, GridController::kNewCarPrice * pick(r, 0, 12) + pick(r, 0, 499));
    engine.get<axle::Input>()->release_all();
    enter_garage();
    r.expected = saved_value();
    r.top_grades = 0;
    for (const auto& ref : spawner().gaarbej)
      r.top_grades +=
          ref && ref->active_in_hierarchy() && grade_of(ref.get()) == MergeSystem::kCarLevelCount - 1;
    idle(r, 30);  // the restored vehicles settle
    for (r.action = 1; r.action <= kActions && r.failure.empty(); ++r.action) {
      act(r);
      idle(r, pick(r, 0, 10));
    }
    if (r.failure.empty()) return {};
    std::ostringstream out;
    out << "seed " << run_seed << " (replay: AXLE_GARAGE_SEED=" << run_seed << "), action " << r.action - 1
        << ", " << r.failure << "\nlast actions:";
    for (const std::string& a : r.recent) out << "\n  " << a;
    return out.str();
  }
};

TEST_P(GarageRandomPlay, KeepsEveryVehicleOnOneCellAndTheSavedValueWhole) {
  if (const char* replay = std::getenv("AXLE_GARAGE_SEED")) {
    const std::string failure = play(static_cast<std::uint32_t>(std::strtoul(replay, nullptr, 10)));
    EXPECT_TRUE(failure.empty()) << failure;
    return;
  }
  int failed = 0;
  for (int run = GetParam(); run < kRuns; run += kShards) {
    const std::string failure = play(static_cast<std::uint32_t>(run));
    if (!failure.empty() && ++failed <= 3) ADD_FAILURE() << failure;
  }
  EXPECT_EQ(failed, 0) << "runs that went wrong out of " << kRuns / kShards;
}

INSTANTIATE_TEST_SUITE_P(Shards, GarageRandomPlay, ::testing::Range(0, kShards));

}  // namespace
