/*
 * Checks the compiled-in icons through app_icons(), without a window. One test compares the sizes
 * and their order, the other samples pixels of the largest image.
 */
#include "platform/linux/app_icon.h"

#include <gtest/gtest.h>

namespace {

using ledgora::platform::gtk::app_icons;

TEST(AppIconTest, EverySizeIsCompiledInAsASquareIconOfThatSize) {
  auto icons = app_icons();
  ASSERT_TRUE(icons.ok()) << icons.error().message;
  std::vector<int> sizes;
  for (const auto& icon : *icons) {
    EXPECT_EQ(gdk_pixbuf_get_width(icon.get()), gdk_pixbuf_get_height(icon.get()));
    EXPECT_TRUE(gdk_pixbuf_get_has_alpha(icon.get()));
    sizes.push_back(gdk_pixbuf_get_width(icon.get()));
  }
  // The order matters as well: the next test takes the last icon as the largest.
  EXPECT_EQ(sizes, (std::vector<int>{16, 32, 48, 64, 128, 256}));
}

TEST(AppIconTest, TheLargestIconIsTheGreenNutOnATransparentGround) {
  auto icons = app_icons();
  ASSERT_TRUE(icons.ok()) << icons.error().message;
  GdkPixbuf* icon = icons->back().get();
  const int stride = gdk_pixbuf_get_rowstride(icon);
  const guchar* px = gdk_pixbuf_read_pixels(icon);
  // Four bytes a pixel, red, green, blue and alpha; rows are `stride` bytes apart, which may be
  // more than width * 4.
  const auto at = [&](int x, int y) { return px + y * stride + x * 4; };
  EXPECT_EQ(at(0, 0)[3], 0) << "corner is transparent";
  // The nut's body, below the centre: opaque and green above all.
  const guchar* body = at(128, 150);
  EXPECT_EQ(body[3], 255);
  EXPECT_GT(body[1], body[0]);
  EXPECT_GT(body[1], body[2]);
}

}  // namespace
