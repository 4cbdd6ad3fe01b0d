// "expect sound": what plays, whether it loops, how loud as heard, and how often it started.
#include "platform/audio/audio.h"
#include "platform/audio/audio_source.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/script/script.h"

#include <gtest/gtest.h>

namespace axle {
namespace {

// Plays one looping clip through a speaker object and runs single-line scripts against it, each of
// which either passes or fails with a known phrase in its message. The commands look at the audio
// system held by the engine, so the system, its clips and the playing source are set up before the
// first script runs. The source is started once and nothing here stops it, so all the cases share
// that one voice.
TEST(ScriptSound, ChecksWhatPlaysAndSaysWhatItFound) {
  log::set_console(false);
  Engine engine;
  Audio& audio = engine.emplace_system<Audio>();
  audio.register_clip({"loop", 2.0, {}});
  // Registered but not played, which gives the table a known clip with no voice.
  audio.register_clip({"click", 0.1, {}});
  audio.set_master_volume(0.5f);
  SceneObject& speaker = engine.create_object("Speaker");
  speaker.add<AudioSource>("loop", true, 0.8f).play();

  ScriptRunner runner;
  add_audio_commands(runner);
  struct Case {
    const char* line;
    const char* says;  // null: passes
  };
  const Case cases[] = {
      {"expect sound loop looping", nullptr},
      {"expect sound loop playing 0.4", nullptr},  // the source's 0.8 times the master's 0.5
      {"expect sound loop looping 0.8", "1 voice: looping at volume 0.4"},
      {"expect sound loop started 1", nullptr},
      {"expect sound loop started 2", "started 1 times"},
      {"expect sound loop silent", "1 voice: looping"},
      {"expect sound click silent", nullptr},
      {"expect sound click playing", "nothing of it playing"},
      {"expect sound loop loud", "expected: expect sound CLIP"},
      {"expect sound loop started", "expected: expect sound CLIP started N"},
      {"expect sound loop playing loud", "not a volume: loud"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    const auto result = runner.run_text(engine, std::string(c.line) + "\n");
    if (!c.says) {
      EXPECT_TRUE(result.ok) << result.message;
    } else {
      EXPECT_FALSE(result.ok);
      // The phrase may stand anywhere in the message, so the text around it is left open.
      EXPECT_NE(result.message.find(c.says), std::string::npos) << result.message;
    }
  }
}

}  // namespace
}  // namespace axle
