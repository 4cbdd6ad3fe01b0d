// The settings' pages. The first page is the sound switch, the ghost and the privacy policy;
// the others hold the player's options, two columns of rows, each row built from the option's
// entry in state/Options.h: a switch or a few named steps is one button that moves it on, a
// level (a volume, the steering's sensitivity) a bar between a minus and a plus. Every row is
// a button or two, so touch, keys and a controller reach each option the same way.
#include "frontend/settings_panel.h"

#include "frontend/Main.h"
#include "frontend/PrivacyPolicy.h"
#include "kit/menu_icons.h"
#include "kit/ui_kit.h"
#include "platform/core/engine.h"
#include "platform/ui/button.h"
#include "platform/ui/graphics.h"
#include "platform/input/input.h"
#include "state/Keymap.h"
#include "state/Options.h"
#include "state/PrefKeys.h"
#include "state/Prefs.h"

#include <optional>
#include <string>
#include <vector>

namespace frontend {

namespace ui = kit::ui;
using axle::Button;
using axle::SceneObject;
using axle::Text;
using axle::TextAlign;
using kit::MenuIcon;
using ui::Box;
using ui::Style;

namespace {

// The settings' ghost switch: says whether the best run's ghost drives beside the player, and
// turns it the other way ("GhostOff").
class GhostSwitch final : public axle::Behaviour {
 public:
  axle::Ref<Text> label;
  void Toggle() {
    Prefs::SetInt(PrefKeys::GhostOff, Prefs::GetInt(PrefKeys::GhostOff) == 1 ? 0 : 1);
    Show();
  }

 protected:
  void start() override { Show(); }

 private:
  void Show() {
    if (Text* t = label.get()) t->text = Prefs::GetInt(PrefKeys::GhostOff) == 1 ? "OFF" : "ON";
  }
};

// One option's row: shows the stored step (again whenever any option changes, since one may
// bear on another) and moves it when its buttons are pressed.
class OptionRow final : public axle::Behaviour {
 public:
  Options::Id id{};
  axle::Ref<Text> value;
  axle::Ref<axle::Image> fill;  // a level's bar

  void Next() { Options::Cycle(id); }
  void Up() { Options::SetStep(id, Options::Step(id) + 1); }
  void Down() { Options::SetStep(id, Options::Step(id) - 1); }

 protected:
  void start() override { Show(); }
  void update() override {
    if (shown_ != Options::Version()) Show();
  }

 private:
  void Show() {
    shown_ = Options::Version();
    if (Text* t = value.get()) t->text = Options::StepText(id);
    if (axle::Image* f = fill.get()) {
      f->set_fill_amount(static_cast<float>(Options::Step(id)) / static_cast<float>(Options::StepCount(id) - 1));
    }
  }
  int shown_ = -1;
};

// The card's geometry, in its own units: two columns of three rows under the tabs.
constexpr float kCardW = 1220.0f;
constexpr float kCardH = 620.0f;
constexpr float kMargin = 36.0f;
constexpr float kColumnW = 556.0f;
constexpr float kCaptionW = 226.0f;
constexpr float kControlW = 320.0f;
constexpr float kTabsY = 124.0f;
constexpr float kRowsY = 250.0f;
constexpr float kRowStep = 120.0f;

Box cell(int column, int row, float x, float w) {
  return {kMargin + static_cast<float>(column) * (kColumnW + kMargin) + x,
          kRowsY + static_cast<float>(row) * kRowStep, w, ui::kTouch};
}

void caption(SceneObject& page, const std::string& name, int column, int row, const std::string& text) {
  ui::label(page, name, cell(column, row, 0, kCaptionW), text, ui::kBodySize, ui::kText, TextAlign::Left, true);
}

void option_row(SceneObject& page, Options::Id id, int column, int row) {
  const Options::Option& o = Options::Of(id);
  SceneObject& group = ui::group(page, o.name, cell(column, row, 0, kColumnW));
  ui::label(group, "Caption", {0, 0, kCaptionW, ui::kTouch}, o.caption, ui::kBodySize, ui::kText, TextAlign::Left,
            true);
  auto& r = group.add<OptionRow>();
  r.id = id;
  const float x = kColumnW - kControlW;
  if (o.kind != Options::Kind::Level) {
    Button& value = ui::button(group, "Value", {x, 0, kControlW, ui::kTouch}, Options::StepText(id), Style::Secondary);
    if (SceneObject* label = value.object().find("Label")) r.value = label->get<Text>();
    value.on_click.add(r, &OptionRow::Next);
    return;
  }
  Button& down = ui::button(group, "Down", {x, 0, ui::kTouch, ui::kTouch}, "\u2212", Style::Secondary);
  down.on_click.add(r, &OptionRow::Down);
  const float mid = kControlW - 2.0f * ui::kTouch - 20.0f;
  const float mx = x + ui::kTouch + 10.0f;
  r.value = ui::label(group, "Value", {mx, 8, mid, 50}, "", ui::kSmallSize, ui::kText, TextAlign::Centre, true);
  r.fill = ui::bar(group, "Bar", {mx, 66, mid, 14});
  Button& up = ui::button(group, "Up", {x + kControlW - ui::kTouch, 0, ui::kTouch, ui::kTouch}, "+", Style::Secondary);
  up.on_click.add(r, &OptionRow::Up);
}

// Which page shows: one at a time, its tab wearing the amber face.
class SettingsPages final : public axle::Behaviour {
 public:
  std::vector<axle::Ref<SceneObject>> pages;
  void Show(std::size_t shown) {
    for (std::size_t i = 0; i < pages.size(); ++i) {
      if (SceneObject* p = pages[i].get()) p->set_active(i == shown);
    }
  }
};

// The keys and buttons of each drive action, and what a press puts there: a row's key (or
// controller) button listens for the next key (or controller button), which goes onto the
// action; the notice says what moved, or why a key was refused. Esc stops listening.
class KeyRemap final : public axle::Behaviour {
 public:
  struct Row {
    Keymap::Action action;
    axle::Ref<Text> key, pad;
  };
  std::vector<Row> rows;
  axle::Ref<Text> notice;

  void Listen(Keymap::Action action, bool pad) {
    // The release of the key just taken clicks the focused control: that is no new request.
    if (auto* input = engine().get<axle::Input>(); input && !taken_.empty()) {
      const bool released = taken_pad_ ? input->button_released(taken_) : input->key_released(taken_);
      if (released) return;
    }
    listening_ = action;
    pad_ = pad;
    Say(std::string("Press a ") + (pad ? "controller button" : "key") + " for " + Keymap::Of(action).caption +
        " (Esc stops)");
    Show();
  }
  void Reset() {
    Keymap::Reset();
    listening_.reset();
    Say("Every key and button is back where it started.");
  }

 protected:
  void start() override { Say("Choose an action's key or button to change it."); }
  void update() override {
    if (listening_) Hear();
    if (shown_ != Keymap::Version()) Show();
  }
  void on_disable() override { listening_.reset(); }

 private:
  void Hear() {
    auto* input = engine().get<axle::Input>();
    if (!input) return;
    for (const axle::InputEvent& e : input->events()) {
      const bool key = e.kind == axle::InputEvent::Kind::KeyDown && !e.repeat;
      const bool button = e.kind == axle::InputEvent::Kind::ButtonDown;
      if (!key && !button) continue;
      if (key && e.name == "escape") {
        listening_.reset();
        Say("Nothing changed.");
        Show();
        return;
      }
      if (key == pad_) continue;  // a key while a button is wanted, or the other way round
      const Keymap::Action action = *listening_;
      std::optional<Keymap::Moved> moved;
      const bool taken = pad_ ? Keymap::SetPad(action, e.name, &moved) : Keymap::SetKey(action, e.name, &moved);
      if (!taken) {
        Say(std::string("That key works the menus; choose another for ") + Keymap::Of(action).caption + ".");
        return;
      }
      taken_ = pad_ ? axle::Input::button_name(e.name) : axle::Input::key_name(e.name);
      taken_pad_ = pad_;
      listening_.reset();
      if (moved) {
        const std::string now = pad_ ? Keymap::PadText(moved->other) : Keymap::KeyText(moved->other);
        Say("That was " + std::string(Keymap::Of(moved->other).caption) + "'s: " + Keymap::Of(moved->other).caption +
            " now has " + now + ".");
      } else {
        Say(std::string(Keymap::Of(action).caption) + " is set.");
      }
      return;
    }
  }
  void Say(const std::string& text) {
    if (Text* t = notice.get()) t->text = text;
  }
  void Show() {
    shown_ = Keymap::Version();
    for (const Row& r : rows) {
      const bool here = listening_ && *listening_ == r.action;
      if (Text* t = r.key.get()) t->text = here && !pad_ ? "PRESS…" : Keymap::KeyText(r.action);
      if (Text* t = r.pad.get()) t->text = here && pad_ ? "PRESS…" : Keymap::PadText(r.action);
    }
  }
  std::optional<Keymap::Action> listening_;
  bool pad_ = false;
  std::string taken_;
  bool taken_pad_ = false;
  int shown_ = -1;
};

// The keys dialog over the settings: every action's row in two columns, the notice and Reset.
SceneObject& build_keys_dialog(axle::Engine& engine, SceneObject& menu) {
  constexpr float kW = 1220.0f, kH = 690.0f, kRowY = 104.0f, kStep = 112.0f;
  ui::Dialog keys = ui::dialog(menu, "Keys", kW, kH, "KEYS AND BUTTONS");
  keys.root->set_active(false);
  auto& remap = keys.root->add<KeyRemap>();
  const float col = (kW - 3.0f * kMargin) / 2.0f;
  const float button_w = 184.0f;
  for (const Keymap::Entry& e : Keymap::All()) {
    const int i = static_cast<int>(e.action);
    const float x = kMargin + static_cast<float>(i / 4) * (col + kMargin);
    const float y = kRowY + static_cast<float>(i % 4) * kStep;
    SceneObject& row = ui::group(*keys.card, e.name, {x, y, col, ui::kTouch});
    ui::label(row, "Caption", {0, 0, col - 2.0f * button_w - 20.0f, ui::kTouch}, e.caption, ui::kBodySize, ui::kText,
              TextAlign::Left, true);
    Button& key = ui::button(row, "Key", {col - 2.0f * button_w - 10.0f, 0, button_w, ui::kTouch},
                             Keymap::KeyText(e.action), Style::Secondary, ui::kSmallSize);
    Button& pad = ui::button(row, "Pad", {col - button_w, 0, button_w, ui::kTouch}, Keymap::PadText(e.action),
                             Style::Secondary, ui::kSmallSize);
    const Keymap::Action action = e.action;
    key.on_click.add([ref = axle::Ref<KeyRemap>(remap), action] {
      if (KeyRemap* r = ref.get()) r->Listen(action, false);
    });
    pad.on_click.add([ref = axle::Ref<KeyRemap>(remap), action] {
      if (KeyRemap* r = ref.get()) r->Listen(action, true);
    });
    KeyRemap::Row r{action, {}, {}};
    if (SceneObject* l = key.object().find("Label")) r.key = l->get<Text>();
    if (SceneObject* l = pad.object().find("Label")) r.pad = l->get<Text>();
    remap.rows.push_back(r);
  }
  const float bottom = kRowY + 4.0f * kStep - 8.0f;
  remap.notice = ui::label(*keys.card, "Notice", {kMargin, bottom, kW - 3.0f * kMargin - 300.0f, ui::kTouch}, "",
                           ui::kSmallSize, ui::kTextDim, TextAlign::Left);
  Button& reset = ui::button(*keys.card, "Reset", {kW - kMargin - 300.0f, bottom, 300.0f, ui::kTouch}, "RESET ALL",
                             Style::Danger);
  reset.on_click.add(remap, &KeyRemap::Reset);
  Button& close = ui::button(*keys.card, "Close", {kW - 112, 16, ui::kTouch, ui::kTouch}, "", Style::Secondary,
                             MenuIcon::Close);
  ui::hide_on_click(close, {keys.root});
  ui::bind_escape(engine, close);
  return *keys.root;
}

struct Page {
  const char* name;
  const char* title;
  // Its options, column by column: up to three rows in each of the two columns.
  std::vector<Options::Id> left, right;
};

}  // namespace

Button& build_settings_panel(axle::Engine& engine, SceneObject& menu, Main& main, PrivacyPolicy& privacy) {
  using Options::Id;
  ui::Dialog set = ui::dialog(menu, "Settings", kCardW, kCardH, "SETTINGS");
  set.root->set_active(false);
  main.settingPanel = *set.root;
  main.crossSettingPanelBtn = *set.root;

  const std::vector<Page> kPages = {
      {"General", "GENERAL", {}, {}},
      {"Controls", "CONTROLS", {Id::Steering, Id::SteeringSensitivity, Id::OneHanded}, {Id::AutoGas, Id::HoldToTap}},
      {"Seeing", "SEEING", {Id::TextSize, Id::HighContrast, Id::ColourSafe}, {Id::ReducedMotion}},
      {"Hearing", "HEARING", {Id::MusicVolume, Id::EffectsVolume, Id::EngineVolume}, {Id::Captions, Id::Vibration}},
      {"Time", "TIME", {Id::MoreTime, Id::GameSpeed}, {}},
  };
  auto& pages = set.card->add<SettingsPages>();
  SceneObject& tabs = ui::group(*set.card, "Tabs", {kMargin, kTabsY, kCardW - 2.0f * kMargin, ui::kTouch});
  const float tab_w = (kCardW - 2.0f * kMargin - 4.0f * 12.0f) / 5.0f;
  for (std::size_t i = 0; i < kPages.size(); ++i) {
    const Page& p = kPages[i];
    const float x = static_cast<float>(i) * (tab_w + 12.0f);
    Button& tab = ui::button(tabs, p.name, {x, 0, tab_w, ui::kTouch}, p.title, Style::Tab);
    tab.on_click.add([ref = axle::Ref<SettingsPages>(pages), i] {
      if (SettingsPages* s = ref.get()) s->Show(i);
    });
    SceneObject& page = ui::layer(*set.card, p.name);
    pages.pages.emplace_back(page);
    // The chosen tab lies under an amber face with dark letters (the touch goes through).
    axle::Image& chosen = ui::card(page, "Chosen", {kMargin + x, kTabsY, tab_w, ui::kTouch}, ui::kAccent, false);
    ui::label(chosen.object(), "Label", {0, 0, tab_w, ui::kTouch}, p.title, ui::kButtonSize, ui::kInk,
              TextAlign::Centre, true);
    for (std::size_t r = 0; r < p.left.size(); ++r) option_row(page, p.left[r], 0, static_cast<int>(r));
    if (i == 1) {
      // Under the two switches of the controls' page: the keys and buttons, in a dialog of their own.
      SceneObject& row = ui::group(page, "Keys", cell(1, 2, 0, kColumnW));
      ui::label(row, "Caption", {0, 0, kCaptionW, ui::kTouch}, "KEYS", ui::kBodySize, ui::kText, TextAlign::Left, true);
      Button& change = ui::button(row, "Value", {kColumnW - kControlW, 0, kControlW, ui::kTouch}, "CHANGE",
                                  Style::Secondary);
      SceneObject& keys = build_keys_dialog(engine, menu);
      change.on_click.add([ref = axle::Ref<SceneObject>(keys)] {
        if (SceneObject* k = ref.get()) k->set_active(true);
      });
    }
    for (std::size_t r = 0; r < p.right.size(); ++r) option_row(page, p.right[r], 1, static_cast<int>(r));
    page.set_active(i == 0);
  }

  // --- General: the sound switch, the ghost, the privacy policy -----------------------------
  SceneObject& general = *pages.pages[0].get();
  caption(general, "SoundCaption", 0, 0, "SOUND");
  const float half = (kControlW - 10.0f) * 0.5f;
  const Box on_box = cell(0, 0, kColumnW - kControlW, half);
  const Box off_box = cell(0, 0, kColumnW - half, half);
  Button& sound_on = ui::button(general, "SoundOn", on_box, "ON", Style::Secondary);
  Button& sound_off = ui::button(general, "SoundOff", off_box, "OFF", Style::Secondary);
  // The chosen setting wears the amber face with a tick, over its button (the touch goes through).
  const auto chosen = [&](const std::string& name, const Box& box, const std::string& text) -> SceneObject& {
    axle::Image& face = ui::card(general, name, box, ui::kAccent, false);
    ui::icon(face.object(), "Icon", {14, (box.h - 40) * 0.5f, 40, 40}, MenuIcon::Check, ui::kInk);
    ui::label(face.object(), "Label", {56, 0, box.w - 64, box.h}, text, ui::kButtonSize, ui::kInk,
              TextAlign::Centre, true);
    return face.object();
  };
  SceneObject& on_selected = chosen("SoundOnSelected", on_box, "ON");
  SceneObject& off_selected = chosen("SoundOffSelected", off_box, "OFF");
  off_selected.set_active(false);
  sound_on.on_click.add(main, &Main::SoundOn);
  sound_on.on_click.add(main, &Main::PressedSoundOnBtn);
  sound_off.on_click.add(main, &Main::SoundOff);
  sound_off.on_click.add(main, &Main::PressedSoundOffBtn);
  main.pressedSoundOnBtn = on_selected;
  main.pressedSoundOffBtn = off_selected;
  // The switch's two faces: what shows while sound is off, and while it is on.
  main.OnImage = ui::label(general, "StatusOff", cell(1, 0, 0, kColumnW), "Sound is off", ui::kBodySize,
                           ui::kTextDim, TextAlign::Left)
                     .object();
  main.OffImage = ui::label(general, "StatusOn", cell(1, 0, 0, kColumnW), "Sound is on", ui::kBodySize,
                            ui::kTextDim, TextAlign::Left)
                      .object();
  // The ghost of the best run: on, or off for a player who would rather drive alone.
  caption(general, "GhostCaption", 0, 1, "GHOST");
  Button& ghost = ui::button(general, "Ghost", cell(0, 1, kColumnW - kControlW, kControlW), "ON", Style::Secondary);
  auto& ghost_switch = ghost.object().add<GhostSwitch>();
  if (SceneObject* label = ghost.object().find("Label")) ghost_switch.label = label->get<Text>();
  ghost.on_click.add(ghost_switch, &GhostSwitch::Toggle);
  Button& policy_link = ui::button(general, "PrivacyPolicy", cell(1, 1, 0, kColumnW), "PRIVACY POLICY",
                                   Style::Secondary, MenuIcon::Shield);
  policy_link.on_click.add(privacy, &PrivacyPolicy::PrivacyPolicyRedirection);

  Button& close = ui::button(*set.card, "Close", {kCardW - 112, 16, ui::kTouch, ui::kTouch}, "", Style::Secondary,
                             MenuIcon::Close);
  close.on_click.add(main, &Main::CrossBtn);
  ui::bind_escape(engine, close);
  return close;
}

}  // namespace frontend
