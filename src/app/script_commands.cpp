#include "app/script_commands.h"

#include "platform/core/engine.h"
#include "platform/render/render_system.h"
#include "platform/render/text_renderer.h"
#include "platform/render/ui_renderer.h"
#include "platform/script/script.h"
#include "platform/ui/graphics.h"
#include "platform/ui/ui_driver.h"
#include "platform/ui/ui_system.h"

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
        rules.text_cut = [&](const axle::Text& t, const axle::UiDrawItem& item) -> std::optional<std::string> {
          const auto& shown = axle::fit_text(text, t, item.rect, item.scale.y, text_scale);
          if (shown.text == t.text) return std::nullopt;
          return shown.text;
        };
        const std::vector<std::string> faults = axle::UiDriver::layout_faults(engine, rules);
        text.end_frame();
        if (faults.empty()) return std::nullopt;
        std::string out = std::to_string(faults.size()) + (faults.size() == 1 ? " fault: " : " faults: ");
        for (std::size_t i = 0; i < faults.size(); ++i) out += (i ? "; " : "") + faults[i];
        return out;
      },
      "[NAME]  (every control on screen, clear of the safe area, thumb-sized, uncovered; every text whole)");
}

}  // namespace app
