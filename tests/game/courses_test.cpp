// The course files: a good one reads with its defaults, and a bad one names itself, the field
// and the reason (the shipped courses are driven in shipped_courses_test.cpp).
#include "content/courses.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

namespace {

// A valid untimed course that other tests edit by exact text, so its spacing counts as well as its
// content. It leaves out the road's width and time_limit, whose defaults are tested below.
const char* kGood = R"({
  "title": "T", "objective": "Go.", "spawn": {"at": [0, 0]},
  "roads": [{"points": [[0, 0], [0, 50]]}],
  "pieces": [{"type": "ramp", "at": [0, 10], "checkpoint": true}],
  "finish": {"at": [0, 40]},
  "route": [{"at": [0, 20], "kmh": 30}, {"at": [0, 45], "kmh": 10}]
})";

// Returns the parser's message, or a placeholder that matches none of the wanted texts when the
// parse succeeds. The path is just the name the message must carry; the content comes from text.
std::string error_of(const std::string& text, bool timed = false) {
  try {
    content::parse_course(text, "courses/career/09.json", timed);
  } catch (const std::runtime_error& e) {
    return e.what();
  }
  return "(no error)";
}

// Replaces the first occurrence in its own copy, so kGood stays whole. If from is not found the
// expectation fails; without it, a case would go on with the unedited course.
std::string with(std::string text, const std::string& from, const std::string& to) {
  const auto at = text.find(from);
  EXPECT_NE(at, std::string::npos) << from;
  if (at != std::string::npos) text.replace(at, from.size(), to);
  return text;
}

TEST(CourseFormat, AGoodFileReadsWithItsDefaults) {
  const content::Course c = content::parse_course(kGood, "x");
  EXPECT_EQ(c.title, "T");
  EXPECT_EQ(c.roads.at(0).width, 8.0f);
  EXPECT_EQ(c.pieces.at(0).type, content::PieceType::Ramp);
  EXPECT_TRUE(c.pieces.at(0).checkpoint);
  EXPECT_EQ(c.route.size(), 2u);
  EXPECT_EQ(c.time_limit, 0);
}

// Angles run from the z axis towards x: around [10, 0] with radius 10, -90 degrees is [0, 0] and 0
// degrees is [10, 10], z being held in y. The plain [0, 0] comes first, so p[1] is where the arc
// begins.
TEST(CourseFormat, AnArcBecomesPointsRoundItsCentre) {
  const content::Course c = content::parse_course(
      with(kGood, "[[0, 0], [0, 50]]", R"([[0, 0], {"arc": {"centre": [10, 0], "radius": 10, "from": -90, "to": 0}}])"), "x");
  const auto& p = c.roads.at(0).points;
  ASSERT_GE(p.size(), 4u);
  EXPECT_NEAR(p[1].x, 0.0f, 1e-4f);
  EXPECT_NEAR(p.back().x, 10.0f, 1e-4f);
  EXPECT_NEAR(p.back().y, 10.0f, 1e-4f);
}

TEST(CourseFormat, ABadFileNamesTheFileTheFieldAndTheReason) {
  const std::pair<std::string, std::string> cases[] = {
      {"{", "courses/career/09.json is not valid JSON"},
      {"[]", "courses/career/09.json: (file): must hold an object"},
      {with(kGood, R"("title": "T", )", ""), "courses/career/09.json: title: missing"},
      {with(kGood, R"("objective": "Go.")", R"("objective": 3)"), "objective: must be a non-empty text"},
      {with(kGood, R"("objective": "Go.")", R"("objective": ")" + std::string(200, 'a') + "\""), "objective: must be at most 160"},
      {with(kGood, R"("type": "ramp")", R"("type": "rocket")"), "pieces[0].type: unknown piece \"rocket\""},
      {with(kGood, R"("checkpoint": true)", R"("checkpont": true)"), "pieces[0].checkpont: unknown field"},
      {with(kGood, R"("at": [0, 10])", R"("at": [0])"), "pieces[0].at: must be [x, z] in metres"},
      {with(kGood, R"("at": [0, 10])", R"("at": [0, 9000])"), "pieces[0].at[1]: must be from -400 to 400, found 9000"},
      {with(kGood, R"([[0, 0], [0, 50]])", R"([[0, 0]])"), "roads[0].points: must hold two points or more"},
      {with(kGood, R"({"at": [0, 45], "kmh": 10})", R"({"at": [0, 45]})"), "route[1].kmh: missing"},
      {with(kGood, R"("finish": {"at": [0, 40]})", R"("finish": 5)"), "finish: must be an object"},
      {with(kGood, R"("spawn": {"at": [0, 0]})", R"("spawn": {"at": [0, 0], "heading": "north"})"), "spawn.heading: must be a number"},
  };
  for (const auto& [text, wanted] : cases) EXPECT_NE(error_of(text).find(wanted), std::string::npos) << error_of(text);
  // The course that reads well untimed fails as a timed one, because it has no time_limit.
  EXPECT_NE(error_of(kGood, /*timed=*/true).find("courses/career/09.json: time_limit: missing"), std::string::npos);
}

TEST(CourseFormat, AMissingFileIsAnErrorNamingIt) {
  std::string error;
  // Courses count from 0 and files from 1, so index 30 asks for 31.json. The failure comes back as
  // null with the reason in error, not as an exception.
  EXPECT_EQ(content::course_of(1, 30, &error), nullptr);
  EXPECT_NE(error.find("courses/career/31.json: (file): cannot be read"), std::string::npos) << error;
}

}  // namespace
