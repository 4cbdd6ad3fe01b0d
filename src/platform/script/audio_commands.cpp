// Script commands that listen: what the Audio system is playing, how loud, whether it loops,
// and (in headless runs, which record every start) how often a clip has started.
#include "platform/audio/audio.h"
#include "platform/audio/null_audio_backend.h"
#include "platform/core/engine.h"
#include "platform/script/script.h"

#include <cmath>
#include <cstdio>
#include <vector>

namespace axle {
namespace {

using Failure = std::optional<std::string>;

constexpr const char* kUsage = "expect sound CLIP playing|looping [VOLUME] | silent | started N";

std::string describe(const std::vector<Voice>& voices) {
  if (voices.empty()) return "nothing of it playing";
  std::string out = std::to_string(voices.size()) + (voices.size() == 1 ? " voice:" : " voices:");
  for (const Voice& v : voices) {
    char buf[64];
    std::snprintf(buf, sizeof buf, " %s at volume %.3g", v.loop ? "looping" : "once", v.volume);
    out += buf;
  }
  return out;
}

// An empty result is a pass, and text is the reason for a failure. The word count is checked first
// because words 0 and 1 are read before the state is known.
Failure expect_sound(Engine& engine, const ScriptArgs& a) {
  if (a.words.size() < 2 || a.words.size() > 3) return std::string("expected: ") + kUsage;
  const Audio* audio = engine.get<Audio>();
  if (!audio) return std::string("no Audio system in this run");
  const std::string& clip = a.words[0];
  const std::string& state = a.words[1];
  // The clip's own voices serve both the checks and the failure text; voices of other clips never
  // count, even for "silent".
  std::vector<Voice> live;
  for (const Voice& v : audio->voices()) {
    if (v.clip == clip) live.push_back(v);
  }

  if (state == "started") {
    if (a.words.size() != 3) return std::string("expected: expect sound CLIP started N");
    const auto n = parse_integer(a.words[2]);
    if (!n || *n < 0) return "not a count: " + a.words[2];
    const NullAudioBackend* recorder = audio->recorder();
    if (!recorder) return std::string("starts are counted in headless runs only");
    const auto found = static_cast<long long>(recorder->play_count(clip));
    // The count must match exactly: a clip started twice fails "started 1", and the message adds
    // what is still playing.
    if (found != *n) return "started " + std::to_string(found) + " times; " + describe(live);
    return std::nullopt;
  }
  if (state == "silent") {
    if (a.words.size() != 2) return std::string("expected: expect sound CLIP silent");
    if (!live.empty()) return describe(live);
    return std::nullopt;
  }
  if (state != "playing" && state != "looping") return std::string("expected: ") + kUsage;
  std::optional<double> volume;
  if (a.words.size() == 3) {
    volume = parse_number(a.words[2]);
    if (!volume) return "not a volume: " + a.words[2];
  }
  // One voice has to meet every condition by itself. "playing" takes looping voices too, while
  // "looping" skips the others. Volumes may differ by 0.001, so a voice at 0.5005 passes for 0.5
  // and one at 0.502 does not.
  for (const Voice& v : live) {
    if (state == "looping" && !v.loop) continue;
    if (volume && std::abs(v.volume - *volume) > 1e-3) continue;
    return std::nullopt;
  }
  return describe(live);
}

}  // namespace

void add_audio_commands(ScriptRunner& runner) {
  runner.add_command("expect sound", expect_sound,
                     "CLIP playing|looping [VOLUME] | silent | started N  (VOLUME is as heard, "
                     "master volume included; starts are counted headless)");
}

}  // namespace axle
