/*
 * Translates SDL events into calls on the engine's Input, and gives Vibration and Links their SDL
 * backends. The constructor registers on_event with the render system, which then delivers the
 * events; controller arrivals and removals keep controllers_ up to date, and the rest become
 * pointer, wheel, key, text, button or axis calls. Positions are converted to drawable pixels on
 * the way, and fingers_ remembers which pointer number each touching finger holds until it lifts.
 */
#include "platform/render/sdl_devices.h"

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/device/links.h"
#include "platform/device/vibration.h"
#include "platform/input/input.h"
#include "platform/render/render_system.h"

#include <SDL.h>

#include <algorithm>

namespace axle {

SdlDevices::SdlDevices(Engine& engine, RenderSystem& render) : engine_(engine), render_(render) {
  // A failure here is only logged: mouse, touch, keyboard and links work without the controller
  // subsystem.
  if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0)
    log::info(std::string("Controllers: unavailable (") + SDL_GetError() + ")");
  // Controllers present at start arrive as "added" events too; those open them.
  render.add_event_listener([this](Engine& e, const SDL_Event& event) { on_event(e, event); });
  if (Vibration* v = engine.get<Vibration>()) v->set_backend([this] { rumble(); });
  if (Links* links = engine.get<Links>()) {
    links->set_opener([](const std::string& url) {
      if (SDL_OpenURL(url.c_str()) == 0) return true;
      log::error("Cannot open " + url + ": " + SDL_GetError());
      return false;
    });
  }
}

SdlDevices::~SdlDevices() {
  // The rumble backend captures this, so it is taken out before the object goes; controllers are
  // then closed while their subsystem is still up.
  if (Vibration* v = engine_.get<Vibration>()) v->set_backend({});
  if (Links* links = engine_.get<Links>()) links->set_opener({});
  for (SDL_GameController* c : controllers_) SDL_GameControllerClose(c);
  SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

bool SdlDevices::rumble(float strength, int milliseconds) {
  if (controllers_.empty()) return false;
  // Maps 0..1 onto SDL's 16-bit motor range, so 0.8 becomes 52428; the clamp keeps the cast from
  // overflowing. Both motors get the same level.
  const auto level = static_cast<Uint16>(std::clamp(strength, 0.0f, 1.0f) * 65535.0f);
  return SDL_GameControllerRumble(controllers_.front(), level, level, static_cast<Uint32>(milliseconds)) == 0;
}

int SdlDevices::finger_pointer(std::int64_t finger, bool down) {
  if (auto it = fingers_.find(finger); it != fingers_.end()) return it->second;
  // A move or lift of a finger whose press was not recorded gets -1, which on_event drops.
  if (!down) return -1;
  // Takes the lowest number no touching finger holds: with 0 and 1 down, lifting 0 makes the next
  // finger 0 again, while 1 keeps its number.
  int free = 0;
  while (std::any_of(fingers_.begin(), fingers_.end(), [&](const auto& f) { return f.second == free; })) ++free;
  fingers_[finger] = free;
  return free;
}

void SdlDevices::on_event(Engine& engine, const SDL_Event& e) {
  if (e.type == SDL_CONTROLLERDEVICEADDED) {
    if (SDL_GameController* c = SDL_GameControllerOpen(e.cdevice.which)) {
      // In an added event, which is a device index, but a removed event carries the instance id;
      // comparing instance ids is what lets both cases find the same controller.
      const SDL_JoystickID id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(c));
      const bool known = std::any_of(controllers_.begin(), controllers_.end(), [&](SDL_GameController* o) {
        return SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(o)) == id;
      });
      if (known) {
        SDL_GameControllerClose(c);  // opening twice only added a reference
      } else {
        controllers_.push_back(c);
        const char* name = SDL_GameControllerName(c);
        log::info(std::string("Controller connected: ") + (name ? name : "unnamed"));
      }
    }
    return;
  }
  if (e.type == SDL_CONTROLLERDEVICEREMOVED) {
    auto it = std::find_if(controllers_.begin(), controllers_.end(), [&](SDL_GameController* c) {
      return SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(c)) == e.cdevice.which;
    });
    if (it != controllers_.end()) {
      SDL_GameControllerClose(*it);
      controllers_.erase(it);
    }
    return;
  }

  // Looked up only after the controller cases, so controllers are opened and closed even in an
  // engine without Input.
  Input* input = engine.get<Input>();
  if (!input) return;
  // Mouse positions come in window points; the picture (and so the UI) is in pixels, which
  // differ on a high-density screen.
  const auto to_pixels = [&](int x, int y) {
    // Starting at 1, together with the max below, keeps the division from meeting zero. With a
    // 400-point window over 800 pixels, x = 100 becomes 200.
    int w = 1;
    int h = 1;
    SDL_GetWindowSize(render_.window().sdl(), &w, &h);
    const glm::ivec2 px = render_.window().drawable_size();
    return Vec2(static_cast<float>(x) * static_cast<float>(px.x) / static_cast<float>(std::max(1, w)),
                static_cast<float>(y) * static_cast<float>(px.y) / static_cast<float>(std::max(1, h)));
  };
  // SDL gives finger positions as fractions of the window, so they scale by the pixel size alone:
  // 0.5 across 800 pixels is 400.
  const auto finger_at = [&](float fx, float fy) {
    const glm::ivec2 px = render_.window().drawable_size();
    return Vec2(fx * static_cast<float>(px.x), fy * static_cast<float>(px.y));
  };
  switch (e.type) {
    // A touch also arrives as a made-up mouse event; the finger events carry it already.
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
      const Vec2 p = to_pixels(e.button.x, e.button.y);
      if (e.type == SDL_MOUSEBUTTONDOWN) input->pointer_down(p.x, p.y);
      else input->pointer_up(p.x, p.y);
      break;
    }
    case SDL_MOUSEMOTION: {
      if (e.motion.which == SDL_TOUCH_MOUSEID) break;
      const Vec2 p = to_pixels(e.motion.x, e.motion.y);
      input->pointer_move(p.x, p.y);
      break;
    }
    case SDL_MOUSEWHEEL: {
      // A flipped wheel reports its amounts with the opposite sign; undoing that gives Input the
      // same direction on every setup.
      const float flip = e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1.0f : 1.0f;
      input->wheel(flip * e.wheel.preciseX, flip * e.wheel.preciseY);
      break;
    }
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
      // Only a press may claim a new pointer number; moves and lifts must find the one already
      // held.
      const int pointer = finger_pointer(e.tfinger.fingerId, e.type == SDL_FINGERDOWN);
      if (pointer < 0) break;
      const Vec2 p = finger_at(e.tfinger.x, e.tfinger.y);
      if (e.type == SDL_FINGERDOWN) input->pointer_down(p.x, p.y, pointer);
      else if (e.type == SDL_FINGERMOTION) input->pointer_move(p.x, p.y, pointer);
      else {
        input->pointer_up(p.x, p.y, pointer);
        // Erased after pointer_up has used the number, which frees it for the next finger.
        fingers_.erase(e.tfinger.fingerId);
      }
      break;
    }
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
      const char* name = SDL_GetKeyName(e.key.keysym.sym);
      // SDL returns an empty name for a key it cannot name, and such keys are skipped.
      if (!name || !*name) break;
      if (e.type == SDL_KEYDOWN) input->key_down(name, e.key.repeat != 0);
      else input->key_up(name);
      break;
    }
    case SDL_TEXTINPUT:
      input->type_text(e.text.text);
      break;
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP: {
      const char* name = SDL_GameControllerGetStringForButton(static_cast<SDL_GameControllerButton>(e.cbutton.button));
      if (!name) break;
      if (e.type == SDL_CONTROLLERBUTTONDOWN) input->button_down(name);
      else input->button_up(name);
      break;
    }
    case SDL_CONTROLLERAXISMOTION: {
      const char* name = SDL_GameControllerGetStringForAxis(static_cast<SDL_GameControllerAxis>(e.caxis.axis));
      // The raw axis runs from -32768 to 32767, so the lowest value divides to just under -1 and
      // the clamp brings it back.
      if (name) input->set_axis(name, std::clamp(static_cast<float>(e.caxis.value) / 32767.0f, -1.0f, 1.0f));
      break;
    }
    default:
      break;
  }
}

}  // namespace axle
