// The script language, whole: the line splitter, numbers and every command's argument checks,
// run in a fresh headless game for each input with the commands a headless run has. A run
// passes or fails with a message that starts with the line's number; it never hangs: a frame
// budget ends any input that would run longer (waits of years, frame counts in the billions,
// loops that wait on something that never comes).
#include "content/game.h"
#include "fuzz.h"
#include "platform/core/engine.h"
#include "platform/core/system.h"
#include "platform/script/script.h"

namespace {

// Thrown out of the frame once the budget is spent: no std::exception, so no command's error
// handling takes it for its own.
struct BudgetSpent {};

class FrameBudget final : public axle::System {
 public:
  explicit FrameBudget(int frames) : left_(frames) {}
  void on_devices(axle::Engine&) override {
    if (--left_ < 0) throw BudgetSpent{};
  }

 private:
  int left_;
};

// Ten seconds of virtual time: the splash, then a few clicks or a short drive.
constexpr int kFrames = 600;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::quiet_log();
  static axle::ScriptRunner runner = [] {
    axle::ScriptRunner r;
    content::add_script_commands(r);
    return r;
  }();
  const std::string text(reinterpret_cast<const char*>(data), size);
  axle::Engine engine;
  content::install_game(engine, {});
  engine.emplace_system<FrameBudget>(kFrames);
  content::boot(engine);
  try {
    const auto result = runner.run_text(engine, text, "fuzz.axs");
    if (!result.ok) {
      FUZZ_CHECK(result.line >= 1 && result.message.rfind("fuzz.axs:" + std::to_string(result.line) + ": ", 0) == 0,
                 result.message);
    }
  } catch (const BudgetSpent&) {
  }
  engine.shut_down();
  return 0;
}
