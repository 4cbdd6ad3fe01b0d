/*
 * Shows a caption when a listed clip starts to play. While the component is enabled, a listener on
 * the audio system looks each started clip up in the table and, if captions are on, calls Show,
 * which fills the text, shows the chip and sets the time at which update hides it.
 */
#include "level/SoundCaptions.h"

#include "platform/audio/audio.h"
#include "platform/audio/synth.h"
#include "platform/core/engine.h"
#include "platform/core/scene_object.h"
#include "platform/core/wiring.h"
#include "platform/ui/graphics.h"
#include "state/Options.h"

#include <string>

namespace level {

namespace {

struct Captioned {
  std::string_view clip;
  std::string_view caption;
};
// In brackets, as a film's captions name a sound; each says what the sound means for the run.
constexpr Captioned kCaptions[] = {
    {axle::clips::kExplosion, "[EXPLOSION] A mine went off"},
    // The knock of a barrier hit, by its clip's name: the barrier's blast plays it.
    {"crash", "[CRASH] You hit a barrier"},
    {axle::clips::kCountdownBeep, "[BEEP] Time is running out"},
    {axle::clips::kFinish, "[FANFARE] Finish reached!"},
};

}  // namespace

std::string_view SoundCaptions::CaptionOf(std::string_view clip) {
  for (const Captioned& c : kCaptions)
    if (c.clip == clip) return c.caption;
  return {};
}

void SoundCaptions::awake() { axle::expect_wired(object(), "SoundCaptions", {{chip, "chip"}, {text, "text"}}); }

void SoundCaptions::on_enable() {
  auto* audio = engine().get<axle::Audio>();
  // An id of 0 means not listening, so a second enable adds no second listener.
  if (!audio || listener_ != 0) return;
  listener_ = audio->listen_to_starts([ref = axle::Ref<SoundCaptions>(*this)](std::string_view clip) {
    SoundCaptions* self = ref.get();
    const std::string_view caption = CaptionOf(clip);
    if (self && !caption.empty() && Options::Captions()) self->Show(caption);
  });
}

void SoundCaptions::on_disable() {
  if (auto* audio = engine().get<axle::Audio>(); audio && listener_ != 0) audio->stop_listening(listener_);
  listener_ = 0;
}

void SoundCaptions::Show(std::string_view caption) {
  if (axle::Text* t = text.get()) t->text = std::string(caption);
  if (axle::SceneObject* c = chip.get()) c->set_active(true);
  // A new caption replaces the one showing and restarts the wait: shown at 10.0 s and again at
  // 11.0 s, the chip goes at 13.5 s.
  until_ = engine().time().real_time() + kShowSeconds;
}

void SoundCaptions::update() {
  if (until_ < 0.0 || engine().time().real_time() < until_) return;
  // Negative means no caption is up, so the chip is hidden once and not every frame.
  until_ = -1.0;
  if (axle::SceneObject* c = chip.get()) c->set_active(false);
}

}  // namespace level
