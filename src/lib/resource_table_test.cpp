/*
 * Follows objects through add, typed lookup, close and clear, using a live count to see when they
 * are destroyed.
 */
#include "lib/resource_table.h"

#include <gtest/gtest.h>

namespace ledgora {
namespace {

// Counts its own instances in the caller's int, which must outlive them.
struct Counted : Resource {
  explicit Counted(int& live) : live(live) { ++live; }
  ~Counted() override { --live; }
  int& live;
};
struct Other : Resource {};

TEST(ResourceTableTest, CloseFreesTheObjectOnceAndRejectsUnknownIds) {
  ResourceTable table;
  int live = 0;
  const auto a = table.add(std::make_shared<Counted>(live));
  const auto b = table.add(std::make_shared<Counted>(live));
  EXPECT_NE(a, b);
  EXPECT_EQ(live, 2);
  // The pointer from get is dropped at the end of this statement, so the later close really frees
  // the object.
  EXPECT_NE(table.get<Counted>(a), nullptr);
  EXPECT_EQ(table.get<Other>(a), nullptr);  // wrong type is not handed out

  ASSERT_TRUE(table.close(a).ok());
  EXPECT_EQ(live, 1);
  auto again = table.close(a);
  ASSERT_FALSE(again.ok());
  EXPECT_EQ(again.error().message, "resource id " + std::to_string(a) + " is invalid");

  table.clear();
  EXPECT_EQ(live, 0);
  EXPECT_GT(table.add(std::make_shared<Other>()), b);  // ids are not reused
}

}  // namespace
}  // namespace ledgora
