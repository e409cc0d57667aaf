#include "lib/zoom_levels.h"

#include <gtest/gtest.h>

namespace ledgora::zoom {
namespace {

TEST(ZoomLevelsTest, StepsUpAndDown) {
  const struct {
    double from, up, down;
  } cases[] = {
      {1.0, 1.1, 0.9},  {1.1, 1.25, 1.0}, {1.0000001, 1.1, 0.9},  // as the web view reports it back
      {1.05, 1.1, 1.0},  // between steps: to the neighbours
      {0.5, 0.67, 0.5},  // the smallest step stays
      {3.0, 3.0, 2.5},   // the largest step stays
      {0.2, 0.5, 0.5},   // outside the steps: back into them
      {7.0, 3.0, 3.0},
  };
  for (const auto& c : cases) {
    EXPECT_DOUBLE_EQ(larger(c.from), c.up) << c.from;
    EXPECT_DOUBLE_EQ(smaller(c.from), c.down) << c.from;
  }
}

TEST(ZoomLevelsTest, TheDefaultIsAStep) { EXPECT_DOUBLE_EQ(smaller(larger(kDefault)), kDefault); }

}  // namespace
}  // namespace ledgora::zoom
