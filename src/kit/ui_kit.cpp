/*
 * Builds the menus' controls as trees of scene objects: each helper makes a child under a given
 * parent, gives it a rect, then adds an image, text or button and returns the part a caller is
 * likely to change. The larger helpers are stacked on the smaller ones, so a button or dialog goes
 * through group or layer for its rect before anything is drawn on it. Pictures are shared by
 * texture name, and colours come from the palette in the header. The behaviours at the end run per
 * frame on top of this: one presses a default button on Enter, the others move or turn their
 * object.
 */
#include "kit/ui_kit.h"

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

namespace kit::ui {
namespace {

// A box of the design, spread over its parent as the screen's shape asks (UiRect::spread).
axle::UiRect& place(axle::SceneObject& o, const Box& box) {
  // A child is laid out against its parent's reference size, so box coordinates are local to the
  // parent; an object without a parent falls back to the 1280 x 720 design.
  const axle::Vec2 design = o.parent() ? axle::ui_reference_size(*o.parent()) : axle::Vec2(kWidth, kHeight);
  return o.add<axle::UiRect>().spread(axle::Vec2(box.x, box.y), axle::Vec2(box.w, box.h), design);
}

struct Look {
  axle::Color face;
  axle::Color text;
};
// Pairs each face with a text colour that reads on it: dark ink on amber, light text on the rest.
// A value outside the enumerators gets the Primary look.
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
  return {kAccent, kInk};
}

// A white disc with a soft rim, tinted by the images that use it (coins).
std::string disc_sprite(axle::Engine& engine) {
  static constexpr const char* kName = "ui/disc";
  // Painted once per registry: later calls find the name and skip the work. Without an Fx system
  // the name is still returned, so callers need no special case.
  if (auto* fx = engine.get<axle::Fx>(); fx && !fx->textures().contains(kName)) {
    fx->textures().generate(kName, 64, 64, [](float u, float v) {
      const float d = std::hypot(u - 0.5f, v - 0.5f) * 2.0f;  // 0 at the centre, 1 at the rim
      // Opaque until d is about 0.958 (1 - 1/24), then down to 0 at the rim, which is about 1.3
      // pixels of the 32 pixel radius. The corners, where d reaches 1.41, clamp to clear.
      const float alpha = std::clamp((1.0f - d) * 24.0f, 0.0f, 1.0f);
      const float shade = d > 0.78f ? 0.82f : 1.0f;  // a darker ring inside the rim
      return axle::Color(shade, shade, shade, alpha);
    });
  }
  return kName;
}

}  // namespace

// Turns a centre into the top-left corner the boxes use: 400 x 200 on (640, 360) starts at (440,
// 260).
Box centred(float w, float h, float cx, float cy) { return {cx - w * 0.5f, cy - h * 0.5f, w, h}; }

axle::SceneObject& canvas(axle::Engine& engine, const std::string& name, int sort_order) {
  axle::SceneObject& o = engine.create_object(name);
  auto& c = o.add<axle::Canvas>();
  c.reference_size = {kWidth, kHeight};
  c.sort_order = sort_order;
  return o;
}

void draw_at_order(axle::SceneObject& object, int sort_order) {
  auto& c = object.add<axle::Canvas>();
  c.sort_order = sort_order;
  c.override_sorting = true;
}

// The objects must be non-null and share one parent, because the last one's parent supplies the
// reference size for all. Objects without a rect are left out, and root objects are not spread at
// all.
void together(std::initializer_list<axle::SceneObject*> objects) {
  std::vector<axle::UiRect*> rects;
  const axle::SceneObject* parent = nullptr;
  for (axle::SceneObject* o : objects) {
    if (auto* r = o->get<axle::UiRect>()) rects.push_back(r);
    parent = o->parent();
  }
  if (rects.empty() || !parent) return;
  axle::spread_together(rects, axle::ui_reference_size(*parent));
}

// The rect is added here, so code building on a group fetches it with get and does not add
// another.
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

axle::Image& panel(axle::SceneObject& parent, const std::string& name, const Box& box,
                   const axle::Color& color, bool blocking) {
  axle::SceneObject& o = group(parent, name, box);
  auto& image = o.add<axle::Image>(color);
  image.raycast_target = blocking;
  return image;
}

axle::Image& backdrop(axle::SceneObject& parent, const std::string& name, const axle::Color& color) {
  axle::SceneObject& o = layer(parent, name);
  o.get<axle::UiRect>()->bleed = true;  // behind the notch too; its controls stay clear of it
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

axle::Image& card(axle::SceneObject& parent, const std::string& name, const Box& box, const axle::Color& color,
                  bool blocking) {
  axle::Image& image = panel(parent, name, box, color, blocking);
  image.sprite = card_face(parent.engine());
  // The corner is capped at half the shorter side so opposite corners cannot overlap: a box 24
  // high gets 12, not 18.
  image.slice = std::min(kCorner, std::min(box.w, box.h) * 0.5f);
  return image;
}

axle::Image& icon(axle::SceneObject& parent, const std::string& name, const Box& box, MenuIcon which,
                  const axle::Color& color) {
  axle::Image& image = panel(parent, name, box, color, false);
  image.sprite = menu_icon(parent.engine(), which);
  image.preserve_aspect = true;
  return image;
}

namespace {

// Shared by both button overloads; a null which means no icon. The pointer is only read during the
// call, so the overload may pass the address of its own parameter.
axle::Button& button_with(axle::SceneObject& parent, const std::string& name, const Box& box,
                          const std::string& text, Style style, const MenuIcon* which, float size) {
  const Look look = look_of(style);
  axle::SceneObject& o = group(parent, name, box);
  axle::Image& face = o.add<axle::Image>(look.face);
  // Tabs lie flat in their row; every other button stands on a darker lip.
  face.sprite = style == Style::Tab ? card_face(parent.engine()) : button_face(parent.engine());
  face.slice = std::min(kCorner, std::min(box.w, box.h) * 0.5f);
  auto& b = o.add<axle::Button>();
  // The lip takes the bottom eighth: icon and label sit in the middle of the rest.
  const float lip = style == Style::Tab ? 0.0f : std::min(8.0f, box.h * 0.08f);
  // For a 300 x 96 button with icon and text, the lip is 7.68 and side is 48: the icon sits at
  // (21.6, 20.16), and the label starts at 64.8 and is 220.8 wide, leaving 14.4 free on the right.
  const float side = std::min(box.h * 0.5f, 48.0f);
  float text_left = 0.0f;
  if (which) {
    if (text.empty()) {
      // An icon alone is drawn a fifth larger, and like every icon it does not catch the pointer,
      // leaving presses to the face.
      icon(o, "Icon", centred(side * 1.2f, side * 1.2f, box.w * 0.5f, (box.h - lip) * 0.5f), *which, look.text);
    } else {
      icon(o, "Icon", {side * 0.45f, (box.h - lip - side) * 0.5f, side, side}, *which, look.text);
      text_left = side * 1.35f;
    }
  }
  if (!text.empty()) {
    axle::Text& t = label(o, "Label", {text_left, 0.0f, box.w - text_left - (which ? side * 0.3f : 0.0f), box.h - lip},
                          text, size, look.text, axle::TextAlign::Centre, true);
    t.wrap = false;
  }
  return b;
}

}  // namespace

axle::Button& button(axle::SceneObject& parent, const std::string& name, const Box& box,
                     const std::string& text, Style style, float size) {
  return button_with(parent, name, box, text, style, nullptr, size);
}

axle::Button& button(axle::SceneObject& parent, const std::string& name, const Box& box,
                     const std::string& text, Style style, MenuIcon which, float size) {
  return button_with(parent, name, box, text, style, &which, size);
}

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

axle::Text& coin_balance(axle::SceneObject& parent, const std::string& name, const Box& box) {
  axle::Image& back = card(parent, name, box, kChip, false);
  // The coin keeps 6 units clear above and below. In a box 48 high it is 36 across, and the amount
  // starts at 54 and ends 10 short of the right edge.
  const float icon = box.h - 12.0f;
  coin(back.object(), "Coin", {8.0f, 6.0f, icon, icon});
  return label(back.object(), "Amount", {icon + 18.0f, 0.0f, box.w - icon - 28.0f, box.h}, "0", box.h * 0.55f,
               kCoin, axle::TextAlign::Right, true);
}

axle::SceneObject& padlock(axle::SceneObject& parent, const std::string& name, const Box& box,
                           const axle::Color& color) {
  return icon(parent, name, box, MenuIcon::Lock, color).object();
}

axle::Image& bar(axle::SceneObject& parent, const std::string& name, const Box& box,
                 const axle::Color& fill) {
  axle::Image& track = card(parent, name, box, axle::Color(1.0f, 1.0f, 1.0f, 0.12f), false);
  // Replaces the card's capped corner with half the height, so the ends are full half circles
  // however tall the bar is; the fill uses the same value to match its track.
  track.slice = box.h * 0.5f;
  axle::SceneObject& f = layer(track.object(), "Fill");
  auto& image = f.add<axle::Image>(fill);
  image.sprite = card_face(parent.engine());
  image.slice = box.h * 0.5f;
  image.raycast_target = false;
  image.fill_direction = axle::FillDirection::LeftToRight;
  return image;
}

Dialog dialog(axle::SceneObject& parent, const std::string& name, float w, float h,
              const std::string& title) {
  Dialog d;
  // What is under the dim stands still while the dialog is up: the world is drawn once.
  axle::Image& dim = backdrop(parent, name, kDim);
  dim.freezes_world = true;
  d.root = &dim.object();
  // The card is centred on the design's middle, which fits because the root fills its parent; a
  // dialog therefore belongs under a parent of the full design size.
  d.card = &card(*d.root, "Card", centred(w, h), kCard).object();
  d.w = w;
  d.h = h;
  // The title occupies the card from 24 to 84 down, so controls should start below that.
  label(*d.card, "Title", {24.0f, 24.0f, w - 48.0f, 60.0f}, title, kHeadingSize, kText, axle::TextAlign::Centre,
        true).wrap = false;
  return d;
}

axle::TweenAnimation& pop_in(axle::SceneObject& card, const std::string& id) {
  axle::TweenAnimationSettings pop;
  pop.id = id;
  pop.kind = axle::TweenAnimationKind::Scale;
  pop.end_scale = 1.0f;
  pop.duration = 0.35;
  pop.ease = axle::Ease::OutBack;
  pop.auto_play = false;
  // Auto play is off, so the card stays at this reduced scale until something runs the animation.
  card.transform().set_local_scale(axle::Vec3(0.6f));
  return card.add<axle::TweenAnimation>(pop);
}

void hide_on_click(axle::Button& button, std::initializer_list<axle::SceneObject*> objects) {
  // The click handler outlives this call, so it keeps its own refs instead of the list; an object
  // destroyed in the meantime is skipped.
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
  // The order of buttons decides: the first that passes every test wins, and refs whose button is
  // gone are passed over.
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
  // While a field is still being edited, Enter belongs to it and no default is pressed.
  if (ui->editing()) return;
  // A focused button takes Enter itself; a text field that Enter has just closed does not,
  // so typing a name and pressing Enter confirms it.
  axle::Selectable* focus = ui->focus();
  // Any other focused control, button or not, stops the default here, so one key press cannot
  // trigger two controls.
  if (focus && !dynamic_cast<axle::InputField*>(focus)) return;
  if (axle::Button* b = current()) b->on_click.invoke();
}

// The resting place is read once, so the rect must be placed before this runs; later writes to
// anchored_position are overwritten by late_update.
void RectOffset::awake() {
  if (auto* rect = object().get<axle::UiRect>()) base_ = rect->anchored_position;
}

void RectOffset::late_update() {
  if (auto* rect = object().get<axle::UiRect>()) {
    const axle::Vec3& p = transform().local_position();
    // Computed from the stored base each frame, so offsets never add up: base (100, 40) with local
    // position (0, -200) gives (100, -160), and a zero position brings it home.
    rect->anchored_position = base_ + axle::Vec2(p.x, p.y);
  }
}

void Spin::update() {
  // Scaling by the frame's time keeps the speed independent of frame rate: at 20 degrees a second
  // a full turn takes 18 seconds.
  transform().rotate_self(
      axle::Vec3(0.0f, degrees_per_second * static_cast<float>(engine().time().delta()), 0.0f));
}

}  // namespace kit::ui
