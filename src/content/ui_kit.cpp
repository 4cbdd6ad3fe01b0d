/*
 * Builds the menu's widgets in code, each as a scene object with a rectangle and the images or
 * texts on it. Everything rests on group(), which gives a child a fixed box, and layer(), which
 * makes one that fills its parent; panels, labels, buttons, coins and dialogs are stacked from
 * these. Boxes are relative to the parent, with y growing downwards, in the units of the canvas
 * reference size. The behaviours at the end work per frame on such objects: Enter presses a
 * default button, a transform's movement shifts a rectangle, and an object turns.
 */
#include "content/ui_kit.h"

#include "platform/core/engine.h"
#include "platform/fx/fx.h"
#include "platform/input/input.h"
#include "platform/tween/tween_animation.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/input_field.h"
#include "platform/ui/rect.h"
#include "platform/ui/ui_system.h"

#include <algorithm>
#include <cmath>

namespace content::ui {
namespace {

axle::UiRect& place(axle::SceneObject& o, const Box& box) {
  return o.add<axle::UiRect>().place(axle::Vec2(0.0f), axle::Vec2(0.0f), axle::Vec2(box.x, box.y),
                                     axle::Vec2(box.w, box.h));
}

struct Look {
  axle::Color face;
  axle::Color text;
};
Look look_of(Style style) {
  switch (style) {
    case Style::Primary:
      return {kAccent, kInk};
    case Style::Secondary:
      return {kCardRaised, kText};
    case Style::Reward:
      return {kGood, kText};
    case Style::Danger:
      return {kDanger, kText};
    case Style::Tab:
      return {kCard, kText};
  }
  // Reached only by a value outside the enumerators; without it the function would run off its
  // end, which is undefined.
  return {kAccent, kInk};
}

// A white disc with a soft rim, tinted by the images that use it (coins).
std::string disc_sprite(axle::Engine& engine) {
  // The texture is generated once under this name and found again by every later coin. Without an
  // Fx service the name is returned all the same, with nothing generated.
  static constexpr const char* kName = "ui/disc";
  if (auto* fx = engine.get<axle::Fx>(); fx && !fx->textures().contains(kName)) {
    fx->textures().generate(kName, 64, 64, [](float u, float v) {
      const float d = std::hypot(u - 0.5f, v - 0.5f) * 2.0f;  // 0 at the centre, 1 at the rim
      // The edge fades over the outer 1/24 of the radius: d = 0.95 gives 1.2, clamped to opaque, d
      // = 0.98 gives 0.48, and the corners, where d passes 1, clamp to transparent.
      const float alpha = std::clamp((1.0f - d) * 24.0f, 0.0f, 1.0f);
      const float shade = d > 0.78f ? 0.82f : 1.0f;  // a darker ring inside the rim
      return axle::Color(shade, shade, shade, alpha);
    });
  }
  return kName;
}

}  // namespace

// Turns a centre into the corner that a Box holds: 200 by 100 around (640, 360) becomes {540, 310,
// 200, 100}.
Box centred(float w, float h, float cx, float cy) { return {cx - w * 0.5f, cy - h * 0.5f, w, h}; }

// Every canvas made here gets the same reference size, so one set of box coordinates fits all of
// them.
axle::SceneObject& canvas(axle::Engine& engine, const std::string& name, int sort_order) {
  axle::SceneObject& o = engine.create_object(name);
  auto& c = o.add<axle::Canvas>();
  c.reference_size = {kWidth, kHeight};
  c.sort_order = sort_order;
  return o;
}

// For an object already inside a canvas: it gets a canvas of its own, and override_sorting marks
// the order as its own instead of the enclosing one's.
void draw_at_order(axle::SceneObject& object, int sort_order) {
  auto& c = object.add<axle::Canvas>();
  c.sort_order = sort_order;
  c.override_sorting = true;
}

axle::SceneObject& group(axle::SceneObject& parent, const std::string& name, const Box& box) {
  axle::SceneObject& o = parent.engine().create_object(name, &parent);
  place(o, box);
  return o;
}

axle::SceneObject& layer(axle::SceneObject& parent, const std::string& name) {
  axle::SceneObject& o = parent.engine().create_object(name, &parent);
  o.add<axle::UiRect>().fill_parent();
  return o;
}

// Decoration passes false for blocking, so that it does not take the pointer from a control
// beneath it.
axle::Image& panel(axle::SceneObject& parent, const std::string& name, const Box& box,
                   const axle::Color& color, bool blocking) {
  axle::SceneObject& o = group(parent, name, box);
  auto& image = o.add<axle::Image>(color);
  image.raycast_target = blocking;
  return image;
}

axle::Image& backdrop(axle::SceneObject& parent, const std::string& name, const axle::Color& color) {
  axle::SceneObject& o = layer(parent, name);
  return o.add<axle::Image>(color);
}

axle::Text& label(axle::SceneObject& parent, const std::string& name, const Box& box, const std::string& text,
                  float size, const axle::Color& color, axle::TextAlign align, bool bold) {
  axle::SceneObject& o = group(parent, name, box);
  auto& t = o.add<axle::Text>(text);
  t.font_size = size;
  t.color = color;
  t.alignment = align;
  if (bold) t.font = "bold";
  return t;
}

// The face image and the button share one object, while the text sits on a child that must be
// called "Label", since label_of() finds it by that name. An empty text makes no child.
axle::Button& button(axle::SceneObject& parent, const std::string& name, const Box& box,
                     const std::string& text, Style style, float size) {
  const Look look = look_of(style);
  axle::SceneObject& o = group(parent, name, box);
  o.add<axle::Image>(look.face);
  auto& b = o.add<axle::Button>();
  // Disabled controls fade well back, so a locked mode reads as locked at a glance.
  b.colors.disabled = {0.5f, 0.5f, 0.56f, 1.0f};
  if (!text.empty()) {
    axle::SceneObject& l = layer(o, "Label");
    auto& t = l.add<axle::Text>(text);
    t.font_size = size;
    t.color = look.text;
    t.font = "bold";
  }
  return b;
}

// Precondition: the button was made by button() with a non-empty text, because the child and its
// text are used without a check.
axle::Text& label_of(axle::Button& button) {
  axle::SceneObject* l = button.object().find("Label");
  return *l->get<axle::Text>();
}

// The image keeps its aspect, so the disc stays round in a box that is not square. The letter is
// sized from the height: a box 40 high gives a 24 font.
axle::Image& coin(axle::SceneObject& parent, const std::string& name, const Box& box) {
  axle::Image& face = panel(parent, name, box, kCoin, false);
  face.sprite = disc_sprite(parent.engine());
  face.preserve_aspect = true;
  axle::SceneObject& mark = layer(face.object(), "Mark");
  auto& t = mark.add<axle::Text>("C");
  t.font = "bold";
  t.font_size = box.h * 0.6f;
  t.color = axle::rgb(0xB07A00);
  return face;
}

// Returns the amount's text for the caller to update; it reads "0" until then. In a 200 by 60 box
// the icon is 48, from x = 8 to 56, and the text runs from 66 to 190, which leaves 10 free on
// either side of it.
axle::Text& coin_balance(axle::SceneObject& parent, const std::string& name, const Box& box) {
  axle::Image& back = panel(parent, name, box, axle::Color(0.0f, 0.0f, 0.0f, 0.35f), false);
  const float icon = box.h - 12.0f;
  coin(back.object(), "Coin", {8.0f, 6.0f, icon, icon});
  return label(back.object(), "Amount", {icon + 18.0f, 0.0f, box.w - icon - 28.0f, box.h}, "0", box.h * 0.55f,
               kCoin, axle::TextAlign::Right, true);
}

axle::SceneObject& padlock(axle::SceneObject& parent, const std::string& name, const Box& box,
                           const axle::Color& color) {
  axle::SceneObject& o = group(parent, name, box);
  const float w = box.w, h = box.h;
  // The stroke never gets thinner than 3 units. In a box 40 wide it is 4.8, so the posts span 8.8
  // to 13.6 and 26.4 to 31.2, and the top bar covers exactly 8.8 to 31.2.
  const float t = std::max(3.0f, w * 0.12f);
  // The shackle: two posts and a top bar over the body.
  panel(o, "ShackleLeft", {w * 0.22f, h * 0.05f, t, h * 0.45f}, color, false);
  panel(o, "ShackleRight", {w * 0.78f - t, h * 0.05f, t, h * 0.45f}, color, false);
  panel(o, "ShackleTop", {w * 0.22f, h * 0.05f, w * 0.56f, t}, color, false);
  // The body starts at 0.45 of the height and the posts end at 0.5, so the overlap leaves no gap
  // between them.
  panel(o, "Body", {w * 0.1f, h * 0.45f, w * 0.8f, h * 0.5f}, color, false);
  panel(o, "Keyhole", {w * 0.5f - t * 0.5f, h * 0.58f, t, h * 0.22f}, kInk, false);
  return o;
}

// Returns the fill, not the track, since the fill is the part a caller changes as progress moves.
axle::Image& bar(axle::SceneObject& parent, const std::string& name, const Box& box,
                 const axle::Color& fill) {
  axle::Image& track = panel(parent, name, box, axle::Color(1.0f, 1.0f, 1.0f, 0.12f), false);
  axle::SceneObject& f = layer(track.object(), "Fill");
  auto& image = f.add<axle::Image>(fill);
  image.raycast_target = false;
  image.fill_direction = axle::FillDirection::LeftToRight;
  return image;
}

// The root is the dimming backdrop and the card its child, so switching the root off hides the
// whole dialog. Callers place their content on the card, within the w and h kept in the result.
Dialog dialog(axle::SceneObject& parent, const std::string& name, float w, float h,
              const std::string& title) {
  Dialog d;
  d.root = &backdrop(parent, name, kDim).object();
  d.card = &panel(*d.root, "Card", centred(w, h), kCard).object();
  d.w = w;
  d.h = h;
  panel(*d.card, "Stripe", {0.0f, 0.0f, w, 8.0f}, kAccent, false);
  label(*d.card, "Title", {24.0f, 28.0f, w - 48.0f, 56.0f}, title, kHeadingSize, kText,
        axle::TextAlign::Centre, true);
  return d;
}

// The card is set to 0.6 scale at once and stays there until the caller plays the returned
// animation, which grows it to 1 in 0.35 s with a slight overshoot.
axle::TweenAnimation& pop_in(axle::SceneObject& card, const std::string& id) {
  axle::TweenAnimationSettings pop;
  pop.id = id;
  pop.kind = axle::TweenAnimationKind::Scale;
  pop.end_scale = 1.0f;
  pop.duration = 0.35;
  pop.ease = axle::Ease::OutBack;
  pop.auto_play = false;
  card.transform().set_local_scale(axle::Vec3(0.6f));
  return card.add<axle::TweenAnimation>(pop);
}

void hide_on_click(axle::Button& button, std::initializer_list<axle::SceneObject*> objects) {
  // The list's storage ends with the call, so the handler keeps its own copy, as references: an
  // object destroyed before the click reads as null and is skipped.
  std::vector<axle::Ref<axle::SceneObject>> refs(objects.begin(), objects.end());
  button.on_click.add([refs] {
    for (const auto& r : refs) {
      if (axle::SceneObject* o = r.get()) o->set_active(false);
    }
  });
}

void bind_escape(axle::Engine& engine, axle::Button& button) {
  if (auto* ui = engine.get<axle::UiSystem>()) ui->bind_key("escape", button);
}

// --- Behaviours -------------------------------------------------------------------------------

axle::Button* EnterDefaults::current() const {
  const auto* ui = engine().get<axle::UiSystem>();
  if (!ui) return nullptr;
  for (const auto& ref : buttons) {
    axle::Button* b = ref.get();
    if (b && b->is_active_and_enabled() && b->interactable() && ui->reachable(*b)) return b;
  }
  return nullptr;
}

void EnterDefaults::update() {
  const auto* input = engine().get<axle::Input>();
  auto* ui = engine().get<axle::UiSystem>();
  if (!input || !ui) return;
  if (!input->key_pressed("return") && !input->key_pressed("kp_enter")) return;
  // While a field is being edited, Enter belongs to it.
  if (ui->editing()) return;
  // A focused button takes Enter itself; a text field that Enter has just closed does not,
  // so typing a name and pressing Enter confirms it.
  axle::Selectable* focus = ui->focus();
  if (focus && !dynamic_cast<axle::InputField*>(focus)) return;
  if (axle::Button* b = current()) b->on_click.invoke();
}

// The laid-out position is read once, here. Reading it again each frame would add the offset to an
// already shifted value and the rectangle would drift.
void RectOffset::awake() {
  if (auto* rect = object().get<axle::UiRect>()) base_ = rect->anchored_position;
}

// Carries movement of the transform over to the rectangle: base (100, 50) and local position (5,
// 0) give (105, 50). A position written to the rectangle elsewhere after awake is overwritten
// here.
void RectOffset::late_update() {
  if (auto* rect = object().get<axle::UiRect>()) {
    const axle::Vec3& p = transform().local_position();
    rect->anchored_position = base_ + axle::Vec2(p.x, p.y);
  }
}

// Scaled by the frame time, so the speed does not depend on the frame rate: 90 degrees per second
// over a 0.02 s frame turns 1.8 degrees.
void Spin::update() {
  transform().rotate_self(
      axle::Vec3(0.0f, degrees_per_second * static_cast<float>(engine().time().delta()), 0.0f));
}

}  // namespace content::ui
