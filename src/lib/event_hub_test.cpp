/*
 * Exercises the hub directly, with no bridge or page: ids stay tied to their event, clear()
 * empties the lists, and check_name accepts and refuses sample names.
 */
#include "lib/event_hub.h"

#include <gtest/gtest.h>

namespace ledgora {
namespace {

TEST(EventHubTest, ListenersComeAndGoPerEvent) {
  EventHub hub;
  const auto a = hub.listen("auth-callback", 1);
  const auto b = hub.listen("auth-callback", 2);
  hub.listen("app:ledger", 3);
  ASSERT_EQ(hub.listeners("auth-callback").size(), 2u);

  EXPECT_TRUE(hub.unlisten("auth-callback", a));
  EXPECT_FALSE(hub.unlisten("auth-callback", a));  // already gone
  // b is 2 while app:ledger holds only id 3, so nothing matches and its list stays.
  EXPECT_FALSE(hub.unlisten("app:ledger", b));     // id of another event
  ASSERT_EQ(hub.listeners("auth-callback").size(), 1u);
  EXPECT_EQ(hub.listeners("auth-callback")[0].callback, 2u);

  hub.clear();
  EXPECT_TRUE(hub.listeners("app:ledger").empty());
}

TEST(EventHubTest, NamesAreRestrictedToASafeAlphabet) {
  for (const char* ok : {"auth-callback", "app:ledger", "a/b_c", "X1"}) {
    EXPECT_TRUE(EventHub::check_name(ok).ok()) << ok;
  }
  // The empty string needs its own test in check_name, because all_of is true for an empty range.
  for (const char* bad : {"", "a b", "a.b", "ç", "a\"b", "a\nb"}) {
    EXPECT_FALSE(EventHub::check_name(bad).ok()) << bad;
  }
}

}  // namespace
}  // namespace ledgora
