#include "db/migrations.h"

#include <gtest/gtest.h>

#include "db/test_support.h"

namespace ledgora::db {
namespace {

bool table_exists(Database& db, const char* name) {
  auto stmt = db.prepare("SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = ?1");
  stmt->bind(1, name);
  return stmt->step().value();
}

TEST(Migrations, AppliesEachModulesStepsOnceInOrder) {
  testing::TempDir dir;
  auto db = Database::open(dir.file("m.db"));
  ASSERT_TRUE(db.ok());
  Migrations m;
  m.add("auth", {"CREATE TABLE users(id INTEGER PRIMARY KEY)"});
  m.add("api", {"CREATE TABLE products(id INTEGER PRIMARY KEY)",
                "ALTER TABLE products ADD COLUMN name TEXT"});
  ASSERT_TRUE(m.apply(*db).ok());
  // A second run (e.g. the next start) must not re-run ALTER TABLE.
  ASSERT_TRUE(m.apply(*db).ok());
  EXPECT_EQ(Migrations::applied(*db, "api").value(), 2);
  EXPECT_EQ(Migrations::applied(*db, "auth").value(), 1);
  EXPECT_EQ(Migrations::applied(*db, "unknown").value(), 0);
  EXPECT_TRUE(db->exec("INSERT INTO products(name) VALUES('x')").ok());
}

TEST(Migrations, NewStepsOfALaterReleaseApplyOnTopOfOldOnes) {
  testing::TempDir dir;
  auto db = Database::open(dir.file("m.db"));
  Migrations v1;
  v1.add("api", {"CREATE TABLE a(x)"});
  ASSERT_TRUE(v1.apply(*db).ok());
  Migrations v2;
  v2.add("api", {"CREATE TABLE a(x)", "CREATE TABLE b(y)"});
  ASSERT_TRUE(v2.apply(*db).ok());
  EXPECT_TRUE(table_exists(*db, "b"));
  EXPECT_EQ(Migrations::applied(*db, "api").value(), 2);
}

TEST(Migrations, FailingStepIsRolledBackWholeAndEarlierStepsStay) {
  testing::TempDir dir;
  auto db = Database::open(dir.file("m.db"));
  Migrations m;
  m.add("api", {"CREATE TABLE a(x)",
                "CREATE TABLE half(y); CREATE TABLE a(x)"});  // second statement fails
  auto s = m.apply(*db);
  ASSERT_FALSE(s.ok());
  EXPECT_NE(s.error().message.find("api step 2"), std::string::npos);
  EXPECT_TRUE(table_exists(*db, "a"));
  EXPECT_FALSE(table_exists(*db, "half"));
  EXPECT_EQ(Migrations::applied(*db, "api").value(), 1);
}

TEST(Migrations, RefusesADatabaseWrittenByANewerProgram) {
  testing::TempDir dir;
  auto db = Database::open(dir.file("m.db"));
  Migrations newer;
  newer.add("api", {"CREATE TABLE a(x)", "CREATE TABLE b(x)"});
  ASSERT_TRUE(newer.apply(*db).ok());
  Migrations older;
  older.add("api", {"CREATE TABLE a(x)"});
  auto s = older.apply(*db);
  ASSERT_FALSE(s.ok());
  EXPECT_NE(s.error().message.find("step 2"), std::string::npos);
}

}  // namespace
}  // namespace ledgora::db
