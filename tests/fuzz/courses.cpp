// The course files (assets/courses/<mode>/<NN>.json): any text is read or refused with one
// line naming the file and the field; a course that is read keeps within the caps, has its
// finish on a road and its route through the finish gate, and builds into a level root
// (roads, pieces, lamps, colliders) that runs a second of physics. The first byte says whether
// the course is a timer level; the rest is the file.
#include "level/course_builder.h"
#include "level/courses.h"
#include "content/game.h"
#include "fuzz.h"
#include "platform/core/engine.h"
#include "platform/core/scene_object.h"

#include <stdexcept>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::quiet_log();
  fuzz::Bytes in(data, size);
  const bool timed = in.byte() & 1;
  const std::string text = in.rest();
  level::Course course;
  try {
    course = level::parse_course(text, "courses/career/01.json", timed);
  } catch (const std::runtime_error& e) {
    const std::string_view what = e.what();
    FUZZ_CHECK(what.rfind("courses/career/01.json", 0) == 0, what);
    FUZZ_CHECK(fuzz::one_line(what), what);
    return 0;
  }
  FUZZ_CHECK(!course.roads.empty() && course.route.size() >= 2);
  FUZZ_CHECK(!timed || course.time_limit > 0);
  // Within the caps, and the finish within reach.
  std::size_t points = 0;
  for (const level::Road& road : course.roads) points += road.points.size();
  FUZZ_CHECK(points <= level::kMaxRoadPoints, std::to_string(points));
  FUZZ_CHECK(course.pieces.size() <= level::kMaxPieces && course.route.size() <= level::kMaxWaypoints);
  FUZZ_CHECK(level::off_the_roads(course, course.finish) == 0.0f && level::route_passes_finish(course));

  axle::Engine engine;
  content::install_game(engine, {});
  axle::SceneObject& root = engine.create_object("Level");
  axle::SceneObject& spawn = engine.create_object("SpawnPoint", &root);
  level::build_course(root, course, &spawn.transform());
  level::build_course_lights(root, course);
  engine.run_frames(60);
  engine.shut_down();
  return 0;
}
