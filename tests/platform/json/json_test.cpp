// The JSON reader every data file goes through: the document as the library would build it,
// a key given twice refused with the path to it, and files read only when they are regular
// files of a bounded size (never waited on, whatever is under the name).
#include "platform/json/json.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>

namespace {

namespace fs = std::filesystem;

// Turns the outcome of a call into one string, so a refusal and a success are compared the same
// way. Only std::runtime_error is caught; an exception of another type leaves the helper and fails
// the test.
template <class F>
std::string error_of(F&& fn) {
  try {
    fn();
  } catch (const std::runtime_error& e) {
    return e.what();
  }
  return "(no error)";
}

TEST(JsonParse, BuildsTheSameDocumentAsTheLibrary) {
  const std::string text = R"({"a": [1, -2, 3.5, 18446744073709551615, "t\u00e9xt", true, false, null, [], {}],
                               "b": {"c": {"d": [[{"e": 1}], {"f": [2]}]}}, "": "empty key"})";
  EXPECT_EQ(axle::json::parse(text, "doc"), nlohmann::json::parse(text));
  EXPECT_EQ(axle::json::parse("7", "doc"), 7);
  EXPECT_EQ(axle::json::parse(R"("only a text")", "doc"), "only a text");
  // The same key in different objects is no repeat.
  EXPECT_EQ(axle::json::parse(R"([{"a": 1}, {"a": 2}, {"b": {"a": 3}}])", "doc").size(), 3u);
}

TEST(JsonParse, AKeyGivenTwiceIsRefusedWithThePathToIt) {
  // Paths join object keys with dots and give array positions in brackets, counted from 0: the
  // repeat in the second piece is "pieces[1].width". A root array starts the path with its
  // bracket.
  const std::pair<const char*, const char*> cases[] = {
      {R"({"a": 1, "a": 2})", R"(doc: "a" is given twice in one object)"},
      {R"({"a": {"b": 1}, "c": 2, "a": {"b": 1}})", R"(doc: "a" is given twice in one object)"},
      {R"({"pieces": [{"width": 1}, {"type": "mine", "width": 2, "width": 3}]})",
       R"(doc: "pieces[1].width" is given twice in one object)"},
      {R"([[0], [1, {"x": {"y": [true, {"z": 0, "z": 0}]}}]])", R"(doc: "[1][1].x.y[1].z" is given twice in one object)"},
      // A key from the file stays on one line.
      {"{\"a\\nb\": 1, \"a\\nb\": 2}", R"(doc: "a\nb" is given twice in one object)"},
  };
  for (const auto& [text, wanted] : cases) EXPECT_EQ(error_of([&] { axle::json::parse(text, "doc"); }), wanted) << text;
}

TEST(JsonParse, NestingAndSyntaxErrorsNameTheOrigin) {
  // The default limit is inclusive: 64 open arrays pass, the 65th is refused.
  EXPECT_EQ(error_of([] { axle::json::parse(std::string(64, '[') + std::string(64, ']'), "doc"); }), "(no error)");
  EXPECT_EQ(error_of([] { axle::json::parse(std::string(65, '[') + std::string(65, ']'), "doc"); }),
            "doc is nested deeper than 64 levels");
  EXPECT_EQ(error_of([] { axle::json::parse(R"({"a": {"b": 1}})", "doc", 1); }), "doc is nested deeper than 1 levels");
  // rfind(prefix, 0) can match only at the start, so 0 means "begins with"; the rest of the
  // library's wording stays free to change.
  EXPECT_EQ(error_of([] { axle::json::parse(R"({"a": 1,})", "doc"); }).rfind("doc is not valid JSON: parse error at line 1", 0), 0u);
  // Well-formed, but beyond the largest double, about 1.8e308.
  EXPECT_EQ(error_of([] { axle::json::parse("[1e400]", "doc"); }).rfind("doc is not valid JSON: number overflow", 0), 0u);
  EXPECT_EQ(error_of([] { axle::json::parse("", "doc"); }).rfind("doc is not valid JSON", 0), 0u);
}

class JsonFile : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps test processes running at the same time out of each other's directory.
    dir = fs::temp_directory_path() / ("axle-json-" + std::to_string(::getpid()));
    // Leftovers under a reused process id would make mkfifo and create_symlink fail.
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  void TearDown() override { fs::remove_all(dir); }
  fs::path dir;
};

TEST_F(JsonFile, OnlyARegularFileOfBoundedSizeIsRead) {
  std::ofstream(dir / "small.json") << R"({"a": 1})";
  // Blanks alone are no JSON document, yet read_file returns them: it does not parse.
  std::ofstream(dir / "big.json") << std::string(2000, ' ');
  ASSERT_EQ(::mkfifo((dir / "fifo.json").c_str(), 0600), 0);
  fs::create_symlink(dir / "small.json", dir / "link.json");

  EXPECT_EQ(axle::json::read_file(dir / "small.json"), R"({"a": 1})");
  EXPECT_EQ(axle::json::read_file(dir / "link.json"), R"({"a": 1})");
  // A file of exactly the limit is read; the same file is refused below at 1999.
  EXPECT_EQ(axle::json::read_file(dir / "big.json", 2000).size(), 2000u);
  const std::pair<fs::path, const char*> refused[] = {
      {dir / "big.json", "is larger than 1999 bytes"},
      {dir / "fifo.json", "is a FIFO, not a regular file"},  // nobody writes to it: no wait either
      {"/dev/zero", "is a character device, not a regular file"},
      {dir, "is a directory, not a regular file"},
      {dir / "none.json", "does not exist"},
  };
  for (const auto& [file, wanted] : refused)
    EXPECT_EQ(error_of([&] { axle::json::read_file(file, 1999); }), wanted) << file;
  // A limit of 1024 is worded in KB, while 1999 above is given in bytes.
  EXPECT_EQ(error_of([&] { axle::json::read_file(dir / "big.json", 1024); }), "is larger than 1 KB");
}

}  // namespace
