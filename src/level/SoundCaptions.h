// Captions for the sounds that carry meaning: while the player has captions on, each sound of
// the table below that starts (a hazard going off, the last seconds of a timer level, the
// finish) is written on the display for a moment, so a player who cannot hear it still learns
// what it said. A sound that should be captioned needs only a line in the table.
#pragma once

#include "platform/core/behaviour.h"
#include "platform/core/object.h"

#include <cstddef>
#include <string_view>

namespace axle {
class Text;
}

namespace level {

class SoundCaptions : public axle::Behaviour {
 public:
  /// How long a caption stays up, in real seconds (a paused game still lets it go).
  static constexpr double kShowSeconds = 2.5;
  /// What a clip's caption says; empty for a clip that says nothing the eyes do not see.
  static std::string_view CaptionOf(std::string_view clip);

  axle::Ref<axle::SceneObject> chip;  // shown while a caption is up
  axle::Ref<axle::Text> text;

  /// Writes a caption now (whatever the switch says: the listener asks it first).
  void Show(std::string_view caption);

 protected:
  void awake() override;
  void on_enable() override;
  void on_disable() override;
  void update() override;

 private:
  std::size_t listener_ = 0;
  double until_ = -1.0;
};

}  // namespace level
