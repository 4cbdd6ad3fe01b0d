/*
 * Registers script checks and a picture command on a runner the caller owns. Each handler gives
 * back nothing on success, or a one-line reason when its arguments are wrong, something it needs
 * is absent, or the check fails. The two layout checks measure text through one shared renderer,
 * with the UI's own text scale, so they judge the sizes the game would draw.
 */
#include "app/script_commands.h"

#include "platform/core/engine.h"
#include "platform/render/render_system.h"
#include "platform/render/text_renderer.h"
#include "platform/render/ui_renderer.h"
#include "platform/script/script.h"
#include "platform/ui/graphics.h"
#include "platform/ui/ui_driver.h"
#include "platform/ui/ui_system.h"

#include <algorithm>
#include <cmath>
#include <memory>

namespace app {

using axle::Engine;
using axle::RenderSystem;
using axle::ScriptArgs;

void add_window_script_commands(axle::ScriptRunner& runner) {
  runner.add_command(
      "screenshot",
      [](Engine& engine, const ScriptArgs& a) -> std::optional<std::string> {
        if (a.words.size() != 1) return std::string("expected: screenshot PATH");
        RenderSystem* render = engine.get<RenderSystem>();
        if (!render) return std::string("this run has no window to take a picture of (drop --headless)");
        // A picture that cannot be taken becomes this command's failure message instead of an
        // exception passing through the runner.
        try {
          render->screenshot(engine, a.words[0]);
        } catch (const std::exception& e) {
          return std::string(e.what());
        }
        return std::nullopt;
      },
      "PATH  (a PNG of the frame reached so far; needs the window)");
}

void add_layout_script_commands(axle::ScriptRunner& runner) {
  // Both handlers below hold this pointer, so the slot outlives this function. It starts empty,
  // and whichever check runs first fills it for the other, so a script that uses neither loads
  // nothing.
  auto fonts = std::make_shared<std::unique_ptr<axle::TextRenderer>>();
  runner.add_command(
      "expect layout",
      [fonts](Engine& engine, const ScriptArgs& a) -> std::optional<std::string> {
        if (a.words.size() > 1) return std::string("expected: expect layout [NAME]");
        if (!*fonts) *fonts = std::make_unique<axle::TextRenderer>();
        axle::TextRenderer& text = **fonts;
        const auto* ui = engine.get<axle::UiSystem>();
        const float text_scale = ui ? ui->text_scale : 1.0f;
        axle::UiDriver::LayoutRules rules;
        // A text counts as cut when fitting it to its box changes its characters; shrinking alone
        // passes. The shortened text is returned as the detail of the fault.
        rules.text_cut = [&](const axle::Text& t, const axle::UiDrawItem& item) -> std::optional<std::string> {
          const auto& shown = axle::fit_text(text, t, item.rect, item.scale.y, text_scale);
          if (shown.text == t.text) return std::nullopt;
          return shown.text;
        };
        const std::vector<std::string> faults = axle::UiDriver::layout_faults(engine, rules);
        text.end_frame();
        if (faults.empty()) return std::nullopt;
        // Faults "a" and "b" come out as "2 faults: a; b".
        std::string out = std::to_string(faults.size()) + (faults.size() == 1 ? " fault: " : " faults: ");
        for (std::size_t i = 0; i < faults.size(); ++i) out += (i ? "; " : "") + faults[i];
        return out;
      },
      "[NAME]  (every control on screen, clear of the safe area, thumb-sized, uncovered; every text whole)");
  runner.add_command(
      "expect text size",
      [fonts](Engine& engine, const ScriptArgs& a) -> std::optional<std::string> {
        if (a.words.size() != 2) return std::string("expected: expect text size PATH UNITS");
        const std::optional<double> wanted = axle::parse_number(a.words[1]);
        if (!wanted) return "not a number of canvas units: " + a.words[1];
        const auto* ui = engine.get<axle::UiSystem>();
        if (!ui) return std::string("this game has no UI");
        const axle::SceneObject* object = engine.find(a.words[0]);
        if (!object) return "no object at \"" + a.words[0] + "\"";
        if (!*fonts) *fonts = std::make_unique<axle::TextRenderer>();
        for (const axle::UiDrawItem& item : ui->draw_list()) {
          const axle::Text* t = item.object->get<axle::Text>();
          // The first drawn item that belongs to this object and has a text settles the result.
          if (!t || item.object != object) continue;
          // Dividing by the item's scale turns pixels into canvas units: a 48 pixel line at scale
          // 2 is 24 units. The floor keeps a zero scale from dividing by zero.
          const float units = axle::fit_text(**fonts, *t, item.rect, item.scale.y, ui->text_scale).line_pixels /
                              std::max(item.scale.y, 1e-6f);
          (*fonts)->end_frame();
          // Half a unit either way is accepted, so 24 passes from 23.5 to 24.5.
          if (std::abs(units - *wanted) > 0.5) return "it is drawn " + std::to_string(units) + " units high";
          return std::nullopt;
        }
        // Reached when the object exists but the draw list holds no text for it.
        return "no text drawn at \"" + a.words[0] + "\"";
      },
      "PATH UNITS  (the text is drawn this many canvas units high: its size times the text scale, shrunk to fit)");
}

}  // namespace app
