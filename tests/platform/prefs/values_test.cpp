// Typed values and defaults, through the cache and through a reopened file; equal writes that
// must cost nothing.
#include "prefs_test_util.h"

#include <bit>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <optional>
#include <variant>

namespace axle::prefs_test {
namespace {

using Value = std::variant<std::int32_t, float, std::string>;

// A key and the writes made to it in order; nullopt is a remove. The last one is what reads see.
struct Case {
  std::string key;
  // Must hold at least one entry, since expect_reads takes back() without checking.
  std::vector<std::optional<Value>> writes;
};

constexpr float kInf = std::numeric_limits<float>::infinity();

// Keys must be unique and differ from the absent names in expect_reads: write_all makes all the
// writes before any read, so a repeated key would break the expectation of its earlier case. Each
// call builds an equal list, which lets the writing and the checking run apart, even across a
// reopen.
std::vector<Case> cases() {
  return {
      {"TotalScore", {std::int32_t{0}}},  // zero is present, unlike absent
      {"Levels", {std::numeric_limits<std::int32_t>::max()}},
      {"Debt", {std::numeric_limits<std::int32_t>::min()}},
      {"Sound", {1.0f}},
      {"Tenth", {0.1f}},
      {"Third", {1.0f / 3.0f}},
      {"Smallest", {std::numeric_limits<float>::denorm_min()}},
      {"Largest", {std::numeric_limits<float>::max()}},
      {"Negative zero", {-0.0f}},
      {"Up", {kInf}},
      {"Down", {-kInf}},
      {"Not a number", {std::numeric_limits<float>::quiet_NaN()}},
      {"User_Name", {std::string()}},  // empty text is present, unlike absent
      {"Accented", {std::string("Zoë Ångström-Núñez")}},
      {"Far away", {std::string("東京の運転手 Водитель 🚗💨")}},
      {"Quoted", {std::string("Robert'); DROP TABLE prefs;--")}},
      {"With a nul", {std::string("a\0b", 3)}},
      {"Long", {std::string(100000, 'x') + "é"}},
      {"Current Level", {std::int32_t{3}}},
      {"current level", {std::int32_t{4}}},  // case matters
      {"Cell 12", {std::string("level3")}},
      {"Cell 12 ", {2.5f}},  // so does a trailing blank
      {"", {std::int32_t{9}}},
      {"Changes type", {std::int32_t{5}, std::string("five")}},
      {"Back to int", {std::string("x"), 1.5f, std::int32_t{7}}},
      {"Gone", {std::int32_t{1}, std::nullopt}},
      {"Gone and back", {std::string("a"), std::nullopt, 2.0f}},
      {"Never written", {std::nullopt}},
  };
}

void write_all(PreferenceStore& store) {
  for (const Case& c : cases()) {
    for (const std::optional<Value>& w : c.writes) {
      // The empty optional has to be handled first, because the branches below dereference w.
      if (!w)
        store.remove(c.key);
      else if (const auto* i = std::get_if<std::int32_t>(&*w))
        store.set_int(c.key, *i);
      else if (const auto* f = std::get_if<float>(&*w))
        store.set_float(c.key, *f);
      else
        store.set_text(c.key, std::get<std::string>(*w));
    }
  }
}

// Exact: same bits, except that any NaN stands for a NaN.
void expect_same_float(float actual, float expected) {
  // NaN is unequal to everything, itself included, so it needs its own test. Comparing bits also
  // tells 0.0f from -0.0f, which == calls equal.
  if (std::isnan(expected))
    EXPECT_TRUE(std::isnan(actual)) << actual;
  else
    EXPECT_EQ(std::bit_cast<std::uint32_t>(actual), std::bit_cast<std::uint32_t>(expected))
        << actual << " vs " << expected;
}

// Every read of every case: the stored type gives the value, the other two give the default.
void expect_reads(const PreferenceStore& store) {
  for (const Case& c : cases()) {
    SCOPED_TRACE("key \"" + c.key + "\"");
    const std::optional<Value>& last = c.writes.back();
    // At most one of these three pointers is set, and none after a remove. For "Back to int" the
    // last write is 7, so i points to 7 while f and t are null: get_int must give 7, get_float
    // with default 0.5f gives 0.5f, and get_text gives its fallback.
    const auto* i = last ? std::get_if<std::int32_t>(&*last) : nullptr;
    const auto* f = last ? std::get_if<float>(&*last) : nullptr;
    const auto* t = last ? std::get_if<std::string>(&*last) : nullptr;
    EXPECT_EQ(store.has(c.key), last.has_value());
    EXPECT_EQ(store.get_int(c.key), i ? *i : 0);
    // A second default separates a stored value from a missing one. TotalScore holds 0, so the
    // plain read gives 0 either way, but with -7 as default only a stored zero still reads 0.
    EXPECT_EQ(store.get_int(c.key, -7), i ? *i : -7);
    expect_same_float(store.get_float(c.key), f ? *f : 0.0f);
    expect_same_float(store.get_float(c.key, 0.5f), f ? *f : 0.5f);
    EXPECT_EQ(store.get_text(c.key), t ? *t : "");
    EXPECT_EQ(store.get_text(c.key, "fallback"), t ? *t : "fallback");
  }
  // Apart from "Missing", these are near misses of written keys, off by case or by a blank, so a
  // store that folds case or trims keys would find them.
  for (const char* absent : {"Missing", "totalscore", "TotalScore ", "Cell12", "cell 12"}) {
    SCOPED_TRACE(std::string("absent key \"") + absent + "\"");
    EXPECT_FALSE(store.has(absent));
    EXPECT_EQ(store.get_int(absent), 0);
    EXPECT_EQ(store.get_int(absent, 11), 11);
    expect_same_float(store.get_float(absent), 0.0f);
    expect_same_float(store.get_float(absent, -1.25f), -1.25f);
    EXPECT_EQ(store.get_text(absent), "");
    EXPECT_EQ(store.get_text(absent, "Player"), "Player");
  }
}

using PrefsValues = PrefsTest;

TEST_F(PrefsValues, ReadBackInMemory) {
  auto store = PreferenceStore::open_in_memory();
  EXPECT_TRUE(store->path().empty());
  write_all(*store);
  expect_reads(*store);
}

TEST_F(PrefsValues, SurviveClosingAndReopening) {
  // The inner scope closes the first store before the second opens, so the later reads can come
  // only from the file and not from the first store's cache.
  const fs::path file = dir / "data/player/prefs.sqlite";  // the folders do not exist yet
  {
    auto store = PreferenceStore::open(file);
    EXPECT_EQ(store->path(), file);
    write_all(*store);
    expect_reads(*store);
  }
  auto reopened = PreferenceStore::open(file);
  EXPECT_EQ(reopened->path(), file);
  {
    SCOPED_TRACE("after reopening");
    expect_reads(*reopened);
  }
  EXPECT_EQ(reopened->disk_writes(), 0u);  // opening writes nothing of its own
  EXPECT_TRUE(error_lines().empty()) << error_lines().front();
}

// Each step and the disk writes counted after it. The write-ahead log must not grow for a
// skipped write either: the counter alone could lie.
TEST_F(PrefsValues, EqualWritesCostNothing) {
  const fs::path file = dir / "prefs.sqlite";
  auto store = PreferenceStore::open(file);
  // Both NaN steps write this one value. A store that compared floats with == would never find
  // them equal and would write again.
  const float nan = std::numeric_limits<float>::quiet_NaN();
  struct Step {
    const char* what;
    std::function<void(PreferenceStore&)> run;
    // The running total since the store was opened, not the cost of this step: 1, 1, 2 means the
    // middle step wrote nothing.
    std::uint64_t writes;
  };
  // The steps share one store and build on each other, so adding or moving one shifts the totals
  // after it. Clear counts as a single write however many keys it drops: Zero, NaN, User_Name and
  // Blank are still there, and the total goes from 9 to 10.
  const std::vector<Step> steps = {
      {"new int", [](auto& s) { s.set_int("Coins", 1); }, 1},
      {"same int", [](auto& s) { s.set_int("Coins", 1); }, 1},
      {"other int", [](auto& s) { s.set_int("Coins", 2); }, 2},
      {"same value as a float", [](auto& s) { s.set_float("Coins", 2.0f); }, 3},
      {"same float", [](auto& s) { s.set_float("Coins", 2.0f); }, 3},
      {"zero", [](auto& s) { s.set_float("Zero", 0.0f); }, 4},
      {"negative zero differs", [](auto& s) { s.set_float("Zero", -0.0f); }, 5},
      {"same negative zero", [](auto& s) { s.set_float("Zero", -0.0f); }, 5},
      {"NaN", [nan](auto& s) { s.set_float("NaN", nan); }, 6},
      {"same NaN", [nan](auto& s) { s.set_float("NaN", nan); }, 6},
      {"text", [](auto& s) { s.set_text("User_Name", "Zoë"); }, 7},
      {"same text", [](auto& s) { s.set_text("User_Name", "Zoë"); }, 7},
      {"empty text on an absent key", [](auto& s) { s.set_text("Blank", ""); }, 8},
      {"same empty text", [](auto& s) { s.set_text("Blank", ""); }, 8},
      {"remove an absent key", [](auto& s) { s.remove("Missing"); }, 8},
      {"remove", [](auto& s) { s.remove("Coins"); }, 9},
      {"remove again", [](auto& s) { s.remove("Coins"); }, 9},
      {"clear", [](auto& s) { s.clear(); }, 10},
      {"clear an empty store", [](auto& s) { s.clear(); }, 10},
  };
  // SQLite names the log by adding -wal to the whole database file name. file_size throws when the
  // file is missing, so the log must already exist once the store is open, before the first step.
  const fs::path wal = file.string() + "-wal";
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    const std::uint64_t writes_before = store->disk_writes();
    const auto wal_before = fs::file_size(wal);
    step.run(*store);
    EXPECT_EQ(store->disk_writes(), step.writes);
    // Only steps the counter reports as skipped are held to an unchanged log size. For a step that
    // did write, the total above is the whole check, and nothing is assumed about how the log
    // grows.
    if (store->disk_writes() == writes_before) {
      EXPECT_EQ(fs::file_size(wal), wal_before);
    }
  }
}

}  // namespace
}  // namespace axle::prefs_test
