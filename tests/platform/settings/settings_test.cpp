// Settings: the merge order of the sources, loud errors for broken files, typed reads by path,
// overrides from flags, and the shipped assets/settings.json.
#include "platform/settings/settings.h"

#include "platform/core/log.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>

#include <unistd.h>

namespace axle {
namespace {

namespace fs = std::filesystem;

// Fixture that gives each test an empty log with the console off and its own scratch folder, so
// files written by one test cannot be picked up by another and exact log counts start from zero.
class SettingsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    log::set_console(false);
    log::clear();
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    // The process id and the test name together keep the folder apart from those of other tests
    // and of other runs going on at the same time.
    dir = fs::temp_directory_path() / ("axle-settings-" + std::to_string(::getpid()) + "-" + info->name());
    // Process ids come round again, so a folder left by a run that died before TearDown is cleared
    // first. The data folder is made here because write() opens "data/settings.json" and a file
    // stream does not create parent folders.
    fs::remove_all(dir);
    fs::create_directories(dir / "data");
  }
  void TearDown() override { fs::remove_all(dir); }

  fs::path write(const std::string& name, const std::string& text) {
    const fs::path path = dir / name;
    // The stream is a temporary that is closed at the end of this statement, so the text is on
    // disk before the path goes to a loader. An existing file of that name is replaced.
    std::ofstream(path, std::ios::binary) << text;
    return path;
  }

  // The message of the runtime_error that fn throws, or "" when it throws none.
  template <class F>
  static std::string error_of(F&& fn) {
    // An exception of another type is not caught here and fails the test, so a non-empty result
    // also proves that the error was a runtime_error.
    try {
      fn();
    } catch (const std::runtime_error& e) {
      return e.what();
    }
    return "";
  }

  fs::path dir;
};

TEST_F(SettingsTest, LaterSourcesOverrideEarlierOnesKeyByKey) {
  SettingsSources sources;
  sources.assets_file = write("assets.json", R"({
    "ads": {"fill_rate": 1.0, "latency_s": 1.5, "failure": "none",
            "adapters": {"A": true, "B": true}},
    "window": {"width": 1280, "height": 720},
    "links": {"more": "https://a.example.com"}
  })");
  // The data folder is searched for the fixed name settings.json. This text names just adapter B
  // and the height, so adapter A and the width survive only if nested objects are merged rather
  // than replaced.
  write("data/settings.json",
        R"({"ads": {"fill_rate": 0.5, "adapters": {"B": false}}, "window": {"height": 800}})");
  sources.data_dir = dir / "data";
  sources.extra_file =
      write("extra.json", R"({"ads": {"fill_rate": 0.25, "failure": "no_fill"}, "links": null})");
  // ads.failure goes from none to no_fill to timeout across the sources. window.fullscreen stands
  // in none of the files, so an override must be able to add a key as well as change one.
  sources.overrides = {"ads.failure=timeout", "window.fullscreen=true"};

  const auto s = Settings::load(sources);
  EXPECT_DOUBLE_EQ(s->get_double("ads.fill_rate"), 0.25);  // extra file over data dir over assets
  EXPECT_DOUBLE_EQ(s->get_double("ads.latency_s"), 1.5);   // untouched: from the assets
  EXPECT_EQ(s->get_string("ads.failure"), "timeout");      // the override is last
  EXPECT_EQ(s->get_int("window.width"), 1280);
  EXPECT_EQ(s->get_int("window.height"), 800);
  EXPECT_TRUE(s->get_bool("window.fullscreen"));
  // A comes from the assets and B from the data folder: one map put together from two files.
  EXPECT_EQ(s->get_bool_map("ads.adapters"), (std::map<std::string, bool>{{"A", true}, {"B", false}}));
  EXPECT_FALSE(s->has("links"));  // null removes a key
  // The files are listed in merge order, lowest priority first. Overrides are not files and do not
  // appear.
  EXPECT_EQ(s->sources(),
            (std::vector<std::string>{sources.assets_file.string(), (dir / "data" / "settings.json").string(),
                                      sources.extra_file.string()}));
}

TEST_F(SettingsTest, OptionalDataDirFileMayBeMissingButNamedFilesMustExist) {
  SettingsSources sources;
  sources.data_dir = dir / "data";  // no settings.json in it
  // With no assets file, no extra file and nothing in the data folder, loading still succeeds and
  // gives settings without sources.
  EXPECT_EQ(Settings::load(sources)->sources().size(), 0u);

  sources.extra_file = dir / "missing.json";
  EXPECT_EQ(error_of([&] { Settings::load(sources); }),
            "Settings file " + (dir / "missing.json").string() + " does not exist");
  // A folder passes a plain existence test, so it needs an error of its own instead of being read
  // as an empty or broken file.
  sources.extra_file = dir / "data";
  EXPECT_NE(error_of([&] { Settings::load(sources); }).find("is a directory"), std::string::npos);
}

TEST_F(SettingsTest, BrokenFileIsAnErrorNamingTheFileAndTheFault) {
  struct Case {
    const char* text;
    const char* fault;
  };
  const Case cases[] = {
      {R"({"ads": {"fill_rate": 1.0,}})", "is not valid JSON: parse error at line 1, column 27"},
      {"{\n  \"window\": {\"width\": 1280\n", "is not valid JSON: parse error at line 3"},
      {"", "is not valid JSON: parse error at line 1, column 1"},
      {"{'links': 1}", "is not valid JSON"},
      {"[1, 2]", "must hold a JSON object, not array"},
      {"\"text\"", "must hold a JSON object, not string"},
  };
  for (const Case& c : cases) {
    // The same file is loud wherever it comes from: the data directory or the command line.
    const fs::path in_data = dir / "data" / "settings.json";
    // The path is the same for each case, so this overwrites the text of the case before.
    std::ofstream(in_data, std::ios::binary) << c.text;
    SettingsSources from_data;
    from_data.data_dir = dir / "data";
    const std::string message = error_of([&] { Settings::load(from_data); });
    // Searching backwards from position 0 is a starts-with test: the message must open with the
    // path and the fault, while further detail from the parser may follow.
    EXPECT_EQ(message.rfind("Settings file " + in_data.string() + " " + c.fault, 0), 0u) << message;

    // This source leaves data_dir unset, so the broken file still lying in the data folder cannot
    // be what raises the error.
    SettingsSources from_flag;
    from_flag.extra_file = write("flag.json", c.text);
    EXPECT_NE(error_of([&] { Settings::load(from_flag); }).find(from_flag.extra_file.string()),
              std::string::npos);
  }
}

TEST_F(SettingsTest, TypedReadsByPathFallBackOnMissingOrWrongTypes) {
  Settings s;
  // The values sit on the edges of the typed reads: 720.0 is a real number without a fraction,
  // 0.75 has one, and 5000000000 is above 2147483647, the largest 32-bit int.
  s.merge_text(R"({"a": {"text": "hi", "whole": 7, "round": 720.0, "real": 0.75, "flag": true,
                        "big": 5000000000, "neg": -3, "deep": {"er": "x"}}})",
               "test");
  EXPECT_EQ(s.get_string("a.text"), "hi");
  EXPECT_EQ(s.get_string("a.deep.er"), "x");
  EXPECT_EQ(s.get_int("a.whole"), 7);
  // A number written with a decimal point still counts as whole when its fraction is zero.
  EXPECT_EQ(s.get_int("a.round"), 720);
  EXPECT_EQ(s.get_int("a.neg"), -3);
  EXPECT_DOUBLE_EQ(s.get_double("a.real"), 0.75);
  EXPECT_DOUBLE_EQ(s.get_double("a.whole"), 7.0);
  EXPECT_TRUE(s.get_bool("a.flag"));
  EXPECT_TRUE(s.has("a.deep"));
  // A path that goes on below a text value finds nothing and does not throw.
  EXPECT_FALSE(s.has("a.text.more"));
  EXPECT_FALSE(s.has(""));

  // Missing: the fallback, quietly.
  EXPECT_EQ(s.get_string("a.none", "dflt"), "dflt");
  EXPECT_EQ(s.get_int("none.at.all", 42), 42);
  // This has to stand before the wrong-type reads: it shows that missing keys log nothing, and the
  // count of six at the end relies on it.
  EXPECT_TRUE(log::lines().empty());

  // Present with another type: the fallback, and an error line that names the key.
  EXPECT_EQ(s.get_int("a.real", 9), 9);
  // Cut down to 32 bits, the value would read as 705032704. Out of range is treated as a wrong
  // type instead.
  EXPECT_EQ(s.get_int("a.big", 9), 9);
  EXPECT_EQ(s.get_int("a.text", 9), 9);
  EXPECT_DOUBLE_EQ(s.get_double("a.flag", 2.5), 2.5);
  // A number is not taken as a flag: if 7 counted as true, this would fail, since the fallback is
  // false.
  EXPECT_FALSE(s.get_bool("a.whole", false));
  EXPECT_EQ(s.get_string("a.deep", "d"), "d");
  EXPECT_TRUE(log::contains("Setting \"a.real\" is 0.75, not a whole number; using the default"));
  EXPECT_TRUE(log::contains("Setting \"a.text\" is \"hi\", not a whole number", true));
  // One line for each of the six wrong-type reads above: real, big, text, flag, whole and deep.
  EXPECT_EQ(log::lines().size(), 6u);
}

TEST_F(SettingsTest, MapsKeepOnlyMembersOfTheAskedType) {
  Settings s;
  s.merge_text(R"({"ads": {"adapters": {"One": true, "Two": false, "Odd": "yes"}},
                  "names": {"x": "1", "y": 2}})",
               "test");
  // A member of the wrong type is dropped alone, and the rest of the map is kept. The log line
  // checked below gives its full path.
  EXPECT_EQ(s.get_bool_map("ads.adapters"), (std::map<std::string, bool>{{"One", true}, {"Two", false}}));
  EXPECT_EQ(s.get_string_map("names"), (std::map<std::string, std::string>{{"x", "1"}}));
  EXPECT_TRUE(s.get_bool_map("ads.none").empty());
  // Asking for a map where a text value stands gives an empty map, just as a missing key does.
  EXPECT_TRUE(s.get_bool_map("names.x").empty());
  EXPECT_TRUE(log::contains("Setting \"ads.adapters.Odd\" is \"yes\", not true or false; using the default"));
  // Readiness states: booleans are 1 and 0, whole numbers stay, anything else is left out.
  s.merge_text(R"({"ads": {"adapters": {"Three": 2, "Big": 5000000000, "Half": 0.5}}})", "more");
  EXPECT_EQ(s.get_int_map("ads.adapters"),
            (std::map<std::string, int>{{"One", 1}, {"Three", 2}, {"Two", 0}}));
}

TEST_F(SettingsTest, OverridesReadJsonValuesAndOtherwiseText) {
  Settings s;
  s.merge_text(R"({"window": {"width": 1280}, "ads": {"adapters": {"A": true}}})", "test");
  s.apply_override("ads.fill_rate=0.25");
  // no_fill is not valid JSON, so it is kept as text. This is what lets a flag carry plain words
  // without quotes.
  s.apply_override("ads.failure=no_fill");
  // The split is at the first equals sign, so those in the query part stay in the value.
  s.apply_override("links.more=https://example.com/a?b=c=d");
  s.apply_override("window.fullscreen=true");
  // This value is valid JSON, so the quotes are syntax and the stored text is the bare word.
  s.apply_override("window.title=\"quoted\"");
  s.apply_override("app.package_id=");
  // An object given as an override is merged like a file: B is added and A stays.
  s.apply_override("ads.adapters={\"B\": false}");
  s.apply_override("window.width.inner=3");  // a number replaced by an object
  // The value starts with a number but is not JSON as a whole, so all of it is kept as text rather
  // than cut to 12.
  s.apply_override("ads.latency_s=12 seconds");

  EXPECT_DOUBLE_EQ(s.get_double("ads.fill_rate"), 0.25);
  EXPECT_EQ(s.get_string("ads.failure"), "no_fill");
  EXPECT_EQ(s.get_string("links.more"), "https://example.com/a?b=c=d");
  EXPECT_TRUE(s.get_bool("window.fullscreen"));
  EXPECT_EQ(s.get_string("window.title"), "quoted");
  EXPECT_TRUE(s.has("app.package_id"));
  // A key set to empty text is present, so the fallback is not used.
  EXPECT_EQ(s.get_string("app.package_id", "dflt"), "");
  EXPECT_EQ(s.get_bool_map("ads.adapters"), (std::map<std::string, bool>{{"A", true}, {"B", false}}));
  EXPECT_EQ(s.get_int("window.width.inner"), 3);
  EXPECT_EQ(s.get_string("ads.latency_s"), "12 seconds");

  // An empty value is allowed, as above, but an empty key or an empty part at the start, middle or
  // end of the path is not, nor is text without an equals sign.
  for (const char* bad : {"no_equals", "=1", ".a=1", "a.=1", "a..b=1", ""}) {
    EXPECT_NE(error_of([&] { s.apply_override(bad); }).find("is not of the form key.path=value"),
              std::string::npos)
        << bad;
  }
}

// With rules, every source is checked before it merges: a typo warns with the nearest known
// key, a wrong type or range (null among them), a value in place of a section and a key given
// twice are errors naming the source.
TEST_F(SettingsTest, RulesWarnOfUnknownKeysAndRefuseValuesOutsideTheirRange) {
  using Kind = SettingRule::Kind;
  // No rule names "ads" or "window" themselves: they are sections because rule paths run through
  // them. For a FlagMap the range bounds members given as whole numbers, so 0 and 1 pass beside
  // true and false, whereas a plain Flag refuses 1.
  const std::vector<SettingRule> rules = {
      {.path = "ads.fill_rate", .kind = Kind::Number, .min = 0, .max = 1},
      {.path = "ads.failure", .kind = Kind::Text, .choices = {"none", "no_fill"}},
      {.path = "ads.adapters", .kind = Kind::FlagMap, .min = 0, .max = 1},
      {.path = "window.width", .kind = Kind::WholeNumber, .min = 320, .max = 7680},
      {.path = "window.fullscreen", .kind = Kind::Flag},
  };
  // The base of each case. It meets the rules itself, so an error can come only from the source
  // the case adds on top.
  const fs::path good = write("good.json", R"({"ads": {"fill_rate": 0.5, "adapters": {"A": true, "B": 0}},
                                               "window": {"width": 800}})");
  struct Case {
    const char* where;  // "file" or "set"
    const char* text;
    const char* error;  // empty: loads
  };
  // The number 1e400 is too large for a double and fails differently by source: an override falls
  // back to text, so the range error quotes it, while a file holding it is not valid JSON. In the
  // repeated "ads" case both objects would pass alone, so the repeat itself is the fault.
  const Case cases[] = {
      {"set", "ads.fill_rate=0.25", ""},
      {"set", "ads.failure=no_fill", ""},
      {"set", "window.fullscreen=true", ""},
      // A null would take the shipped value out, so it is refused like any other wrong value.
      {"set", "window.fullscreen=null", "\"window.fullscreen\" is null, not true or false"},
      {"set", "ads=null", "\"ads\" is a section of settings, not null"},
      {"set", "ads.adapters={\"A\":true,\"A\":false}", "\"A\" is given twice in one object"},
      {"set", "ads.fill_rate=7", "Settings override \"ads.fill_rate=7\": \"ads.fill_rate\" is 7, not a number from 0 to 1"},
      {"set", "ads.fill_rate=1e400", "\"ads.fill_rate\" is \"1e400\", not a number from 0 to 1"},
      {"set", "ads.failure=timeout", "\"ads.failure\" is \"timeout\", not one of none, no_fill"},
      {"set", "window.width=800.5", "not a whole number from 320 to 7680"},
      {"set", "window.fullscreen=1", "\"window.fullscreen\" is 1, not true or false"},
      {"set", "ads.adapters={\"A\":2}", "not an object of true, false or whole numbers from 0 to 1"},
      {"set", "ads=1", "Settings override \"ads=1\": \"ads\" is a section of settings, not 1"},
      {"file", R"({"ads": {"fill_rate": "half"}})", "bad.json: \"ads.fill_rate\" is \"half\", not a number from 0 to 1"},
      {"file", R"({"ads": {"fill_rate": 1e400}})", "bad.json is not valid JSON: number overflow"},
      {"file", R"({"window": 3})", "bad.json: \"window\" is a section of settings, not 3"},
      {"file", R"({"ads": null})", "bad.json: \"ads\" is a section of settings, not null"},
      {"file", R"({"ads": {"fill_rate": null}})", "bad.json: \"ads.fill_rate\" is null, not a number from 0 to 1"},
      {"file", R"({"ads": {"fill_rate": 0.5}, "ads": {"fill_rate": 0.25}})", "bad.json: \"ads\" is given twice in one object"},
      {"file", R"({"ads": {"adapters": {"A": true}, "fill_rate": 0.5, "fill_rate": 0.25}})",
       "bad.json: \"ads.fill_rate\" is given twice in one object"},
  };
  for (const Case& c : cases) {
    SettingsSources sources;
    sources.assets_file = good;
    sources.rules = rules;
    if (std::string_view(c.where) == "file")
      sources.extra_file = write("bad.json", c.text);
    else
      sources.overrides = {c.text};
    const std::string error = error_of([&] { Settings::load(sources); });
    // Success needs its own comparison, because a search for an empty string matches any message
    // and would let an unexpected error pass.
    if (*c.error == '\0')
      EXPECT_EQ(error, "") << c.text;
    else
      EXPECT_NE(error.find(c.error), std::string::npos) << c.text << " gave: " << error;
  }

  // The loads above share this log, and the check below expects exactly one line.
  log::clear();
  SettingsSources sources;
  sources.assets_file = good;
  sources.rules = rules;
  sources.overrides = {"ads.fill_rat=0.5"};
  const auto s = Settings::load(sources);
  const auto lines = log::lines();
  // Stops the test when the count is wrong, since lines[0] is read next.
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].level, log::Level::Warning);
  EXPECT_EQ(lines[0].text,
            "Settings override \"ads.fill_rat=0.5\": unknown setting \"ads.fill_rat\"; the nearest known one is "
            "\"ads.fill_rate\"; it is ignored");
  EXPECT_DOUBLE_EQ(s->get_double("ads.fill_rate"), 0.5);  // from the good file, untouched
}

// A document nested far past any real one is refused when it is read, wherever it comes from,
// before anything walks it.
TEST_F(SettingsTest, DeepNestingIsRefusedWithTheSourceAndTheDepth) {
  // The brackets balance, so the text is valid JSON and its depth is the one thing to refuse.
  const std::string deep = std::string(100000, '[') + std::string(100000, ']');
  // A file must hold an object at the top, so the array is wrapped in one to keep that other error
  // out of the way.
  const std::string deep_object = "{\"a\": " + deep + "}";
  const fs::path file = write("deep.json", deep_object);
  write("data/settings.json", deep_object);
  std::string key_path = "a";
  // Here the depth comes from the key: 100001 parts would build as many nested objects around a
  // plain 1.
  for (int i = 0; i < 100000; ++i) key_path += ".a";

  SettingsSources from_file;
  from_file.extra_file = file;
  SettingsSources from_data_dir;
  from_data_dir.data_dir = dir / "data";
  SettingsSources from_value;
  // Override values that are not JSON are normally kept as text. One that is too deep must raise
  // an error instead of falling back that way.
  from_value.overrides = {"ads.x=" + deep};
  SettingsSources from_key_path;
  from_key_path.overrides = {key_path + "=1"};
  // The table points at the sources above and does not copy them, so they must outlive the loop.
  const std::pair<const SettingsSources*, const char*> cases[] = {
      {&from_file, "deep.json is nested deeper than 64 levels"},
      {&from_data_dir, "settings.json is nested deeper than 64 levels"},
      {&from_value, "Settings override \"ads.x=[[[["},
      {&from_key_path, " is nested deeper than 64 levels"}};
  for (const auto& [sources, wanted] : cases) {
    const std::string error = error_of([&] { Settings::load(*sources); });
    // The output is cut to 200 characters because a message may quote an override of 200000
    // brackets.
    EXPECT_NE(error.find(wanted), std::string::npos) << error.substr(0, 200);
    // The text wanted for the value case names just the source, so the depth is checked separately
    // for all four.
    EXPECT_NE(error.find("nested deeper than"), std::string::npos) << error.substr(0, 200);
  }
}

// The file the game ships with loads and carries every key the game reads, with its type.
TEST_F(SettingsTest, ShippedSettingsHoldEveryKeyTheGameReads) {
  const char* assets = std::getenv("AXLE_ASSETS_DIR");
  // Stops here when the variable is unset, because building a path from a null pointer is
  // undefined.
  ASSERT_NE(assets, nullptr) << "AXLE_ASSETS_DIR names the assets folder";
  SettingsSources sources;
  sources.assets_file = fs::path(assets) / "settings.json";
  // No rules are given, so types are checked by the typed reads below together with the empty log
  // at the end.
  const auto s = Settings::load(sources);

  for (const char* link : {"links.more", "links.listing", "links.privacy_policy"})
    EXPECT_EQ(s->get_string(link).rfind("https://", 0), 0u) << link;
  for (const char* text : {"app.package_id", "ads.rewarded_unit_id", "ads.failure"})
    EXPECT_FALSE(s->get_string(text).empty()) << text;
  EXPECT_EQ(s->get_string("analytics.dependency_status"), "available");
  // The fallback of -1 fails the comparison, so a missing key shows up although missing keys log
  // nothing.
  EXPECT_GT(s->get_double("ads.latency_s", -1.0), 0.0);
  EXPECT_DOUBLE_EQ(s->get_double("ads.fill_rate", -1.0), 1.0);
  EXPECT_GT(s->get_double("ads.video_seconds", -1.0), 0.0);
  EXPECT_FALSE(s->get_bool_map("ads.adapters").empty());
  EXPECT_EQ(s->get_int("window.width"), 1280);
  EXPECT_EQ(s->get_int("window.height"), 720);
  // The fallback is the opposite of the expected value, so the key has to be in the file for this
  // to pass.
  EXPECT_FALSE(s->get_bool("window.fullscreen", true));
  EXPECT_TRUE(log::lines().empty()) << "a key of the wrong type";
}

}  // namespace
}  // namespace axle
