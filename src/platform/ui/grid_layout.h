// A grid layout: places the active children of its object in cells, row by row (or column by
// column) from a start corner. The layout pass rebuilds every grid each frame; a caller that
// needs the cells in place at once (to read their rects) forces it with rebuild().
#pragma once

#include "platform/core/component.h"
#include "platform/core/math.h"

namespace axle {

class SceneObject;

enum class GridCorner { TopLeft, TopRight, BottomLeft, BottomRight };
enum class GridAxis { Horizontal, Vertical };
/// Flexible fits as many columns as the rect's width takes.
enum class GridConstraint { Flexible, FixedColumnCount, FixedRowCount };

struct GridPadding {
  float left = 0.0f;
  float right = 0.0f;
  float top = 0.0f;
  float bottom = 0.0f;
};

class GridLayout final : public Component {
 public:
  Vec2 cell_size{100.0f, 100.0f};
  Vec2 spacing{0.0f};
  GridPadding padding;
  GridCorner start_corner = GridCorner::TopLeft;
  /// Fill rows first (Horizontal) or columns first (Vertical).
  GridAxis start_axis = GridAxis::Horizontal;
  GridConstraint constraint = GridConstraint::Flexible;
  int constraint_count = 2;
  /// Size the grid's own rect to hold its cells (the content of a scroll view). With a
  /// flexible constraint only the height follows, since the width decides the columns.
  bool fit_content = false;

  /// Columns and rows for the active children now.
  glm::ivec2 grid_size() const;
  /// Place the children now.
  void rebuild();
};

/// Brings the layout under root up to date at once: its grids, then its scroll views.
void rebuild_layout(SceneObject& root);

}  // namespace axle
