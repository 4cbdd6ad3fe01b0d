// What the files of UIHandler share: small steps on optional scene references, the mode's
// analytics events and the coin balance.
#pragma once

#include "platform/core/object.h"
#include "state/LevelModes.h"

#include <string>
#include <string_view>

namespace axle {
class SceneObject;
class Text;
}  // namespace axle

namespace uihandler {

void SetActive(const axle::Ref<axle::SceneObject>& object, bool active);
void SetText(const axle::Ref<axle::Text>& text, const std::string& value);
/// Shows or hides the object a component sits on (nothing when the reference is empty).
template <class T>
void SetObjectActive(const axle::Ref<T>& component, bool active) {
  if (T* c = component.get()) c->object().set_active(active);
}
/// The mode's event (started, paused, failed, cleared), while the analytics sender exists.
void Send(const LevelModes::LevelMode* mode, LevelModes::LevelEvent LevelModes::LevelMode::*which);
/// The coins of clearing a level.
int Award(int level);

}  // namespace uihandler
