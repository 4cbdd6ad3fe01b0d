// Grid placement: count the cells, then anchor each child at the top-left of the grid's rect
// with the offset of its cell, whatever its own pivot.
#include "platform/ui/grid_layout.h"

#include "platform/core/scene_object.h"
#include "platform/ui/rect.h"
#include "platform/ui/scroll.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace axle {
namespace {

// Children that are inactive, being destroyed or without a UiRect take no cell, so later ones
// close the gap. Both grid_size() and rebuild() count through here, which keeps cell indexes
// within the computed grid.
std::vector<UiRect*> cells_of(const SceneObject& grid) {
  std::vector<UiRect*> out;
  for (std::size_t i = 0; i < grid.child_count(); ++i) {
    SceneObject& child = grid.child(i);
    if (!child.active_self() || child.destroying()) continue;
    if (UiRect* r = child.get<UiRect>()) out.push_back(r);
  }
  return out;
}

// Rounds up, so a part-filled row or column still counts: 7 cells in rows of 3 need 3 rows.
int ceil_div(int a, int b) { return b <= 0 ? 0 : (a + b - 1) / b; }

// How many cells of size cell, spaced by gap, fit in length (at least one).
int fitting(float length, float cell, float gap) {
  const float step = cell + gap;
  if (step <= 0.0f) return 1;
  // The last cell needs no gap after it, so one gap is added to the length: 320 with cells of 100
  // and gaps of 10 gives 330 / 110 = 3. The small addition stops float rounding from dropping a
  // cell that fits exactly.
  return std::max(1, static_cast<int>(std::floor((length + gap) / step + 1e-4f)));
}

}  // namespace

glm::ivec2 GridLayout::grid_size() const {
  const int n = static_cast<int>(cells_of(object()).size());
  if (n == 0) return {0, 0};
  // A count of zero or less is treated as 1, so it can't reach the divisions.
  const int count = std::max(1, constraint_count);
  switch (constraint) {
    case GridConstraint::FixedColumnCount:
      // With fewer children than the count, the grid shrinks to them: 2 children at a count of 5
      // make 2 columns, which also narrows the fitted width.
      return {std::min(count, n), ceil_div(n, count)};
    case GridConstraint::FixedRowCount:
      return {ceil_div(n, count), std::min(count, n)};
    case GridConstraint::Flexible:
      break;
  }
  const ScreenRect r = ui_placement(object()).rect;
  if (start_axis == GridAxis::Horizontal) {
    const int cols = std::min(n, fitting(r.width() - padding.left - padding.right, cell_size.x, spacing.x));
    return {cols, ceil_div(n, cols)};
  }
  const int rows = std::min(n, fitting(r.height() - padding.top - padding.bottom, cell_size.y, spacing.y));
  return {ceil_div(n, rows), rows};
}

void GridLayout::rebuild() {
  const std::vector<UiRect*> cells = cells_of(object());
  const glm::ivec2 size = grid_size();

  if (fit_content) {
    if (UiRect* own = object().get<UiRect>()) {
      const Vec2 needed(padding.left + padding.right + static_cast<float>(size.x) * cell_size.x +
                            static_cast<float>(std::max(0, size.x - 1)) * spacing.x,
                        padding.top + padding.bottom + static_cast<float>(size.y) * cell_size.y +
                            static_cast<float>(std::max(0, size.y - 1)) * spacing.y);
      const SceneObject* parent = object().parent();
      const Vec2 parent_size = parent ? ui_placement(*parent).rect.size() : Vec2(0.0f);
      // The part of the size that already comes from stretching between the anchors. size_delta
      // holds only the rest: a needed height of 430 over a span of 300 leaves 130.
      const Vec2 span = (own->anchor_max - own->anchor_min) * parent_size;
      if (constraint != GridConstraint::Flexible) own->size_delta.x = needed.x - span.x;
      own->size_delta.y = needed.y - span.y;
    }
  }

  const bool right = start_corner == GridCorner::TopRight || start_corner == GridCorner::BottomRight;
  const bool bottom = start_corner == GridCorner::BottomLeft || start_corner == GridCorner::BottomRight;
  // The grid size is zero only when there are no cells, so the divisions by size.x and size.y in
  // this loop never see zero.
  for (std::size_t i = 0; i < cells.size(); ++i) {
    const int index = static_cast<int>(i);
    int col = 0;
    int row = 0;
    if (start_axis == GridAxis::Horizontal) {
      col = index % size.x;
      row = index / size.x;
    } else {
      row = index % size.y;
      col = index / size.y;
    }
    // Mirroring the index makes filling begin at the far side: in 3 columns, column 0 becomes 2,
    // and a part-filled last row sits against the right edge.
    if (right) col = size.x - 1 - col;
    if (bottom) row = size.y - 1 - row;
    const Vec2 cell_min(padding.left + static_cast<float>(col) * (cell_size.x + spacing.x),
                        padding.top + static_cast<float>(row) * (cell_size.y + spacing.y));
    UiRect& r = *cells[i];
    // Anchors pinned to one point leave no stretch, so size_delta is the child's full size.
    r.anchor_min = r.anchor_max = Vec2(0.0f);
    r.size_delta = cell_size;
    // The position is that of the pivot, so the pivot's share of the cell is added: a cell
    // starting at 110 and 100 wide, with pivot 0.5, gives 160.
    r.anchored_position = cell_min + cell_size * r.pivot;
  }
}

void rebuild_layout(SceneObject& root) {
  if (!root.active_in_hierarchy()) return;
  std::vector<ScrollView*> views;
  root.visit([&](SceneObject& o) {
    if (!o.active_self()) return false;
    if (GridLayout* g = o.get<GridLayout>(); g && g->enabled()) g->rebuild();
    if (ScrollView* v = o.get<ScrollView>(); v && v->enabled()) views.push_back(v);
    return true;
  });
  // Views after grids: a grid that fits its content decides how far the content scrolls.
  for (ScrollView* v : views) v->apply();
}

}  // namespace axle
