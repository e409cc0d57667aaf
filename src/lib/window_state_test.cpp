/*
 * Tests the placement's round trip through JSON, the message for each kind of bad input, and the
 * fitting to screens. The fitting tests share one minimum size and, where screens matter, mostly
 * the same pair of them. Placements are compared whole, so a field changed by mistake fails a test
 * even when the case is about another one.
 */
#include "lib/window_state.h"

#include <gtest/gtest.h>

namespace ledgora::window_state {
namespace {

TEST(WindowStateTest, ReadsBackWhatItWrites) {
  // The last case has a position with x and y left at 0, which must come back as a known position
  // and not as none.
  for (const Placement& p : {
           Placement{.width = 1280, .height = 826},
           Placement{.width = 1100, .height = 700, .has_position = true, .x = -40, .y = 25},
           Placement{.width = 990, .height = 700, .has_position = true, .maximized = true},
       }) {
    auto back = parse(serialize(p));
    ASSERT_TRUE(back.ok()) << back.error().message;
    EXPECT_EQ(*back, p);
  }
}

TEST(WindowStateTest, ReadsAFileWithoutPositionOrMaximized) {
  auto p = parse(R"({"width": 1000, "height": 700})");
  ASSERT_TRUE(p.ok());
  EXPECT_EQ(*p, (Placement{.width = 1000, .height = 700}));
}

TEST(WindowStateTest, RefusesWhatIsNotAPlacement) {
  // Messages are compared word for word, so rewording one in parse() means changing it here too.
  // The height 99999999999 does not fit a 32-bit int; it must be refused by the range check, not
  // cut down to a number that passes.
  const struct {
    const char* json;
    const char* message;
  } cases[] = {
      {"", "window state: not a JSON object"},
      {"{\"width\": 1000, \"height\": 7", "window state: not a JSON object"},
      {"[1000, 700]", "window state: not a JSON object"},
      {R"({"height": 700})", "window state: no \"width\""},
      {R"({"width": 1000})", "window state: no \"height\""},
      {R"({"width": "1000", "height": 700})", "window state: \"width\" is not a whole number"},
      {R"({"width": 1000.5, "height": 700})", "window state: \"width\" is not a whole number"},
      {R"({"width": 0, "height": 700})", "window state: \"width\" is out of range"},
      {R"({"width": 1000, "height": -700})", "window state: \"height\" is out of range"},
      {R"({"width": 1000, "height": 99999999999})", "window state: \"height\" is out of range"},
      {R"({"width": 1000, "height": 700, "x": 10})",
       "window state: a position needs both \"x\" and \"y\""},
      {R"({"width": 1000, "height": 700, "x": 10, "y": -5000000})",
       "window state: \"y\" is out of range"},
      {R"({"width": 1000, "height": 700, "maximized": 1})",
       "window state: \"maximized\" is not true or false"},
  };
  for (const auto& c : cases) {
    auto p = parse(c.json);
    ASSERT_FALSE(p.ok()) << c.json;
    EXPECT_EQ(p.error().message, c.message) << c.json;
  }
}

constexpr int kMinW = 940, kMinH = 670;
// Side by side, the second starting at x = 1920 and 26 pixels less high. The different sizes show
// which screen fit() chose.
const std::vector<Rect> kTwoScreens = {{0, 0, 1920, 1050}, {1920, 0, 1280, 1024}};

TEST(WindowStateTest, FitsThePlacementToTheScreens) {
  // In the case off the right edge, the window at 3000, 500 touches only the second screen: x
  // becomes 1920 + 1280 - 1100 = 2100 and y becomes 1024 - 760 = 264. Without a position the first
  // screen sets the limit, so a width of 4000 becomes 1920.
  const struct {
    const char* what;
    Placement saved;
    Placement fitted;
  } cases[] = {
      {"a placement that fits stays", {1100, 760, true, 100, 80}, {1100, 760, true, 100, 80}},
      {"smaller than the minimum grows to it",
       {600, 400, true, 100, 80},
       {kMinW, kMinH, true, 100, 80}},
      {"larger than its screen shrinks to the screen",
       {4000, 3000, true, 0, 0},
       {1920, 1050, true, 0, 0}},
      {"the second screen's size limits a window on it",
       {1800, 1040, true, 2000, 0},
       {1280, 1024, true, 1920, 0}},
      {"partly off the right edge moves back on",
       {1100, 760, true, 3000, 500},
       {1100, 760, true, 2100, 264}},
      {"partly above the top moves down", {1100, 760, true, 100, -300}, {1100, 760, true, 100, 0}},
      {"on no screen loses its position",
       {1100, 760, true, 5000, 5000},
       {1100, 760, false, 5000, 5000}},
      {"without a position only the size is fitted",
       {4000, 500, false, 0, 0},
       {1920, kMinH, false, 0, 0}},
      {"maximized is kept", {1100, 760, true, 100, 80, true}, {1100, 760, true, 100, 80, true}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(fit(c.saved, kMinW, kMinH, kTwoScreens), c.fitted) << c.what;
  }
}

TEST(WindowStateTest, TheMinimumWinsOverAScreenTooSmall) {
  // The screen cuts 1200 × 800 to 800 × 600, then the minimum raises it again. The window is now
  // wider than the screen, so keep_inside() holds its start at 0 instead of moving it to -140.
  const Placement p = fit({1200, 800, true, 0, 0}, kMinW, kMinH, {{0, 0, 800, 600}});
  EXPECT_EQ(p, (Placement{kMinW, kMinH, true, 0, 0}));
}

TEST(WindowStateTest, WithoutScreensOnlyTheMinimumApplies) {
  // An empty list returns before any position check, so -9000 and the height of 5000 stay.
  EXPECT_EQ(fit({300, 5000, true, -9000, 7}, kMinW, kMinH, {}),
            (Placement{kMinW, 5000, true, -9000, 7}));
}

}  // namespace
}  // namespace ledgora::window_state
