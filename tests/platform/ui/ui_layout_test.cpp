// Rect layout, canvas scaling, grid placement and scroll views with their scrollbars.
#include "platform/ui/graphics.h"
#include "platform/ui/grid_layout.h"
#include "platform/ui/scroll.h"
#include "ui_test_util.h"

#include <cmath>

namespace axle {
namespace {

using testing::near_rect;

// Checks where rects end up on the screen: anchors and scale, the canvas fitted to screens and
// safe areas, grid cells, and scroll views tied to a scrollbar. Expected numbers are worked out by
// hand for a 1280 x 720 design, at which one canvas unit is one pixel. Rect tests read placements
// straight after changing the screen or a rect, without running a frame. Grids need a rebuild or a
// frame before their children move, and pointer input needs a frame to be handled.
class UiLayout : public testing::UiFixture {};

struct RectCase {
  const char* what;
  Vec2 anchor_min, anchor_max, pivot, position, size_delta;
  ScreenRect expected;
};

TEST_F(UiLayout, AnchorsPivotOffsetAndSizePlaceTheRect) {
  // A rect's size is the anchor span times the parent plus size_delta, and its pivot sits at the
  // anchor plus the position, with y growing downwards. The bottom-right case gives 1280 - 20 -
  // 200 = 1060 and 720 - 10 - 80 = 630. In the inset case the width is 1280 - 20 = 1260, centred
  // on 640, so it runs from 10 to 1270.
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
  // Anchored top left with its pivot in the middle, so the 200 x 100 rect is centred on (200, 150)
  // and covers 100 to 300 by 100 to 200.
  b.add<UiRect>().place(Vec2(0.0f), Vec2(0.5f), Vec2(200, 150), Vec2(200, 100));
  SceneObject& label = engine.create_object("Label", &b);
  label.add<UiRect>().fill_parent(10);
  EXPECT_TRUE(near_rect(ui_placement(label).screen(), {{110, 110}, {290, 190}}));

  b.transform().set_local_scale(Vec3(1.5f));
  EXPECT_TRUE(near_rect(ui_placement(b).screen(), {{50, 75}, {350, 225}}));
  // The label's 10 unit inset grows with its parent: 50 + 10 * 1.5 = 65 on the left and 75 + 15 =
  // 90 at the top.
  EXPECT_TRUE(near_rect(ui_placement(label).screen(), {{65, 90}, {335, 210}}));
  EXPECT_FLOAT_EQ(label.get<UiRect>()->screen_scale().x, 1.5f) << "text on it is drawn larger too";
}

struct ScreenCase {
  const char* what;
  Vec2 screen;
  Insets safe;
  float scale;
  ScreenRect canvas;  // the canvas's rect, in canvas units
};

TEST_F(UiLayout, TheReferenceFitsTheSafeAreaAndTheLongerSideGrows) {
  // The scale is the smaller of the safe width over 1280 and the safe height over 720. With 96
  // pixels off both sides, 1728 / 1280 = 1.35 is less than 1080 / 720 = 1.5. The canvas then
  // starts at 96 / 1.35 = 71.11 and is 1080 / 1.35 = 800 units high.
  const ScreenCase cases[] = {
      {"reference", {1280, 720}, {}, 1.0f, {{0, 0}, {1280, 720}}},
      {"full HD", {1920, 1080}, {}, 1.5f, {{0, 0}, {1280, 720}}},
      {"20:9 phone: as high as the design, wider", {2400, 1080}, {}, 1.5f, {{0, 0}, {1600, 720}}},
      {"4:3 tablet: as wide as the design, higher", {1024, 768}, {}, 0.8f, {{0, 0}, {1280, 960}}},
      {"portrait", {720, 1280}, {}, 0.5625f, {{0, 0}, {1280, 2275.56f}}},
      {"a notch on the left", {2400, 1080}, {.left = 120}, 1.5f, {{80, 0}, {1600, 720}}},
      {"a 16:9 screen with insets fits inside them", {1920, 1080}, {.left = 96, .right = 96}, 1.35f,
       {{71.11f, 0}, {1351.11f, 800}}},
  };
  SceneObject& root = canvas("Canvas");
  Canvas& c = *root.get<Canvas>();
  SceneObject& corner = engine.create_object("Corner", &root);
  // Anchor and pivot both sit at the bottom-right corner, so the negative offset is the margin to
  // that corner.
  corner.add<UiRect>().place(Vec2(1.0f), Vec2(1.0f), Vec2(-20, -20), Vec2(200, 100));
  for (const ScreenCase& sc : cases) {
    input.set_screen_size(sc.screen);
    input.set_safe_insets(sc.safe);
    EXPECT_NEAR(c.scale(), sc.scale, 1e-4f) << sc.what;
    EXPECT_TRUE(near_rect(c.rect(), sc.canvas, 0.05f)) << sc.what;
    // The corner button keeps its margin and size in canvas units from the safe area's corner.
    const float s = sc.scale;
    const Vec2 safe_corner = sc.screen - Vec2(sc.safe.right, sc.safe.bottom);
    // For the left notch at scale 1.5 the safe corner is (2400, 1080), so the button ends at
    // (2370, 1050) and starts at (2070, 900).
    const ScreenRect want{safe_corner - Vec2(20 * s) - Vec2(200, 100) * s, safe_corner - Vec2(20 * s)};
    EXPECT_TRUE(near_rect(ui_placement(corner).screen(), want, 0.05f)) << sc.what;
  }
}

TEST_F(UiLayout, InsetsNeverLeaveTheScreenWithoutASafeArea) {
  input.set_screen_size({800, 600});
  // The side insets add up to 1400 on a screen 800 wide, so taken as they are they would give a
  // negative width and a negative scale. The negative top and the NaN bottom both have to become
  // 0.
  input.set_safe_insets({.left = 700, .top = -5, .right = 700, .bottom = std::nanf("")});
  const Insets& in = input.safe_insets();
  EXPECT_LT(in.left + in.right, 800.0f);
  EXPECT_EQ(in.top, 0.0f);
  EXPECT_EQ(in.bottom, 0.0f);
  EXPECT_GT(canvas("Canvas").get<Canvas>()->scale(), 0.0f);
}

struct SpreadCase {
  const char* what;
  Vec2 position, size;
  ScreenRect wide, tall;  // on a 2400 x 1080 screen (canvas 1600 x 720) and a 1024 x 768 one (1280 x 960)
};

TEST_F(UiLayout, SpreadBoxesKeepTheirSizeAndShareOfTheRoom) {
  // The position is scaled by the new free room over the free room at design size, where free room
  // is the parent's length minus the box's. Vertically on the tall canvas, 16 * (960 - 96) / (720
  // - 96) = 22.15. A box as wide as the design leaves no free room to share, so it stretches
  // instead, and an offset of -20 beyond an edge is kept unscaled.
  const SpreadCase cases[] = {
      // A margin grows with the room it is a share of: 24 of 1080 free units is 31 of 1400.
      {"at the top-left edges", {24, 16}, {200, 96}, {{31.11f, 16}, {231.11f, 112}}, {{24, 22.15f}, {224, 118.15f}}},
      {"in the bottom-right corner", {1056, 608}, {200, 96}, {{1368.89f, 608}, {1568.89f, 704}},
       {{1056, 841.85f}, {1256, 937.85f}}},
      {"centred", {540, 310}, {200, 100}, {{700, 310}, {900, 410}}, {{540, 430}, {740, 530}}},
      {"as wide as the design: stretches", {0, 0}, {1280, 88}, {{0, 0}, {1600, 88}}, {{0, 0}, {1280, 88}}},
      {"hanging over the top edge: keeps to it", {100, -20}, {100, 60}, {{127.12f, -20}, {227.12f, 40}},
       {{100, -20}, {200, 40}}},
  };
  SceneObject& root = canvas("Canvas");
  for (const SpreadCase& c : cases) {
    SceneObject& o = engine.create_object(c.what, &root);
    // The design size is passed in because the screen is still at the last size of the previous
    // case, 1024 x 768, when the next box is placed.
    o.add<UiRect>().spread(c.position, c.size, ui_reference_size(root));
    input.set_screen_size({1280, 720});
    EXPECT_TRUE(near_rect(ui_placement(o).rect, {c.position, c.position + c.size})) << c.what << ", as designed";
    input.set_screen_size({2400, 1080});
    EXPECT_TRUE(near_rect(ui_placement(o).rect, c.wide, 0.05f)) << c.what << ", wide";
    input.set_screen_size({1024, 768});
    EXPECT_TRUE(near_rect(ui_placement(o).rect, c.tall, 0.05f)) << c.what << ", tall";
  }
}

TEST_F(UiLayout, BoxesSideBySideNeverCloseUpAsTheParentGrows) {
  // Any two boxes of a row that do not overlap at the design size never do in a larger parent.
  SceneObject& root = canvas("Canvas");
  const Vec2 design = ui_reference_size(root);
  // Each entry is a left edge and a width. Some boxes overlap others on purpose, so that wide and
  // narrow ones with very different free room are compared.
  const float xs[][2] = {{0, 1000}, {100, 100}, {300, 900}, {1100, 100}, {40, 400}, {460, 240}};
  std::vector<SceneObject*> boxes;
  for (const auto& x : xs) {
    SceneObject& o = engine.create_object("Box", &root);
    o.add<UiRect>().spread({x[0], 0}, {x[1], 50}, design);
    boxes.push_back(&o);
  }
  for (const float width : {1280.0f, 1500.0f, 2400.0f, 4000.0f}) {
    input.set_screen_size({width, 720});
    for (std::size_t i = 0; i < boxes.size(); ++i) {
      for (std::size_t j = 0; j < boxes.size(); ++j) {
        // True when box i ends at or before the start of box j at design size. Overlapping pairs
        // and a box paired with itself fail this and are skipped.
        const bool apart = xs[i][0] + xs[i][1] <= xs[j][0];
        if (apart) {
          // At width 2400, for example, the box at 40 ends at 40 * 2000 / 880 + 400 = 490.9, and
          // the one at 460 starts at 460 * 2160 / 1040 = 955.4. The small tolerance absorbs float
          // rounding.
          EXPECT_LE(ui_placement(*boxes[i]).rect.max.x, ui_placement(*boxes[j]).rect.min.x + 1e-3f) << width;
        }
      }
    }
  }
}

TEST_F(UiLayout, ABleedingBackdropCoversTheNotchItsControlsKeepClearOf) {
  SceneObject& root = canvas("Canvas");
  SceneObject& backdrop = box(root, "Backdrop", 0, 0, 0, 0);
  // The zero-sized box is replaced by one that fills its parent; bleed then carries it past the
  // safe area to the screen's edges.
  backdrop.get<UiRect>()->fill_parent().bleed = true;
  backdrop.add<Image>(Color(0, 0, 0, 1));
  SceneObject& card = box(root, "Card", 400, 200, 200, 100);
  card.add<Image>(Color(1, 1, 1, 1));
  input.set_screen_size({2400, 1080});
  input.set_safe_insets({.left = 120, .bottom = 60});
  auto& ui = *engine.get<UiSystem>();
  ScreenRect back_rect, card_rect;
  for (const UiDrawItem& item : ui.draw_list()) {
    if (item.object == &backdrop) back_rect = item.rect;
    if (item.object == &card) card_rect = item.rect;
  }
  EXPECT_TRUE(near_rect(back_rect, {{0, 0}, {2400, 1080}}));
  // The card has no bleed, so it stays right of the 120 pixel inset.
  EXPECT_GE(card_rect.min.x, 120.0f);
  // The point lies in both insets: 30 is left of 120, and 1060 is below 1080 - 60 = 1020.
  EXPECT_EQ(ui.hit_test({30, 1060}).object, &backdrop) << "it blocks the pointer behind the notch too";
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
    // The children start far away and at the wrong size, so the checks can pass only if the grid
    // has moved and resized them.
    for (int i = 0; i < 5; ++i) cells.push_back(&box(g, "Cell" + std::to_string(i), 500, 500, 10, 10));
  }
  Vec2 cell_min(int i) const { return ui_placement(*cells[static_cast<std::size_t>(i)]).screen().min; }
  // A column step is the cell width plus spacing, 100 + 10, and a row step is 50 + 5, both counted
  // from the padding. Cell (2, 1) is at (227, 58).
  Vec2 at(int col, int row) const { return Vec2(7 + col * 110, 3 + row * 55); }

  GridLayout* grid = nullptr;
  std::vector<SceneObject*> cells;
};

struct GridCase {
  GridCorner corner;
  GridAxis axis;
  glm::ivec2 cell[5];  // column and row of each child
};

TEST_F(UiGrid, PlacesChildrenFromTheStartCorner) {
  // The start corner decides which end is filled first and where the gap is left: from the bottom,
  // the full row is the lower one and the row of two lies above it. Going vertically, five
  // children in three columns need two rows, so the columns take two, two and one.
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
    // Changed settings reach the children when the grid is laid out, so it is forced here instead
    // of running a frame.
    grid->rebuild();
    EXPECT_EQ(grid->grid_size(), glm::ivec2(3, 2));
    for (int i = 0; i < 5; ++i) {
      EXPECT_EQ(cell_min(i), at(c.cell[i].x, c.cell[i].y))
          << "corner " << static_cast<int>(c.corner) << " axis " << static_cast<int>(c.axis) << " child "
          << i;
    }
    EXPECT_EQ(ui_placement(*cells[0]).screen().size(), Vec2(100, 50));
  }
}

TEST_F(UiGrid, InactiveChildrenGiveUpTheirCellAtTheNextFrame) {
  // Lays the grid out once, so that the next check sees a real old position and not the place
  // where the cell was created.
  engine.run_frames(1);
  cells[1]->set_active(false);
  EXPECT_EQ(cell_min(2), at(2, 0)) << "not yet laid out again";
  engine.run_frames(1);
  EXPECT_EQ(cell_min(2), at(1, 0));
  // The children behind the gap all move up one place, so the last goes from (1, 1) to (0, 1).
  EXPECT_EQ(cell_min(4), at(0, 1));
}

TEST_F(UiGrid, ForcedRebuildPlacesNewChildrenAtOnce) {
  grid->rebuild();
  SceneObject& extra = box(grid->object(), "Extra", 900, 900, 1, 1);
  rebuild_layout(grid->object());
  // The new child is the sixth and takes the last cell of the 3 x 2 grid without a frame being
  // run.
  EXPECT_EQ(ui_placement(extra).screen().min, at(2, 1));
}

TEST_F(UiGrid, FitsItsRectToTheCellsAndFlexibleCountsColumnsByWidth) {
  grid->fit_content = true;
  grid->constraint_count = 2;
  grid->rebuild();
  // Five cells in two columns need three rows, so the rect becomes 217 x 163. Padding is added at
  // the left and top, and spacing only between cells.
  EXPECT_EQ(ui_placement(grid->object()).rect.size(), Vec2(7 + 2 * 100 + 10, 3 + 3 * 50 + 2 * 5));

  // Fitting is turned off first so that the width set by hand is the one the column count is taken
  // from.
  grid->fit_content = false;
  grid->object().get<UiRect>()->size_delta = Vec2(340, 200);
  grid->constraint = GridConstraint::Flexible;
  // Three cells with their two gaps and the padding take 7 + 300 + 20 = 327 units; a fourth would
  // need 437.
  EXPECT_EQ(grid->grid_size(), glm::ivec2(3, 2)) << "7 + 3 cells of 110 fit in 340, a fourth does not";
}

// --- Scroll views ----------------------------------------------------------------------------

class UiScroll : public testing::UiFixture {
 protected:
  // A 400 x 100 view at (100, 100) over a 1600 x 100 row of content, with a scrollbar under it.
  UiScroll() {
    SceneObject& root = canvas("Canvas");
    SceneObject& v = box(root, "View", 100, 100, 400, 100);
    v.add<Image>();
    view = &v.add<ScrollView>();
    // Leaves sideways scrolling alone; the wheel test relies on this to turn a vertical wheel into
    // horizontal movement.
    view->vertical = false;
    SceneObject& c = box(v, "Content", 0, 0, 1600, 100);
    view->content = c.get<UiRect>();
    SceneObject& b = box(root, "Bar", 100, 210, 400, 20);
    b.add<Image>();
    bar = &b.add<Scrollbar>();
    SceneObject& h = engine.create_object("Handle", &b);
    // The scrollbar moves the handle by setting its anchors within the bar, so the rect itself
    // needs no size of its own.
    bar->handle = &h.add<UiRect>().fill_parent();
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
  // The content can travel 1600 - 400 = 1200 pixels, so a quarter of the way puts its left edge at
  // 100 - 300 = -200.
  EXPECT_FLOAT_EQ(content_left(), 100 - 0.25f * 1200);

  view->set_horizontal_normalized_position(0.5f);
  EXPECT_FLOAT_EQ(bar->value(), 0.5f);
  EXPECT_FLOAT_EQ(bar->size(), 0.25f) << "the viewport shows a quarter of the content";
  // The handle takes a quarter of the track and moves over the other three quarters: 0.5 * (1 -
  // 0.25) = 0.375, and it ends 0.25 further on.
  EXPECT_FLOAT_EQ(bar->handle->anchor_min.x, 0.375f);
  EXPECT_FLOAT_EQ(bar->handle->anchor_max.x, 0.625f);
  // Bar and view set each other. A change that comes back with the same value must not be reported
  // again, or listeners would hear it twice and the two could keep calling each other.
  EXPECT_EQ(bar_values, (std::vector<float>{0.25f, 0.5f})) << "each change reported once";
  EXPECT_EQ(view_values, (std::vector<float>{0.25f, 0.5f}));

  view->set_horizontal_normalized_position(3.0f);
  EXPECT_FLOAT_EQ(bar->value(), 1.0f) << "clamped";
  EXPECT_FLOAT_EQ(content_left(), 100 - 1200);
}

TEST_F(UiScroll, DraggingTheBarsHandleScrollsTheView) {
  // Track 400 px, handle 100 px: the handle's centre travels from 150 to 450.
  input.pointer_down(300, 220);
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
  // Moving 60 pixels turns the press into a scroll, which is where the button loses its click.
  input.pointer_move(start.x - 60, start.y);
  engine.run_frames(1);
  input.pointer_up(start.x - 120, start.y);
  engine.run_frames(1);
  EXPECT_EQ(log.events, (std::vector<std::string>{"press", "release"})) << "a drag lets go without a click";
  // The pointer comes up another 60 pixels on, and that last stretch counts too. The whole 120
  // pixels are scrolled, with nothing taken off for the distance it took to recognise the drag.
  EXPECT_NEAR(view->normalized_position().x, 120.0f / 1200.0f, 1e-5f) << "the content followed the finger";
}

TEST_F(UiScroll, AWheelOverASidewaysListTurnsIt) {
  input.pointer_move(300, 150);
  input.wheel(0, -3);  // three notches towards the player
  engine.run_frames(1);
  // One notch is 40 pixels, so three give 120 of the 1200 pixels of travel, or 0.1.
  EXPECT_NEAR(view->normalized_position().x, 3 * 40.0f / 1200.0f, 1e-5f);
  // The view ends at y 200, so a wheel turned here must leave the position at 0.1.
  input.pointer_move(300, 400);  // away from the view
  input.wheel(0, -3);
  engine.run_frames(1);
  EXPECT_NEAR(view->normalized_position().x, 0.1f, 1e-5f);
}

TEST_F(UiScroll, ContentOutsideTheViewportCannotBeHit) {
  testing::ButtonLog log;
  log.watch(*item);
  view->set_horizontal_normalized_position(0.5f);  // the item moves 600 px left, out of the view
  engine.run_frames(1);
  const Vec2 c = centre(item->object());
  // The item starts with its centre at x 400 and ends at -200. This makes sure it really is left
  // of the view's edge at 100 before the tap is judged.
  ASSERT_LT(c.x, 100.0f);
  tap(c);
  EXPECT_TRUE(log.events.empty());
  EXPECT_FALSE(ui.reachable(*item));
}

}  // namespace
}  // namespace axle
