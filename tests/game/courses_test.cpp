// The course files: a good one reads with its defaults, and a bad one names itself, the field
// and the reason (the shipped courses are driven in shipped_courses_test.cpp).
#include "level/courses.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

namespace {

// Checks the course parser by text substitution: one small good course is the base, and nearly
// every other case is that text with a fragment or two swapped, so a refusal can be put down to
// the swap. A case depends on its fragment matching this text character for character, spaces
// included. The base leaves out the road's width and the time limit so that the defaults show, and
// its route runs from z = 20 to z = 45, through the finish at z = 40.
const char* kGood = R"({
  "title": "T", "objective": "Go.", "spawn": {"at": [0, 0]},
  "roads": [{"points": [[0, 0], [0, 50]]}],
  "pieces": [{"type": "ramp", "at": [0, 10], "checkpoint": true}],
  "finish": {"at": [0, 40]},
  "route": [{"at": [0, 20], "kmh": 30}, {"at": [0, 45], "kmh": 10}]
})";

// Turns a parse into text to compare: the exception's message, or "(no error)" when the course
// reads. Only std::runtime_error is caught, so an exception of another kind escapes and fails the
// test that called.
std::string error_of(const std::string& text, bool timed = false) {
  try {
    level::parse_course(text, "courses/career/09.json", timed);
  } catch (const std::runtime_error& e) {
    return e.what();
  }
  return "(no error)";
}

// Swaps the first occurrence only. A fragment that isn't there fails the test but doesn't stop it,
// and the text comes back unchanged.
std::string with(std::string text, const std::string& from, const std::string& to) {
  const auto at = text.find(from);
  EXPECT_NE(at, std::string::npos) << from;
  if (at != std::string::npos) text.replace(at, from.size(), to);
  return text;
}

TEST(CourseFormat, AGoodFileReadsWithItsDefaults) {
  const level::Course c = level::parse_course(kGood, "x");
  EXPECT_EQ(c.title, "T");
  EXPECT_EQ(c.roads.at(0).width, 8.0f);
  EXPECT_EQ(c.pieces.at(0).type, level::PieceType::Ramp);
  EXPECT_TRUE(c.pieces.at(0).checkpoint);
  EXPECT_EQ(c.route.size(), 2u);
  EXPECT_EQ(c.time_limit, 0);
}

// Angles turn from +z towards +x: round (10, 0) with radius 10, -90 gives (0, 0) and 0 gives (10,
// 10). The arc's points start at index 1, after the plain [0, 0], and end at size - 3, before the
// two plain points that follow. Its ends repeat their neighbours and are kept, which these indices
// rely on.
TEST(CourseFormat, AnArcBecomesPointsRoundItsCentre) {
  const level::Course c = level::parse_course(
      with(kGood, "[[0, 0], [0, 50]]",
           R"([[0, 0], {"arc": {"centre": [10, 0], "radius": 10, "from": -90, "to": 0}}, [10, 10], [0, 50]])"),
      "x");
  const auto& p = c.roads.at(0).points;
  ASSERT_GE(p.size(), 4u);
  EXPECT_NEAR(p[1].x, 0.0f, 1e-4f);
  EXPECT_NEAR(p[p.size() - 3].x, 10.0f, 1e-4f);
  EXPECT_NEAR(p[p.size() - 3].y, 10.0f, 1e-4f);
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
  // A substring is enough, so most cases leave out the file's name and give just the field and the
  // reason.
  for (const auto& [text, wanted] : cases) EXPECT_NE(error_of(text).find(wanted), std::string::npos) << error_of(text);
  // The same text reads when untimed, with a limit of 0; only a timed course must state one.
  EXPECT_NE(error_of(kGood, /*timed=*/true).find("courses/career/09.json: time_limit: missing"), std::string::npos);
}

// n copies of item, comma-separated ("#" in item stands for the copy's number).
std::string repeat(int n, const std::string& item) {
  // For example, three copies of "[9, #]" give "[9, 0], [9, 1], [9, 2]".
  std::string out;
  for (int i = 0; i < n; ++i) {
    std::string one = item;
    for (auto at = one.find('#'); at != std::string::npos; at = one.find('#')) one.replace(at, 1, std::to_string(i));
    out += (i ? ", " : "") + one;
  }
  return out;
}

// What a course asks the builder for is bounded, so no file can take the memory or the time
// of the machine; a road that goes nowhere and a finish that cannot be reached are refused.
TEST(CourseFormat, WhatACourseAsksForIsCappedAndItsFinishMustBeReachable) {
  const std::string road = R"([[0, 0], [0, 50]])";
  // Points are counted over all roads together. Index 1000 is the 1001st point; 333 roads of three
  // make 999, so road 333 goes over at its second point; the arc case needs each arc to add 167 to
  // 199 points, so that five fit after the first point and the sixth doesn't. The long road
  // crosses an 800 m square corner to corner, about 1131 m a time, with every coordinate still in
  // range.
  const std::pair<std::string, std::string> cases[] = {
      // A thousand points of road, arcs counted by the points they add.
      {with(kGood, road, "[[0, 0], " + repeat(1000, "[0, 0.0#]") + ", [0, 50]]"),
       "roads[0].points[1000]: makes the roads hold more than 1000 points"},
      {with(kGood, road,
            "[[0, 0], " + repeat(100, R"({"arc": {"centre": [0, 0], "radius": 500, "from": -720, "to": 720}})") + "]"),
       "roads[0].points[6].arc: makes the roads hold more than 1000 points"},
      {with(kGood, R"([{"points": [[0, 0], [0, 50]]}])",
            "[" + repeat(400, R"({"points": [[0, 0], [0, 1], [0, 2]]})") + "]"),
       "roads[333].points[1]: makes the roads hold more than 1000 points"},
      {with(kGood, road, "[[0, 0], [0, 50], " + repeat(6, "[-400, -400], [400, 400]") + "]"),
       "roads[0]: makes the roads longer than 5000 m in all"},
      {with(kGood, R"({"type": "ramp", "at": [0, 10], "checkpoint": true})", repeat(301, R"({"type": "mine", "at": [9, #]})")),
       "pieces: must hold at most 300 pieces, found 301"},
      {with(kGood, R"({"at": [0, 20], "kmh": 30})", repeat(1000, R"({"at": [0, 20], "kmh": 30})")),
       "route: must hold at most 1000 waypoints, found 1001"},
      {with(kGood, road, "[[0, 0], [0, 0.5]]"), "roads[0].points: must make a road at least 1 m long, found 0.5 m"},
      {with(kGood, R"("roads": [)", R"("roads": [{"points": [[90, 90], [90, 90], [90, 90]]}, )"),
       "roads[0].points: must make a road at least 1 m long, found 0 m"},
      // The finish beside the road, and the route stopping short of the finish.
      {with(kGood, R"("finish": {"at": [0, 40]})", R"("finish": {"at": [30, 40]})"),
       "finish.at: must lie on a road or a turntable's deck; the nearest is 26 m away"},
      {with(kGood, R"({"at": [0, 45], "kmh": 10})", R"({"at": [0, 38], "kmh": 10})"),
       "route: must pass through the finish gate"},
      {with(kGood, R"({"at": [0, 45], "kmh": 10})", R"({"at": [0, 38], "kmh": 10}, {"at": [9, 39], "kmh": 10}, {"at": [9, 45], "kmh": 10})"),
       "route: must pass through the finish gate"},
  };
  // The finish at x = 30 is 26 m off because the road's edge is 4 m from its centre line. The last
  // route does get past z = 40, but 9 m to the side of the gate.
  for (const auto& [text, wanted] : cases) EXPECT_NE(error_of(text).find(wanted), std::string::npos) << error_of(text).substr(0, 300);

  // At the caps, and with the finish on a turntable's deck beside the road, a course reads.
  const std::string full = with(
      with(with(kGood, road, "[[0, 0], " + repeat(997, "[0, 0.0#]") + ", [0, 50]]"),
           R"({"type": "ramp", "at": [0, 10], "checkpoint": true})", repeat(300, R"({"type": "mine", "at": [9, #]})")),
      R"({"at": [0, 20], "kmh": 30})", repeat(999, R"({"at": [0, 20], "kmh": 30})"));
  // 300 pieces and 999 + 1 waypoints are exactly what is allowed; the road has 1 + 997 + 1 = 999
  // points, packed into its first 0.1 m but for the last.
  EXPECT_EQ(error_of(full), "(no error)");
  // x = 9 is 5 m beyond the road's edge, so only the turntable, centred 3 m away, can carry this
  // finish. The route has to move over to x = 9 as well, or it would miss the gate.
  std::string beside = with(kGood, R"("finish": {"at": [0, 40]})", R"("finish": {"at": [9, 40]})");
  beside = with(beside, R"({"type": "ramp", "at": [0, 10], "checkpoint": true})",
                R"({"type": "turntable", "kind": "carry", "at": [12, 40]})");
  EXPECT_EQ(error_of(with(beside, R"({"at": [0, 45], "kmh": 10})", R"({"at": [9, 38], "kmh": 10}, {"at": [9, 45], "kmh": 10})")),
            "(no error)");
}

TEST(CourseFormat, AMissingFileIsAnErrorNamingIt) {
  std::string error;
  // The level is 0-based and the file's number 1-based, so 30 asks for 31.json. Here the failure
  // comes back as a null pointer and a filled-in message, not as an exception.
  EXPECT_EQ(level::course_of(1, 30, &error), nullptr);
  EXPECT_NE(error.find("courses/career/31.json: (file): does not exist"), std::string::npos) << error;
}

}  // namespace
