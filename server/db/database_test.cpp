#include "db/database.h"

#include <gtest/gtest.h>

#include "db/sqlite_error.h"
#include "db/test_support.h"

namespace ledgora::db {
namespace {

// Returns the first column of the first row as text, so numeric settings are compared as strings
// too.
std::string pragma_text(Database& db, const char* sql) {
  auto stmt = db.prepare(sql);
  EXPECT_TRUE(stmt.ok());
  auto row = stmt->step();
  EXPECT_TRUE(row.ok() && *row);
  return stmt->get_string(0);
}

TEST(Database, OpensWithWalForeignKeysAndFullSync) {
  testing::TempDir dir;
  auto db = Database::open(dir.file("a.db"));
  ASSERT_TRUE(db.ok()) << db.error().message;
  EXPECT_EQ(pragma_text(*db, "PRAGMA journal_mode"), "wal");
  EXPECT_EQ(pragma_text(*db, "PRAGMA foreign_keys"), "1");
  // SQLite reports FULL as 2.
  EXPECT_EQ(pragma_text(*db, "PRAGMA synchronous"), "2");
}

TEST(Database, ForeignKeysAreEnforced) {
  testing::TempDir dir;
  auto db = Database::open(dir.file("a.db"));
  ASSERT_TRUE(db.ok());
  ASSERT_TRUE(
      db->exec("CREATE TABLE p(id INTEGER PRIMARY KEY);"
               "CREATE TABLE c(id INTEGER PRIMARY KEY, p INTEGER NOT NULL REFERENCES p(id))")
          .ok());
  // No row 42 exists in p, so the insert breaks the reference while the new id 1 is unique.
  auto s = db->exec("INSERT INTO c(id, p) VALUES(1, 42)");
  ASSERT_FALSE(s.ok());
  EXPECT_TRUE(is_constraint_violation(s.error()));
  EXPECT_FALSE(is_unique_violation(s.error()));
  EXPECT_EQ(s.error().code, SQLITE_CONSTRAINT_FOREIGNKEY);
}

TEST(Database, OpenFailureIsAnErrorValue) {
  testing::TempDir dir;
  // SQLite creates a missing file but not missing directories, so this open fails.
  auto db = Database::open(dir.file("missing/dir/a.db"));
  ASSERT_FALSE(db.ok());
  EXPECT_EQ(db.error().code & 0xff, SQLITE_CANTOPEN);
  EXPECT_NE(db.error().message.find("missing/dir/a.db"), std::string::npos);
}

TEST(Database, ReadOnlyConnectionRefusesWrites) {
  testing::TempDir dir;
  {
    // A read-only open does not create the file, so a writable connection makes it first and
    // closes at the scope end.
    auto db = Database::open(dir.file("a.db"));
    ASSERT_TRUE(db.ok());
    ASSERT_TRUE(db->exec("CREATE TABLE t(x)").ok());
  }
  auto ro = Database::open(dir.file("a.db"), {.read_only = true});
  ASSERT_TRUE(ro.ok()) << ro.error().message;
  auto s = ro->exec("INSERT INTO t VALUES(1)");
  ASSERT_FALSE(s.ok());
  // The low byte holds the primary code; extended variants of SQLITE_READONLY match as well.
  EXPECT_EQ(s.error().code & 0xff, SQLITE_READONLY);
}

TEST(Database, PrepareReportsSyntaxErrorsWithSqliteMessage) {
  testing::TempDir dir;
  auto db = Database::open(dir.file("a.db"));
  ASSERT_TRUE(db.ok());
  auto stmt = db->prepare("SELEC 1");
  ASSERT_FALSE(stmt.ok());
  EXPECT_EQ(stmt.error().code, SQLITE_ERROR);
  EXPECT_NE(stmt.error().message.find("syntax error"), std::string::npos);
}

TEST(Database, MoveTransfersOwnership) {
  testing::TempDir dir;
  auto db = Database::open(dir.file("a.db"));
  ASSERT_TRUE(db.ok());
  Database moved = std::move(*db);
  // The Result still holds a Database, but its handle is null, so its destructor closes nothing.
  EXPECT_EQ(db->handle(), nullptr);
  ASSERT_NE(moved.handle(), nullptr);
  EXPECT_TRUE(moved.exec("CREATE TABLE t(x)").ok());
}

}  // namespace
}  // namespace ledgora::db
