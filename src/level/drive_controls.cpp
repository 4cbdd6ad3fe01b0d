// The driving controls: their layout on the canvas, the wheel's drag, the reading of held
// controls into the vehicle's input, and the autopilot's fingers on the same controls.
#include "level/drive_controls.h"

#include "kit/hud_icons.h"
#include "state/Keymap.h"
#include "level/Replays.h"
#include "level/RunOutcome.h"
#include "level/RunRecorder.h"
#include "kit/ui_kit.h"
#include "platform/core/engine.h"
#include "platform/core/scene_object.h"
#include "platform/core/time.h"
#include "platform/fx/camera.h"
#include "platform/fx/fx.h"
#include "platform/input/input.h"
#include "platform/physics/rigid_body.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/graphics.h"
#include "platform/ui/palette.h"
#include "platform/ui/rect.h"
#include "platform/ui/ui_system.h"
#include "platform/vehicle/autopilot.h"
#include "platform/vehicle/follow_camera.h"
#include "state/GameConstants.h"
#include "state/Options.h"

#include <glm/trigonometric.hpp>

#include <algorithm>
#include <cmath>

namespace level {

namespace ui = kit::ui;
using kit::HudIcon;
using kit::hud_sprite;

namespace {

using axle::Button;
using axle::Color;
using axle::SceneObject;
using axle::Vec2;

constexpr float kRimFraction = 0.4f;        // where on the wheel a finger goes, of its width
constexpr const char* kWheelSprite = "ui/steering_wheel";
constexpr const char* kDotSprite = "ui/dot";

/// Wraps an angle in degrees into (-180, 180].
float wrap180(float degrees) {
  float d = std::fmod(degrees, 360.0f);
  if (d > 180.0f) d -= 360.0f;
  if (d <= -180.0f) d += 360.0f;
  return d;
}

// Controls are placed by their centres, so the pressed look grows them about the middle.
SceneObject& control_object(SceneObject& parent, const std::string& name, const Vec2& centre, const Vec2& size) {
  SceneObject& o = parent.engine().create_object(name, &parent);
  o.add<axle::UiRect>().place(Vec2(0.0f), Vec2(0.5f), centre, size);
  return o;
}

// A group of controls in a corner of the screen; its children are laid out from its
// top-left corner.
SceneObject& corner(SceneObject& parent, const std::string& name, const Vec2& anchor, const Vec2& size) {
  SceneObject& o = parent.engine().create_object(name, &parent);
  o.add<axle::UiRect>().place(anchor, anchor, Vec2(0.0f), size);
  return o;
}

axle::Text& add_label(SceneObject& parent, const std::string& text, float size, const Color& color = axle::palette::kText) {
  SceneObject& l = parent.engine().create_object("Label", &parent);
  l.add<axle::UiRect>().fill_parent();
  auto& t = l.add<axle::Text>(text);
  t.font = "bold";
  t.font_size = size;
  t.color = color;
  return t;
}

// A control held by the thumb: a see-through pad with a white icon, darker while held. At
// rest it is the size laid out once its resting scale is applied.
Button& hold_control(SceneObject& parent, const std::string& name, const Vec2& centre, const Vec2& size, HudIcon pad,
                     HudIcon icon, float resting = 1.0f) {
  axle::Engine& engine = parent.engine();
  const Vec2 built = size / resting;
  SceneObject& o = control_object(parent, name, centre, built);
  o.transform().set_local_scale(axle::Vec3(resting));
  o.add<axle::Image>(axle::kWhite, hud_sprite(engine, pad));
  auto& b = o.add<Button>();
  b.colors.pressed = Color(axle::palette::kPressedShade, axle::palette::kPressedShade, axle::palette::kPressedShade, 1.0f);
  if (icon != pad) {
    SceneObject& i = engine.create_object("Icon", &o);
    i.add<axle::UiRect>().fill_parent(std::min(built.x, built.y) * 0.2f);
    auto& img = i.add<axle::Image>(axle::kWhite, hud_sprite(engine, icon));
    img.raycast_target = false;
    img.preserve_aspect = true;
  }
  return b;
}

// A rim with a faint disc inside it, so the whole wheel reads as something to take hold of.
std::string wheel_sprite(axle::Engine& engine) {
  if (auto* fx = engine.get<axle::Fx>(); fx && !fx->textures().contains(kWheelSprite)) {
    fx->textures().generate(kWheelSprite, 128, 128, [](float u, float v) {
      const float d = std::hypot(u - 0.5f, v - 0.5f) * 2.0f;  // 0 at the centre, 1 at the rim
      const float edge = std::clamp((1.0f - d) * 40.0f, 0.0f, 1.0f);
      if (d > 0.74f) return Color(1.0f, 1.0f, 1.0f, edge);  // the rim
      if (d < 0.2f) return Color(1.0f, 1.0f, 1.0f, 0.9f);   // the hub
      return Color(1.0f, 1.0f, 1.0f, 0.18f);
    });
  }
  return kWheelSprite;
}

// A round mark with a soft edge, for the wheel's knob.
std::string dot_sprite(axle::Engine& engine) {
  if (auto* fx = engine.get<axle::Fx>(); fx && !fx->textures().contains(kDotSprite)) {
    fx->textures().generate(kDotSprite, 64, 64, [](float u, float v) {
      const float d = std::hypot(u - 0.5f, v - 0.5f) * 2.0f;
      return Color(1.0f, 1.0f, 1.0f, std::clamp((1.0f - d) * 16.0f, 0.0f, 1.0f));
    });
  }
  return kDotSprite;
}

Vec2 screen_centre(const Button& b) { return axle::ui_placement(b.object()).screen().centre(); }

axle::SteeringSwitches switches_of(std::uint8_t scheme) {
  return {scheme == static_cast<std::uint8_t>(axle::SteeringScheme::Wheel),
          scheme == static_cast<std::uint8_t>(axle::SteeringScheme::Tilt)};
}

}  // namespace

// --- SteeringWheel ------------------------------------------------------------------------------

Vec2 SteeringWheel::centre() const {
  if (const Button* g = grip.get()) return screen_centre(*g);
  return axle::ui_placement(object()).screen().centre();
}

Vec2 SteeringWheel::rim_point(float degrees) const {
  const Button* g = grip.get();
  const float width = g ? axle::ui_placement(g->object()).screen().width() : 100.0f;
  const float r = width * kRimFraction;
  const float a = glm::radians(degrees);
  return centre() + Vec2(std::sin(a), -std::cos(a)) * r;
}

// Clockwise from the top; the screen's y runs down.
float SteeringWheel::angle_at(const Vec2& point) const {
  const Vec2 d = point - centre();
  if (std::abs(d.x) < 1e-3f && std::abs(d.y) < 1e-3f) return last_angle_;
  return glm::degrees(std::atan2(d.x, -d.y));
}

void SteeringWheel::update() {
  const axle::Input* input = engine().get<axle::Input>();
  const axle::UiSystem* ui = engine().get<axle::UiSystem>();
  Button* g = grip.get();
  if (!input || !ui || !g) return;

  if (pointer_ >= 0 && (!input->pointer_held(pointer_) || !g->pressed())) pointer_ = -1;
  if (pointer_ < 0 && g->pressed()) {
    // The finger that went down on the wheel this frame takes hold of it.
    for (const axle::InputEvent& e : input->events()) {
      if (e.kind != axle::InputEvent::Kind::PointerDown || !input->pointer_held(e.pointer)) continue;
      if (ui->hit_test(e.position).control != g) continue;
      pointer_ = e.pointer;
      last_angle_ = angle_at(e.position);
    }
  }

  if (pointer_ >= 0) {
    const float a = angle_at(input->pointer_position(pointer_));
    degrees_ = std::clamp(degrees_ + wrap180(a - last_angle_), -lock_degrees, lock_degrees);
    last_angle_ = a;
  } else {
    const float dt = static_cast<float>(engine().time().delta());
    const bool l = nudge_left && nudge_left->pressed();
    const bool r = nudge_right && nudge_right->pressed();
    if (l != r) {
      degrees_ = std::clamp(degrees_ + (r ? 1.0f : -1.0f) * nudge_rate * dt, -lock_degrees, lock_degrees);
    } else {
      const float back = return_rate * dt;
      degrees_ = std::abs(degrees_) <= back ? 0.0f : degrees_ - std::copysign(back, degrees_);
    }
  }
  place_knob();
}

// Hidden (another scheme steers), it lets go and stands straight, so that coming back to it
// never starts from an old turn.
void SteeringWheel::on_disable() {
  degrees_ = 0.0f;
  pointer_ = -1;
  place_knob();
}

void SteeringWheel::place_knob() {
  axle::UiRect* k = knob.get();
  const Button* g = grip.get();
  if (!k || !g) return;
  const axle::UiRect* rect = g->object().get<axle::UiRect>();
  const float r = (rect ? rect->size_delta.x : 100.0f) * kRimFraction;
  const float a = glm::radians(degrees_);
  k->anchored_position = Vec2(std::sin(a), -std::cos(a)) * r;
}

// --- DriveControls ------------------------------------------------------------------------------

DriveHolds DriveControls::holds() const {
  DriveHolds h;
  if (hold_to_tap) {
    h.left = left_.on;
    h.right = right_.on;
    h.gas = gas_.on;
    h.brake = brake_.on;
  } else {
    h.left = left && left->pressed();
    h.right = right && right->pressed();
    h.gas = (gas && gas->pressed()) || (reverse_gas && reverse_gas->pressed());
    h.brake = brake && brake->pressed();
  }
  if (auto_gas || one_handed_ != 0) h.gas = !h.brake;
  h.wheel_degrees = wheel ? wheel->degrees() : 0.0f;
  h.reverse = reverse();
  return h;
}

bool DriveControls::reverse() const { return GameConstants::DriveOrReverse == 1; }

void DriveControls::set_gear(bool in_reverse) {
  GameConstants::DriveOrReverse = in_reverse ? 1 : 0;
  const auto show = [](const auto& ref, bool on) {
    if (auto* c = ref.get()) c->object().set_active(on);
  };
  show(gas, !in_reverse && one_handed_ == 0);
  show(drive_knob, !in_reverse);
  show(reverse_gas, in_reverse && one_handed_ == 0);
  show(reverse_knob, in_reverse);
  if (SceneObject* m = drive_mark.get()) m->set_active(!in_reverse);
  if (SceneObject* m = reverse_mark.get()) m->set_active(in_reverse);
}

Button* DriveControls::pedal() const { return reverse() && reverse_gas ? reverse_gas.get() : gas.get(); }

void DriveControls::show_scheme(axle::SteeringScheme scheme) {
  if (SceneObject* o = buttons_group.get()) o->set_active(scheme == axle::SteeringScheme::Buttons);
  if (SceneObject* o = wheel_group.get()) o->set_active(scheme == axle::SteeringScheme::Wheel);
  if (SceneObject* o = tilt_hint.get()) o->set_active(scheme == axle::SteeringScheme::Tilt);
}

void DriveControls::set_one_handed(int side) {
  one_handed_ = side == 1 || side == 2 ? side : 0;
  // Both thumbs: the steering at the bottom left, the pedals at the bottom right. One thumb:
  // the steering in that side's corner, the brake and the gear beside it towards the middle.
  const float x = one_handed_ == 2 ? 1.0f : 0.0f;
  const auto put = [](const axle::Ref<SceneObject>& group, const Vec2& corner_at, float shift) {
    SceneObject* o = group.get();
    axle::UiRect* rect = o ? o->get<axle::UiRect>() : nullptr;
    if (rect) rect->place(corner_at, corner_at, Vec2(shift, 0.0f), rect->size_delta);
  };
  const Vec2 steer_corner = one_handed_ == 0 ? Vec2(0.0f, 1.0f) : Vec2(x, 1.0f);
  for (const auto* g : {&buttons_group, &wheel_group, &tilt_hint}) put(*g, steer_corner, 0.0f);
  // The brake (and the gear over it) sits at kOneHandedBrakeInset from that side's edge.
  const float group_w = pedals_group && pedals_group->get<axle::UiRect>() ? pedals_group->get<axle::UiRect>()->size_delta.x : 0.0f;
  const float beside = one_handed_ == 2 ? -(kOneHandedBrakeInset - (group_w - kBrakeX)) : kOneHandedBrakeInset - kBrakeX;
  put(pedals_group, one_handed_ == 0 ? Vec2(1.0f, 1.0f) : Vec2(x, 1.0f), one_handed_ == 0 ? 0.0f : beside);
  set_gear(reverse());
}

void DriveControls::latch_taps() {
  const auto tapped = [](Latch& l, bool now) {
    const bool edge = now && !l.was;
    l.was = now;
    return edge;
  };
  const auto held = [](const axle::Ref<axle::Button>& b) { return b && b->pressed(); };
  if (tapped(left_, held(left))) {
    left_.on = !left_.on;
    if (left_.on) right_.on = false;
  }
  if (tapped(right_, held(right))) {
    right_.on = !right_.on;
    if (right_.on) left_.on = false;
  }
  if (tapped(gas_, held(gas) || held(reverse_gas))) {
    gas_.on = !gas_.on;
    if (gas_.on) brake_.on = false;
  }
  if (tapped(brake_, held(brake))) {
    brake_.on = !brake_.on;
    if (brake_.on) gas_.on = false;
  }
  // A control held by a tap looks held, as one under a finger does (the display's press
  // effects size it while a finger is on it).
  const auto look = [](const axle::Ref<axle::Button>& b, bool on, PressScale size) {
    if (b && !b->pressed()) b->object().transform().set_local_scale(axle::Vec3(on ? size.held : size.resting));
  };
  look(left, left_.on, kSteerButton);
  look(right, right_.on, kSteerButton);
  look(gas, gas_.on, kDrivePedal);
  look(reverse_gas, gas_.on, kReversePedal);
}

void DriveControls::start() {
  // Read as the level starts, not as it is built: the options are the player's at that moment.
  auto_gas = Options::AutoGas();
  hold_to_tap = Options::HoldToTap();
  set_one_handed(Options::OneHanded());
}

void DriveControls::update() {
  show_scheme(axle::steering_scheme(axle::steering_switches()));
  if (hold_to_tap) latch_taps();
}

void DriveControls::bind_keys(axle::UiSystem& ui) {
  using Keymap::Action;
  SteeringWheel* w = wheel.get();
  // Only one of each pair is showing at a time (the pedal of the gear, the buttons or the
  // wheel's nudges), and a binding presses only what shows.
  const auto bind = [&](Action action, std::initializer_list<axle::Button*> buttons) {
    const std::vector<std::string> keys = Keymap::Keys(action);
    const std::string pad = Keymap::Pad(action);
    for (axle::Button* b : buttons) {
      if (!b) continue;
      for (const std::string& k : keys) ui.bind_key(k, *b);
      if (!pad.empty()) ui.bind_controller_button(pad, *b);
    }
  };
  bind(Action::Gas, {gas.get(), reverse_gas.get()});
  bind(Action::Brake, {brake.get()});
  bind(Action::Left, {left.get(), w ? w->nudge_left.get() : nullptr});
  bind(Action::Right, {right.get(), w ? w->nudge_right.get() : nullptr});
  bind(Action::Gear, {gear.get()});

  // The sticks and triggers are not remapped: they are where a pad's driving always is.
  if (reverse_gas) ui.bind_axis("right_trigger", 0.2f, nullptr, reverse_gas.get());
  ui.bind_axis("right_trigger", 0.2f, nullptr, gas.get());
  ui.bind_axis("left_trigger", 0.2f, nullptr, brake.get());
  ui.bind_axis("left_x", 0.35f, left.get(), right.get());
  if (w) ui.bind_axis("left_x", 0.35f, w->nudge_left.get(), w->nudge_right.get());
}

DriveControls& build_drive_controls(axle::Engine& engine, const std::string& name) {
  namespace pal = axle::palette;
  SceneObject& root = ui::canvas(engine, name);
  auto& controls = root.add<DriveControls>();
  const float steer = DriveControls::kSteerButton.resting;

  // Bottom left: the steering, as buttons or as a wheel.
  SceneObject& steering = corner(root, "Steering", Vec2(0.0f, 1.0f), Vec2(460.0f, 305.0f));
  controls.buttons_group = steering;
  controls.left = hold_control(steering, "Left", Vec2(125.0f, 195.0f), Vec2(168.0f), HudIcon::RoundPad, HudIcon::Left, steer);
  controls.right =
      hold_control(steering, "Right", Vec2(325.0f, 195.0f), Vec2(168.0f), HudIcon::RoundPad, HudIcon::Right, steer);

  SceneObject& wheel_group = corner(root, "Wheel", Vec2(0.0f, 1.0f), Vec2(490.0f, 320.0f));
  controls.wheel_group = wheel_group;
  auto& wheel = wheel_group.add<SteeringWheel>();
  controls.wheel = wheel;
  Button& grip = hold_control(wheel_group, "Grip", Vec2(245.0f, 160.0f), Vec2(250.0f), HudIcon::RoundPad, HudIcon::RoundPad);
  grip.object().get<axle::Image>()->sprite = wheel_sprite(engine);
  grip.object().get<axle::Image>()->color = Color(1.0f, 1.0f, 1.0f, 0.85f);
  grip.read_while_held = true;  // the wheel follows the finger on it
  wheel.grip = grip;
  SceneObject& knob = engine.create_object("Knob", &grip.object());
  wheel.knob = &knob.add<axle::UiRect>().place(Vec2(0.5f), Vec2(0.5f), Vec2(0.0f, -100.0f), Vec2(34.0f));
  auto& knob_face = knob.add<axle::Image>(pal::kAmber);
  knob_face.sprite = dot_sprite(engine);
  knob_face.raycast_target = false;
  wheel.nudge_left = hold_control(wheel_group, "NudgeLeft", Vec2(72.0f, 240.0f), Vec2(96.0f), HudIcon::RoundPad, HudIcon::Left);
  wheel.nudge_right =
      hold_control(wheel_group, "NudgeRight", Vec2(418.0f, 240.0f), Vec2(96.0f), HudIcon::RoundPad, HudIcon::Right);
  wheel.nudge_left->read_while_held = wheel.nudge_right->read_while_held = true;  // they turn the wheel

  // Tilt steering has nothing to press; a line says so where the steering would be.
  SceneObject& hint = corner(root, "TiltHint", Vec2(0.0f, 1.0f), Vec2(460.0f, 140.0f));
  controls.tilt_hint = hint;
  SceneObject& plate = control_object(hint, "Plate", Vec2(230.0f, 70.0f), Vec2(300.0f, 70.0f));
  plate.add<axle::Image>(axle::kWhite, hud_sprite(engine, HudIcon::Pad)).raycast_target = false;
  add_label(plate, "Tilt to steer", 32.0f, pal::kText);

  // Bottom right: the brake, the pedal beside it, and the small gear switch over the brake.
  SceneObject& pedals = corner(root, "Pedals", Vec2(1.0f, 1.0f), Vec2(480.0f, 380.0f));
  controls.pedals_group = pedals;
  controls.brake = hold_control(pedals, "Brake", Vec2(DriveControls::kBrakeX, 270.0f), Vec2(172.0f), HudIcon::Pad, HudIcon::Brake);
  // Each gear has a pedal of its own; the one of the gear that is not in shows nothing.
  const Vec2 pedal_at(365.0f, 250.0f), pedal_size(180.0f, 220.0f);
  controls.gas = hold_control(pedals, "Drive", pedal_at, pedal_size, HudIcon::Pad, HudIcon::Drive,
                              DriveControls::kDrivePedal.resting);
  controls.reverse_gas = hold_control(pedals, "Reverse", pedal_at, pedal_size, HudIcon::Pad, HudIcon::Reverse,
                                      DriveControls::kReversePedal.resting);
  controls.reverse_gas->object().set_active(false);
  const Vec2 gear_at(DriveControls::kBrakeX, 82.0f), gear_size(104.0f, 130.0f);
  Button& gear = hold_control(pedals, "Gear", gear_at, gear_size, HudIcon::Pad, HudIcon::Pad);
  controls.gear = gear;
  // A slot with the two gears marked beside it and a knob at the top (D) or bottom (R).
  SceneObject& slot = control_object(gear.object(), "Slot", Vec2(34.0f, 65.0f), Vec2(10.0f, 84.0f));
  slot.add<axle::Image>(Color(1.0f, 1.0f, 1.0f, 0.35f)).raycast_target = false;
  const auto knob_at = [&](const char* n, float y, const Color& c) -> axle::Image& {
    SceneObject& k = control_object(gear.object(), n, Vec2(34.0f, y), Vec2(40.0f));
    auto& img = k.add<axle::Image>(c, hud_sprite(engine, HudIcon::Knob));
    img.raycast_target = false;
    return img;
  };
  controls.drive_knob = knob_at("DNob", 30.0f, pal::kGreen);
  controls.reverse_knob = knob_at("RNob", 100.0f, pal::kAmber);
  controls.reverse_knob->object().set_active(false);
  const auto mark = [&](const char* n, const char* text, float y, const Color& c) -> SceneObject& {
    SceneObject& m = control_object(gear.object(), n, Vec2(76.0f, y), Vec2(44.0f));
    add_label(m, text, 30.0f, c);
    return m;
  };
  controls.drive_mark = mark("DriveMark", "D", 30.0f, pal::kText);
  controls.reverse_mark = mark("ReverseMark", "R", 100.0f, pal::kAmber);
  controls.reverse_mark->set_active(false);

  controls.show_scheme(axle::steering_scheme(axle::steering_switches()));
  if (auto* ui_system = engine.get<axle::UiSystem>()) controls.bind_keys(*ui_system);
  return controls;
}

// --- DriveInput ---------------------------------------------------------------------------------

float DriveInput::roll_degrees(const axle::Vec3& tilt) {
  // Leaning forward or back does not steer: only the lean to the side, against the rest.
  return glm::degrees(std::atan2(tilt.x, std::hypot(tilt.y, tilt.z)));
}

ReplayStep DriveInput::read(const DriveControls& c) const {
  const DriveHolds h = c.holds();
  ReplayStep step;
  step.held = static_cast<std::uint8_t>((h.left ? ReplayStep::kLeft : 0) | (h.right ? ReplayStep::kRight : 0) |
                                        (h.gas ? ReplayStep::kGas : 0) | (h.brake ? ReplayStep::kBrake : 0) |
                                        (h.reverse ? ReplayStep::kReverse : 0));
  step.scheme = static_cast<std::uint8_t>(axle::steering_scheme(axle::steering_switches()));
  // In 64ths of a degree: finer than a finger or a hand can hold, and what a replay keeps.
  const auto sixty_fourths = [](float degrees) {
    return std::isfinite(degrees) ? static_cast<std::int32_t>(std::lround(std::clamp(degrees, -720.0f, 720.0f) * 64.0f)) : 0;
  };
  step.wheel = sixty_fourths(h.wheel_degrees);
  if (const auto* in = engine().get<axle::Input>()) step.tilt = sixty_fourths(roll_degrees(in->tilt()));
  return step;
}

// Every physics step rather than every frame: the controller applies its input at the step,
// and this is the last word before it, after an autopilot's own write. The step is recorded
// here, and a replay's step is taken here in place of the controls, so a replay drives the car
// down the same path.
void DriveInput::start() { sensitivity_ = Options::SteeringSensitivity(); }

void DriveInput::fixed_update() {
  if (!car_) car_ = object().get<axle::VehicleController>();
  axle::VehicleController* car = car_.get();
  DriveControls* c = controls.get();
  if (!car || !c) return;
  ReplayPose pose;
  if (const axle::RigidBody* body = car->body()) {
    pose.position = body->position();
    pose.rotation = body->rotation();
  }
  ReplayStep step;
  Replays* replays = Replays::of(engine());
  if (replays && replays->take_step(pose.position, step)) {
    // The controls on screen show what the replay holds.
    axle::steering_switches() = switches_of(step.scheme);
    if (c->reverse() != ((step.held & ReplayStep::kReverse) != 0)) c->set_gear(!c->reverse());
    steering.sensitivity = replays->watched().steering_sensitivity;
  } else {
    step = read(*c);
    steering.sensitivity = sensitivity_;
    if (RunRecorder* recorder = RunRecorder::Instance.get()) recorder->Record(step, pose);
  }
  axle::SteeringControls sc;
  sc.left = (step.held & ReplayStep::kLeft) != 0;
  sc.right = (step.held & ReplayStep::kRight) != 0;
  sc.wheel_degrees = static_cast<float>(step.wheel) / 64.0f;
  sc.tilt_degrees = static_cast<float>(step.tilt) / 64.0f;
  input_.steer = steering.update(sc, static_cast<float>(axle::kFixedStep), switches_of(step.scheme));
  // A run that is lost (a mine, a crash, the clock) has stalled the engine: the car rolls to
  // a stop on its brakes until the fail panel, and drives again only after a revive.
  const bool stalled = RunOutcome::Lost();
  input_.throttle = (step.held & ReplayStep::kGas) && !stalled ? 1.0f : 0.0f;
  input_.brake = (step.held & ReplayStep::kBrake) || stalled ? 1.0f : 0.0f;
  input_.reverse = (step.held & ReplayStep::kReverse) != 0;
  car->set_input(input_);
}

axle::Autopilot& add_driver(SceneObject& car, DriveControls& controls) {
  auto& pilot = car.add<axle::Autopilot>();
  pilot.driving = false;
  auto& drive = car.add<DriveInput>();
  drive.controls = controls;
  drive.steering.wheel_lock_degrees = controls.wheel->lock_degrees;
  auto& hands = car.add<AutopilotHands>();
  hands.pilot = pilot;
  hands.controls = controls;
  hands.drive = drive;
  return pilot;
}

axle::FollowCamera& add_chase_camera(axle::Engine& engine) {
  SceneObject& eye = engine.create_object("Main Camera");
  eye.set_tag("MainCamera");
  auto& camera = eye.add<axle::Camera>();
  camera.field_of_view = 60.0f;
  camera.far_clip = 600.0f;
  // A chase view. The display's camera settings are in units of the vehicles' scale: the
  // start view (1.48, 4.93) is 8 m behind and 5.2 m up, the camera button's three are 12.8 m
  // behind and 10 m up (high), 16 m and 7.6 m (far) and 12.8 m and 6.7 m (near). The car sits
  // low on the screen and the road ahead fills the rest up to a horizon about a quarter of
  // the way down (sky costs a software renderer as much as road, and shows nothing); the
  // camera looks along the course's route where the car follows it.
  auto& follow = eye.add<axle::FollowCamera>();
  follow.distance_offset = 3.3f;
  follow.distance_unit = 3.17f;
  follow.height_offset = 2.85f;
  follow.height_unit = 0.477f;
  follow.target_on_screen = 0.72f;
  follow.look_height = 0.8f;
  return follow;
}

// --- AutopilotHands -----------------------------------------------------------------------------

void AutopilotHands::put(Finger& finger, int id, Button* button) {
  if (finger.down && finger.on.get() == button && button) return;
  axle::Input* input = engine().get<axle::Input>();
  if (!input) return;
  lift(finger, id);
  if (!button) return;
  const DriveControls* c = controls.get();
  const SteeringWheel* w = c ? c->wheel.get() : nullptr;
  if (w && button == w->grip.get()) {
    wheel_finger_degrees_ = 0.0f;  // take the wheel at the top of its rim
    finger.at = w->rim_point(0.0f);
  } else {
    finger.at = screen_centre(*button);
  }
  input->pointer_down(finger.at.x, finger.at.y, id);
  finger.on = button;
  finger.down = true;
}

void AutopilotHands::lift(Finger& finger, int id) {
  if (!finger.down) return;
  if (axle::Input* input = engine().get<axle::Input>()) input->pointer_up(finger.at.x, finger.at.y, id);
  finger.down = false;
  finger.on.reset();
}

void AutopilotHands::lift_all() {
  lift(steer_, kSteerFinger);
  lift(pedal_, kPedalFinger);
  gas_error_ = brake_error_ = 0.0f;
  if (tilting_) {
    if (axle::Input* input = engine().get<axle::Input>()) input->set_tilt(axle::Vec3(0.0f, 0.0f, -1.0f));
    tilting_ = false;
  }
}

void AutopilotHands::on_disable() { lift_all(); }

void AutopilotHands::steer_with_buttons(float want) {
  DriveControls& c = *controls;
  const float now = drive->steering.steer();
  Button* b = nullptr;
  if (want > now + steer_tolerance)
    b = c.right.get();
  else if (want < now - steer_tolerance)
    b = c.left.get();
  put(steer_, kSteerFinger, b);
}

void AutopilotHands::steer_with_wheel(float want) {
  SteeringWheel* w = controls->wheel.get();
  if (!w || !w->grip) return;
  const bool was_down = steer_.down && steer_.on.get() == w->grip.get();
  put(steer_, kSteerFinger, w->grip.get());
  if (!was_down) return;  // the wheel takes hold of the finger next frame
  const float lock = drive->steering.wheel_lock_degrees;
  const float target = std::clamp(want, -1.0f, 1.0f) * lock;
  // The wheel has read this frame's finger already, so the whole difference is still to go.
  const float step = std::clamp(target - w->degrees(), -wheel_turn_per_frame, wheel_turn_per_frame);
  if (std::abs(step) < 1e-3f) return;
  wheel_finger_degrees_ += step;
  steer_.at = w->rim_point(wheel_finger_degrees_);
  if (axle::Input* input = engine().get<axle::Input>()) input->pointer_move(steer_.at.x, steer_.at.y, kSteerFinger);
}

void AutopilotHands::steer_with_tilt(float want) {
  lift(steer_, kSteerFinger);
  axle::Input* input = engine().get<axle::Input>();
  if (!input) return;
  const axle::SteeringInput& s = drive->steering;
  const float amount = std::min(std::abs(want), 1.0f);
  const float roll =
      amount < 1e-3f ? 0.0f
                     : std::copysign(s.tilt_dead_zone_degrees + amount * (s.tilt_lock_degrees - s.tilt_dead_zone_degrees), want);
  const float a = glm::radians(roll);
  input->set_tilt(axle::Vec3(std::sin(a), 0.0f, -std::cos(a)));
  tilting_ = true;
}

void AutopilotHands::late_update() {
  axle::Autopilot* p = pilot.get();
  DriveControls* c = controls.get();
  if (!p || !c || !drive || !p->driving || !p->is_active_and_enabled() || p->route().empty()) {
    lift_all();
    return;
  }
  const axle::VehicleInput& want = p->input();
  axle::Input* input = engine().get<axle::Input>();
  if (!input) return;

  // The gear: a tap, then a frame for the click to land before looking again.
  if (gear_sent_) {
    gear_sent_ = false;
  } else if (want.reverse != c->reverse() && c->gear && c->gear->is_active_and_enabled()) {
    const Vec2 at = screen_centre(*c->gear);
    input->pointer_down(at.x, at.y, kGearFinger);
    input->pointer_up(at.x, at.y, kGearFinger);
    gear_sent_ = true;
  }

  // The pedals, pulsed: each frame the pedal is down or up so that the running sum of what
  // was pressed keeps within half a frame of what the autopilot asked for.
  Button* pedal = nullptr;
  if (want.brake > 0.0f) {
    gas_error_ = 0.0f;
    brake_error_ += want.brake;
    if (brake_error_ >= 0.5f) {
      pedal = c->brake.get();
      brake_error_ -= 1.0f;
    }
  } else {
    brake_error_ = 0.0f;
    gas_error_ += want.throttle;
    if (gas_error_ >= 0.5f) {
      pedal = c->pedal();
      gas_error_ -= 1.0f;
    }
  }
  put(pedal_, kPedalFinger, pedal);

  if (tilting_ && axle::steering_scheme(axle::steering_switches()) != axle::SteeringScheme::Tilt) {
    input->set_tilt(axle::Vec3(0.0f, 0.0f, -1.0f));
    tilting_ = false;
  }
  switch (axle::steering_scheme(axle::steering_switches())) {
    case axle::SteeringScheme::Buttons: steer_with_buttons(want.steer); break;
    case axle::SteeringScheme::Wheel: steer_with_wheel(want.steer); break;
    case axle::SteeringScheme::Tilt: steer_with_tilt(want.steer); break;
  }
}

}  // namespace level
