// Rect layout, canvas scaling, grid placement and scroll views with their scrollbars.
#include "platform/ui/grid_layout.h"
#include "platform/ui/scroll.h"
#include "ui_test_util.h"

#include <cmath>

namespace axle {
namespace {

using testing::near_rect;

class UiLayout : public testing::UiFixture {};

struct RectCase {
  const char* what;
  Vec2 anchor_min, anchor_max, pivot, position, size_delta;
  ScreenRect expected;
};

// The anchors are fractions of the parent, and the size is the span between them plus size_delta.
// For the bottom-right corner the anchor point is (1280, 720); the offset moves it to (1260, 710),
// and pivot (1, 1) makes that the rect's far corner, so it starts at (1060, 630). Stretched along
// the top, the width is 1280 - 40 = 1240, from 20 to 1260.
TEST_F(UiLayout, AnchorsPivotOffsetAndSizePlaceTheRect) {
  const RectCase cases[] = {
      {"centred", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {100, 50}, {{590, 335}, {690, 385}}},
      {"bottom-right corner", {1, 1}, {1, 1}, {1, 1}, {-20, -10}, {200, 80}, {{1060, 630}, {1260, 710}}},
      {"top-left, pivot centre", {0, 0}, {0, 0}, {0.5f, 0.5f}, {100, 40}, {100, 50}, {{50, 15}, {150, 65}}},
      {"stretched, inset", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-20, -20}, {{10, 10}, {1270, 710}}},
      {"stretched along the top", {0, 0}, {1, 0}, {0.5f, 0}, {0, 5}, {-40, 60}, {{20, 5}, {1260, 65}}},
  };
  SceneObject& root = canvas("Canvas");
  for (const RectCase& c : cases) {
    SceneObject& o = engine.create_object(c.what, &root);
    UiRect& r = o.add<UiRect>();
    r.anchor_min = c.anchor_min;
    r.anchor_max = c.anchor_max;
    r.pivot = c.pivot;
    r.anchored_position = c.position;
    r.size_delta = c.size_delta;
    EXPECT_TRUE(near_rect(r.screen_rect(), c.expected)) << c.what;
  }
}

TEST_F(UiLayout, LocalScaleGrowsTheRectAndItsChildrenAboutThePivot) {
  SceneObject& root = canvas("Canvas");
  SceneObject& b = engine.create_object("Button", &root);
  // The pivot is the rect's centre and lands on (200, 150), so the button covers (100, 100) to
  // (300, 200); the label is inset by 10 on each side.
  b.add<UiRect>().place(Vec2(0.0f), Vec2(0.5f), Vec2(200, 150), Vec2(200, 100));
  SceneObject& label = engine.create_object("Label", &b);
  label.add<UiRect>().fill_parent(10);
  EXPECT_TRUE(near_rect(ui_placement(label).screen(), {{110, 110}, {290, 190}}));

  b.transform().set_local_scale(Vec3(1.5f));
  // The pivot stays at (200, 150) while the half size grows from 100 x 50 to 150 x 75.
  EXPECT_TRUE(near_rect(ui_placement(b).screen(), {{50, 75}, {350, 225}}));
  // The label's own scale is still 1; it inherits the button's. Its 10 px inset grows too, to 15,
  // so the left edge is 50 + 15 = 65.
  EXPECT_TRUE(near_rect(ui_placement(label).screen(), {{65, 90}, {335, 210}}));
  EXPECT_FLOAT_EQ(label.get<UiRect>()->screen_scale().x, 1.5f) << "text on it is drawn larger too";
}

struct ScreenCase {
  const char* what;
  Vec2 screen;
  float match;
  float scale;
};

// At match 0 the scale is the width ratio to 1280, at 1 the height ratio to 720, and at 0.5 the
// square root of their product. For 2340 x 1080 the ratios are about 1.83 and 1.5, which blend to
// about 1.66.
TEST_F(UiLayout, CanvasScalesWithTheScreenSize) {
  const ScreenCase cases[] = {
      {"reference", {1280, 720}, 0.5f, 1.0f},
      {"full HD", {1920, 1080}, 0.5f, 1.5f},
      {"wide phone, blend", {2340, 1080}, 0.5f, std::sqrt((2340.0f / 1280.0f) * (1080.0f / 720.0f))},
      {"narrow old phone, blend", {800, 600}, 0.5f, std::sqrt((800.0f / 1280.0f) * (600.0f / 720.0f))},
      {"wide phone, by width", {2340, 1080}, 0.0f, 2340.0f / 1280.0f},
      {"wide phone, by height", {2340, 1080}, 1.0f, 1.5f},
  };
  SceneObject& root = canvas("Canvas");
  Canvas& c = *root.get<Canvas>();
  SceneObject& corner = engine.create_object("Corner", &root);
  // Anchor and pivot are both the bottom-right corner, so the rect hangs from that corner whatever
  // the screen size.
  corner.add<UiRect>().place(Vec2(1.0f), Vec2(1.0f), Vec2(-20, -20), Vec2(200, 100));
  for (const ScreenCase& sc : cases) {
    // No frame is run after this: scale and placement are worked out from the current screen size
    // when asked for.
    input.set_screen_size(sc.screen);
    c.match = sc.match;
    EXPECT_NEAR(c.scale(), sc.scale, 1e-4f) << sc.what;
    // The corner button keeps its margin and size in canvas units, so on screen both scale.
    const float s = sc.scale;
    // At full HD, where s is 1.5, the margin is 30 and the size 300 x 150, giving (1590, 900) to
    // (1890, 1050).
    const ScreenRect want{sc.screen - Vec2(20 * s) - Vec2(200, 100) * s, sc.screen - Vec2(20 * s)};
    EXPECT_TRUE(near_rect(ui_placement(corner).screen(), want, 0.05f)) << sc.what;
    // The canvas itself fills the screen exactly at every scale.
    EXPECT_TRUE(near_rect(ui_placement(root).screen(), {{0, 0}, sc.screen}, 0.05f)) << sc.what;
  }
}

// --- Grid ------------------------------------------------------------------------------------

class UiGrid : public testing::UiFixture {
 protected:
  // A 400 x 200 grid at the canvas's top-left corner with five 100 x 50 cells.
  UiGrid() {
    SceneObject& g = box(canvas("Canvas"), "Grid", 0, 0, 400, 200);
    grid = &g.add<GridLayout>();
    grid->cell_size = Vec2(100, 50);
    grid->spacing = Vec2(10, 5);
    grid->padding.left = 7;
    grid->padding.top = 3;
    grid->constraint = GridConstraint::FixedColumnCount;
    grid->constraint_count = 3;
    // The cells start far from the grid and at the wrong size, so a right position or size can
    // only come from the layout.
    for (int i = 0; i < 5; ++i) cells.push_back(&box(g, "Cell" + std::to_string(i), 500, 500, 10, 10));
  }
  Vec2 cell_min(int i) const { return ui_placement(*cells[static_cast<std::size_t>(i)]).screen().min; }
  // The step between cells is size plus spacing, 110 across and 55 down, after the padding of 7
  // and 3; at(2, 1) is (227, 58).
  Vec2 at(int col, int row) const { return Vec2(7 + col * 110, 3 + row * 55); }

  GridLayout* grid = nullptr;
  std::vector<SceneObject*> cells;
};

struct GridCase {
  GridCorner corner;
  GridAxis axis;
  glm::ivec2 cell[5];  // column and row of each child
};

// Five children in three columns make two rows with one cell left empty. The start corner mirrors
// the order within that 3 x 2 block; the block does not move to the far side of the 400 px grid,
// so column 2 starts at 227 even when filling begins on the right. Filling vertically keeps the
// three columns and goes down each one first.
TEST_F(UiGrid, PlacesChildrenFromTheStartCorner) {
  const GridCase cases[] = {
      {GridCorner::TopLeft, GridAxis::Horizontal, {{0, 0}, {1, 0}, {2, 0}, {0, 1}, {1, 1}}},
      {GridCorner::TopRight, GridAxis::Horizontal, {{2, 0}, {1, 0}, {0, 0}, {2, 1}, {1, 1}}},
      {GridCorner::BottomLeft, GridAxis::Horizontal, {{0, 1}, {1, 1}, {2, 1}, {0, 0}, {1, 0}}},
      {GridCorner::BottomRight, GridAxis::Horizontal, {{2, 1}, {1, 1}, {0, 1}, {2, 0}, {1, 0}}},
      {GridCorner::TopLeft, GridAxis::Vertical, {{0, 0}, {0, 1}, {1, 0}, {1, 1}, {2, 0}}},
  };
  for (const GridCase& c : cases) {
    grid->start_corner = c.corner;
    grid->start_axis = c.axis;
    // Changing the corner or axis moves nothing by itself, and no frame runs here, so the layout
    // is asked for directly.
    grid->rebuild();
    EXPECT_EQ(grid->grid_size(), glm::ivec2(3, 2));
    for (int i = 0; i < 5; ++i) {
      EXPECT_EQ(cell_min(i), at(c.cell[i].x, c.cell[i].y))
          << "corner " << static_cast<int>(c.corner) << " axis " << static_cast<int>(c.axis) << " child "
          << i;
    }
    // The child's own 10 x 10 size has been replaced by the cell size.
    EXPECT_EQ(ui_placement(*cells[0]).screen().size(), Vec2(100, 50));
  }
}

TEST_F(UiGrid, InactiveChildrenGiveUpTheirCellAtTheNextFrame) {
  engine.run_frames(1);
  cells[1]->set_active(false);
  EXPECT_EQ(cell_min(2), at(2, 0)) << "not yet laid out again";
  engine.run_frames(1);
  // The remaining children close the gap in order: child 2 takes the cell of child 1, and child 4
  // moves from (1, 1) to (0, 1).
  EXPECT_EQ(cell_min(2), at(1, 0));
  EXPECT_EQ(cell_min(4), at(0, 1));
}

TEST_F(UiGrid, ForcedRebuildPlacesNewChildrenAtOnce) {
  grid->rebuild();
  SceneObject& extra = box(grid->object(), "Extra", 900, 900, 1, 1);
  // Without this the new child would stay at (900, 900) for now; it is the sixth child and takes
  // the one empty cell.
  rebuild_layout(grid->object());
  EXPECT_EQ(ui_placement(extra).screen().min, at(2, 1));
}

TEST_F(UiGrid, FitsItsRectToTheCellsAndFlexibleCountsColumnsByWidth) {
  grid->fit_content = true;
  grid->constraint_count = 2;
  grid->rebuild();
  // Two columns for five children need three rows. That is 217 wide and 163 high, with spacing
  // counted between cells but not after the last one.
  EXPECT_EQ(ui_placement(grid->object()).rect.size(), Vec2(7 + 2 * 100 + 10, 3 + 3 * 50 + 2 * 5));

  // Turned off before the rect is resized, so the width set by hand is what decides the number of
  // columns.
  grid->fit_content = false;
  grid->object().get<UiRect>()->size_delta = Vec2(340, 200);
  grid->constraint = GridConstraint::Flexible;
  // Three columns need 7 + 3 * 100 + 2 * 10 = 327 px, and a fourth would need 437. The five
  // children then take two rows.
  EXPECT_EQ(grid->grid_size(), glm::ivec2(3, 2)) << "7 + 3 cells of 110 fit in 340, a fourth does not";
}

// --- Scroll views ----------------------------------------------------------------------------

class UiScroll : public testing::UiFixture {
 protected:
  // A 400 x 100 view at (100, 100) over a 1600 x 100 row of content, with a scrollbar under it.
  UiScroll() {
    // The content can travel 1600 - 400 = 1200 px, the number behind the positions in these tests.
    SceneObject& root = canvas("Canvas");
    SceneObject& v = box(root, "View", 100, 100, 400, 100);
    v.add<Image>();
    view = &v.add<ScrollView>();
    view->vertical = false;
    SceneObject& c = box(v, "Content", 0, 0, 1600, 100);
    view->content = c.get<UiRect>();
    SceneObject& b = box(root, "Bar", 100, 210, 400, 20);
    b.add<Image>();
    bar = &b.add<Scrollbar>();
    SceneObject& h = engine.create_object("Handle", &b);
    bar->handle = &h.add<UiRect>().fill_parent();
    // Links the two in both directions: moving either one moves the other.
    view->set_horizontal_scrollbar(bar);
    item = &button(c, "Item", 250, 0, 100, 100);  // in the view at the start, centre (400, 150)
  }
  float content_left() const { return ui_placement(view->content->object()).screen().min.x; }

  ScrollView* view = nullptr;
  Scrollbar* bar = nullptr;
  Button* item = nullptr;
};

TEST_F(UiScroll, ScrollViewAndScrollbarMoveTogether) {
  std::vector<float> bar_values;
  std::vector<float> view_values;
  bar->on_value_changed.add([&](float v) { bar_values.push_back(v); });
  view->on_value_changed.add([&](Vec2 p) { view_values.push_back(p.x); });

  bar->set_value(0.25f);
  EXPECT_FLOAT_EQ(view->normalized_position().x, 0.25f);
  // A quarter of the 1200 px travel is 300, so the content's left edge goes from 100 to -200.
  EXPECT_FLOAT_EQ(content_left(), 100 - 0.25f * 1200);

  view->set_horizontal_normalized_position(0.5f);
  EXPECT_FLOAT_EQ(bar->value(), 0.5f);
  EXPECT_FLOAT_EQ(bar->size(), 0.25f) << "the viewport shows a quarter of the content";
  // The handle covers a quarter of the track and the remaining 0.75 is its travel: at 0.5 it
  // starts at 0.5 * 0.75 = 0.375 and ends 0.25 later.
  EXPECT_FLOAT_EQ(bar->handle->anchor_min.x, 0.375f);
  EXPECT_FLOAT_EQ(bar->handle->anchor_max.x, 0.625f);
  // The view answers the bar and the bar the view, so without a stop for unchanged values one
  // change would be reported again or go round in circles.
  EXPECT_EQ(bar_values, (std::vector<float>{0.25f, 0.5f})) << "each change reported once";
  EXPECT_EQ(view_values, (std::vector<float>{0.25f, 0.5f}));

  view->set_horizontal_normalized_position(3.0f);
  EXPECT_FLOAT_EQ(bar->value(), 1.0f) << "clamped";
  EXPECT_FLOAT_EQ(content_left(), 100 - 1200);
}

TEST_F(UiScroll, DraggingTheBarsHandleScrollsTheView) {
  // Track 400 px, handle 100 px: the handle's centre travels from 150 to 450.
  input.pointer_down(300, 220);
  // The handle starts at the left end, from 100 to 200, so this press lands beside it on the track
  // and brings its centre to 300: (300 - 150) / 300 = 0.5.
  engine.run_frames(1);
  EXPECT_FLOAT_EQ(bar->value(), 0.5f);
  input.pointer_move(450, 220);
  engine.run_frames(1);
  EXPECT_FLOAT_EQ(view->normalized_position().x, 1.0f);
  input.pointer_up(450, 220);
  engine.run_frames(1);
  EXPECT_FALSE(bar->pressed());
}

TEST_F(UiScroll, AFingerThatMovesScrollsInsteadOfClicking) {
  testing::ButtonLog log;
  log.watch(*item);
  const Vec2 start = centre(item->object());
  tap(start + Vec2(4, 0));
  EXPECT_EQ(log.events, (std::vector<std::string>{"press", "release", "click"}))
      << "a small wobble still clicks";

  log.events.clear();
  input.pointer_down(start.x, start.y);
  engine.run_frames(1);
  // Moving 60 px turns the press into a scroll: the button is let go and can no longer click.
  input.pointer_move(start.x - 60, start.y);
  engine.run_frames(1);
  // The finger lifts a further 60 px along with no move event in between; that last stretch counts
  // as well, so the content has followed all 120 px.
  input.pointer_up(start.x - 120, start.y);
  engine.run_frames(1);
  EXPECT_EQ(log.events, (std::vector<std::string>{"press", "release"})) << "a drag lets go without a click";
  EXPECT_NEAR(view->normalized_position().x, 120.0f / 1200.0f, 1e-5f) << "the content followed the finger";
}

// The view does not scroll vertically, so the ordinary wheel axis is used for its horizontal one.
// Each notch is worth 40 px: three give 120 of 1200, or 0.1.
TEST_F(UiScroll, AWheelOverASidewaysListTurnsIt) {
  input.pointer_move(300, 150);
  input.wheel(0, -3);  // three notches towards the player
  engine.run_frames(1);
  EXPECT_NEAR(view->normalized_position().x, 3 * 40.0f / 1200.0f, 1e-5f);
  input.pointer_move(300, 400);  // away from the view
  input.wheel(0, -3);
  engine.run_frames(1);
  // The pointer is over neither the view nor the bar, so the second turn changes nothing.
  EXPECT_NEAR(view->normalized_position().x, 0.1f, 1e-5f);
}

TEST_F(UiScroll, ContentOutsideTheViewportCannotBeHit) {
  testing::ButtonLog log;
  log.watch(*item);
  view->set_horizontal_normalized_position(0.5f);  // the item moves 600 px left, out of the view
  engine.run_frames(1);
  // The centre moves from 400 to -200, left of the view's edge at 100. The item is still active
  // and interactable; being clipped by the viewport is what keeps it from being hit.
  const Vec2 c = centre(item->object());
  ASSERT_LT(c.x, 100.0f);
  tap(c);
  EXPECT_TRUE(log.events.empty());
  EXPECT_FALSE(ui.reachable(*item));
}

}  // namespace
}  // namespace axle
