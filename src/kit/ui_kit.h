// The menus' building blocks in one palette, so that every panel of the front end looks like
// the same game: canvases, panels, dialogs, labels, buttons, the coin balance, padlocks, bars.
// Boxes are in canvas units of the 1280 x 720 design, from the parent's top-left corner; on a
// screen of another shape each box keeps its size and its share of the room around it in its
// parent (axle::UiRect::spread), so a group of controls that belong together is one group.
// Also the few behaviours the menus share: Enter on a panel's default control, a UI object
// moved by its transform's position (a logo that bounces home), and a turning podium.
#pragma once

#include "platform/core/behaviour.h"
#include "platform/core/math.h"
#include "platform/core/object.h"
#include "platform/fx/color.h"
#include "platform/ui/graphics.h"
#include "platform/ui/palette.h"
#include "kit/menu_icons.h"

#include <initializer_list>
#include <string>
#include <vector>

namespace axle {
class Button;
class Engine;
class SceneObject;
class TweenAnimation;
class UiRect;
}  // namespace axle

namespace kit::ui {

inline constexpr float kWidth = 1280.0f;
inline constexpr float kHeight = 720.0f;

// The palette: deep blue night behind, slate cards, amber for the way on, gold for coins.
inline constexpr axle::Color kBackdrop = axle::rgb(0x121A2B);
inline constexpr axle::Color kCard = axle::rgb(0x1F2A44);
inline constexpr axle::Color kCardRaised = axle::rgb(0x2A3858);
inline constexpr axle::Color kAccent = axle::palette::kAmber;
inline constexpr axle::Color kInk = axle::rgb(0x151B28);
inline constexpr axle::Color kText = axle::palette::kText;
inline constexpr axle::Color kTextDim = axle::palette::kTextMuted;
inline constexpr axle::Color kCoin = axle::rgb(0xFFD23F);
inline constexpr axle::Color kGood = axle::palette::kGreen;
inline constexpr axle::Color kDanger = axle::palette::kRed;
inline constexpr axle::Color kLocked = axle::rgb(0x3A4257);
inline const axle::Color kGlow{1.0f, 0.78f, 0.2f, 0.55f};
inline const axle::Color kDim{0.03f, 0.05f, 0.1f, 0.78f};
inline const axle::Color kClear{0.0f, 0.0f, 0.0f, 0.0f};  // drawn as nothing, still catches the pointer
inline const axle::Color kChip{0.0f, 0.0f, 0.0f, 0.35f};    // the top bar's name, level and coins

// Text sizes (line heights): nothing under 28 on the 1280 x 720 canvas (docs/look.md).
inline constexpr float kTitleSize = 60.0f;
inline constexpr float kHeadingSize = 40.0f;
inline constexpr float kButtonSize = 32.0f;
inline constexpr float kBodySize = 30.0f;
inline constexpr float kSmallSize = 28.0f;
/// The smallest side of a control the thumb presses.
inline constexpr float kTouch = 96.0f;
/// How round the corners of buttons and cards are, canvas units.
inline constexpr float kCorner = 18.0f;

struct Box {
  float x = 0.0f, y = 0.0f, w = 100.0f, h = 100.0f;
  float right() const { return x + w; }
  float bottom() const { return y + h; }
  bool overlaps(const Box& o) const {
    return x < o.right() && o.x < right() && y < o.bottom() && o.y < bottom();
  }
};
/// A box of size w x h centred on the design's middle, or on (cx, cy).
Box centred(float w, float h, float cx = kWidth * 0.5f, float cy = kHeight * 0.5f);

enum class Style {
  Primary,    // amber, dark text: the way on
  Secondary,  // slate, light text
  Reward,     // green: a rewarded video
  Danger,     // red: quit
  Tab,        // flat, for tab rows
};

/// A root object with a canvas at the design size.
axle::SceneObject& canvas(axle::Engine& engine, const std::string& name, int sort_order = 0);
/// Canvas orders of the menus' layers that must stack across canvases, bottom to top (a
/// rewarded ad is over them all): the daily reward over the main menu and its dialogs, and
/// the first launch's name entry and consent over the daily reward.
inline constexpr int kDailyRewardOrder = 50;
inline constexpr int kFirstLaunchOrder = 60;
/// Draws object (a dialog of its canvas) and its tree at its own canvas order, where its
/// canvas puts it.
void draw_at_order(axle::SceneObject& object, int sort_order);
/// Objects of one parent that belong together (a column of buttons, a row of chips) keep
/// together as the screen's shape changes, spread as the one box that holds them.
void together(std::initializer_list<axle::SceneObject*> objects);
/// An object with a rect and nothing drawn (a group that lays its children out).
axle::SceneObject& group(axle::SceneObject& parent, const std::string& name, const Box& box);
/// An object stretched over its parent, nothing drawn.
axle::SceneObject& layer(axle::SceneObject& parent, const std::string& name);
/// A filled box; blocking ones catch the pointer so nothing under them can be pressed.
axle::Image& panel(axle::SceneObject& parent, const std::string& name, const Box& box,
                   const axle::Color& color, bool blocking = true);
/// A filled box with rounded corners (cards, chips, the faces of dialogs).
axle::Image& card(axle::SceneObject& parent, const std::string& name, const Box& box, const axle::Color& color,
                  bool blocking = true);
/// An icon in the menus' style, tinted, kept square inside box.
axle::Image& icon(axle::SceneObject& parent, const std::string& name, const Box& box, MenuIcon which,
                  const axle::Color& color = kText);
/// A full-screen blocking backdrop over its parent.
axle::Image& backdrop(axle::SceneObject& parent, const std::string& name, const axle::Color& color);
axle::Text& label(axle::SceneObject& parent, const std::string& name, const Box& box, const std::string& text,
                  float size = kBodySize, const axle::Color& color = kText,
                  axle::TextAlign align = axle::TextAlign::Centre, bool bold = false);
/// A button with its face (rounded, a darker lower lip) and a "Label" text child.
axle::Button& button(axle::SceneObject& parent, const std::string& name, const Box& box,
                     const std::string& text, Style style = Style::Primary, float size = kButtonSize);
/// The same with an "Icon" before the label, or alone in the middle when the text is empty.
axle::Button& button(axle::SceneObject& parent, const std::string& name, const Box& box,
                     const std::string& text, Style style, MenuIcon which, float size = kButtonSize);
/// A coin and the amount beside it; returns the amount's text (named "Amount").
axle::Text& coin_balance(axle::SceneObject& parent, const std::string& name, const Box& box);
/// A round coin.
axle::Image& coin(axle::SceneObject& parent, const std::string& name, const Box& box);
/// A padlock icon inside box.
axle::SceneObject& padlock(axle::SceneObject& parent, const std::string& name, const Box& box,
                           const axle::Color& color = kTextDim);
/// A bar with a track and a left-to-right fill; returns the fill image.
axle::Image& bar(axle::SceneObject& parent, const std::string& name, const Box& box,
                 const axle::Color& fill = kAccent);

/// A modal dialog: a dimming full-screen root (blocking) named name, and in its middle a card
/// of w x h named "Card" with a title. Controls go on the card, in the card's own units. The
/// world under the dim stands still while it shows (Image::freezes_world).
struct Dialog {
  axle::SceneObject* root = nullptr;
  axle::SceneObject* card = nullptr;
  float w = 0.0f, h = 0.0f;
};
Dialog dialog(axle::SceneObject& parent, const std::string& name, float w, float h, const std::string& title);

/// A card that pops in: it waits at 0.6 of its size and grows to full size with an overshoot
/// whenever its animation, under id, is restarted.
axle::TweenAnimation& pop_in(axle::SceneObject& card, const std::string& id);

/// Clicking button hides the objects (a close control with no other business).
void hide_on_click(axle::Button& button, std::initializer_list<axle::SceneObject*> objects);
/// Esc presses button whenever it is the one the player can reach (a back or close control).
void bind_escape(axle::Engine& engine, axle::Button& button);

/// Enter presses the default control: when no control has the focus, the first of these that
/// the player could press now (active, interactable, not covered). Order them from the top
/// panel down, since covered ones are skipped anyway. A focused button takes Enter itself.
class EnterDefaults : public axle::Behaviour {
 public:
  std::vector<axle::Ref<axle::Button>> buttons;
  /// The button Enter would press now, or null.
  axle::Button* current() const;

 protected:
  void update() override;
};

/// Moves a UI object by its transform's local position (x right, y down, canvas units) on top
/// of where its rect places it, so transform tweens can move UI (a logo sliding home).
class RectOffset : public axle::Behaviour {
 protected:
  void awake() override;
  void late_update() override;

 private:
  axle::Vec2 base_{0.0f};
};

/// Turns its object about its own up axis at a steady rate, on game time.
class Spin : public axle::Behaviour {
 public:
  float degrees_per_second = 20.0f;

 protected:
  void update() override;
};

}  // namespace kit::ui
