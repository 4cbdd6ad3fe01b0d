#include "level/TextTyper.h"

#include "level/GamePlay.h"
#include "platform/core/scene_object.h"
#include "platform/core/wiring.h"
#include "platform/ui/graphics.h"

namespace {

// Byte length of the UTF-8 sequence that starts with lead (a stray byte counts as one).
std::size_t sequence_length(unsigned char lead) {
  if (lead >= 0xF0 && lead < 0xF8) return 4;
  if (lead >= 0xE0) return lead < 0xF0 ? 3 : 1;
  if (lead >= 0xC0) return 2;
  return 1;
}

}  // namespace

void TextTyper::awake() {
  axle::expect_wired(object(), "TextTyper", {{txt, "txt"}, {Panel, "Panel"}, {TextPannel, "TextPannel"}});
  if (axle::SceneObject* p = TextPannel.get()) p->set_active(true);
  if (axle::Text* t = txt.get()) {
    story = t->text;
    t->text.clear();
  }
  start_routine(Type());
}

void TextTyper::DisableBtn() {
  if (axle::SceneObject* p = TextPannel.get()) p->set_active(false);
}

axle::Routine TextTyper::Type() {
  co_await axle::wait_seconds(kPanelDelay);
  if (axle::SceneObject* p = TextPannel.get()) p->set_active(true);
  co_await axle::wait_seconds(kPanelDelay);
  if (axle::SceneObject* p = Panel.get()) p->set_active(true);
  // Letter by letter in 16-bit text units: a character beyond the basic plane is two of them,
  // two ticks, and shows whole with the second.
  for (std::size_t i = 0; i < story.size();) {
    const std::size_t n = std::min(sequence_length(static_cast<unsigned char>(story[i])), story.size() - i);
    const int units = n == 4 ? 2 : 1;
    for (int u = 0; u < units; ++u) {
      if (GamePlay* gp = GamePlay::Instance.get()) gp->PlayTextSound();
      if (u == units - 1)
        if (axle::Text* t = txt.get()) t->text.append(story, i, n);
      co_await axle::wait_seconds(kLetterDelay);
    }
    i += n;
  }
}
