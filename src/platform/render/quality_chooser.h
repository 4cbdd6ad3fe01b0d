// The render quality the measured frame time allows: down a step as soon as frames run slow,
// up again once they leave room for the step above, never back and forth.
#pragma once

#include <array>
#include <vector>

namespace axle {

/// How much the picture costs: High multisamples the world (4x), Medium is the game's look
/// (the sun's shadows, no multisampling) and Low leaves the shadows out too.
enum class RenderQuality { Low, Medium, High };

/// Judges the quality from the time whole frames take. A judgement is the average of kMeasure
/// frames (the slowest tenth left out: a scene's first frames compile and upload) after kSettle
/// ignored ones since the last change. Frames that did not draw the world live (a menu's
/// backdrop over it, a dialog over a still picture of it) tell nothing of its cost and are not
/// judged.
///
/// - Down one step when a judgement is over kDownMs, at once.
/// - Up one step when the frames the step above would take stay under kUpMs. What a step costs
///   is learnt each time it is taken, up or down (at first a guess), so a step that proved too
///   dear is taken again only once frames are that much cheaper. A step up waits for a
///   frame that does not draw the world live (a panel, a menu, a scene's loading), so the
///   picture never changes in the middle of a drive.
/// - A step down soon after a step up doubles the wait before the next step up.
/// Each change is logged with the frame time that caused it.
class QualityChooser {
 public:
  static constexpr int kSettle = 30;
  static constexpr int kMeasure = 90;
  /// A sixtieth of a second with a little room.
  static constexpr double kDownMs = 15.0;
  static constexpr double kUpMs = 11.0;

  /// One frame's time; drawn: it drew the world live. The quality to draw with from now on.
  RenderQuality frame(RenderQuality now, double seconds, bool drawn = true);

 private:
  RenderQuality change(RenderQuality now, RenderQuality next, double ms);

  RenderQuality judged_ = RenderQuality::Medium;
  int frames_ = 0;
  std::vector<double> samples_;
  // What a step up from Low and from Medium costs, as a factor on the frame time.
  // Multisampling four times over costs a software rasteriser several times the frame; a
  // phone's tiled GPU much less.
  std::array<double, 2> step_cost_{1.6, 4.0};
  // The judgement that made the last change, to learn from the first one after it what the
  // step costs.
  double before_change_ms_ = 0.0;
  int judgements_at_level_ = 0;
  bool stepped_up_ = false;
  bool stepped_down_ = false;
  bool up_waiting_ = false;
  double up_waiting_ms_ = 0.0;
  int wait_ = 0;  // judgements before the next step up may be chosen
  int backoff_ = 1;
};

}  // namespace axle
