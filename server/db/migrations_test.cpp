/*
 * Covers how schema steps are applied, counted, rolled back and refused. A later release is
 * simulated by a second Migrations object with a longer or shorter list, applied to the same
 * database. The recorded count decides where work resumes, so lists repeat the steps already
 * applied. Table rebuilds have their own fixture, which starts from a parent and a child table
 * with rows in both.
 */
#include "db/migrations.h"

#include <gtest/gtest.h>

#include <optional>

#include "db/test_support.h"

namespace ledgora::db {
namespace {

// sqlite_master lists the schema's tables, so this also shows whether a rolled-back CREATE TABLE
// left anything behind.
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
  // A module without a row in schema_versions counts as 0 applied steps.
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
  // The recorded count is 1, so work resumes at index 1. Running the first step again would fail,
  // because table a exists.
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
  // Step numbers in messages start at 1: with one step applied, the failing one is reported as
  // step 2.
  EXPECT_NE(s.error().message.find("api step 2"), std::string::npos);
  EXPECT_TRUE(table_exists(*db, "a"));
  // Table half was created before the failure, so its absence shows that the whole step was
  // undone.
  EXPECT_FALSE(table_exists(*db, "half"));
  EXPECT_EQ(Migrations::applied(*db, "api").value(), 1);
}

TEST(Migrations, CodeStepsRunInTheStepsTransaction) {
  testing::TempDir dir;
  auto db = Database::open(dir.file("m.db"));
  Migrations m;
  // The constructor taking code is explicit, so the lambda must be wrapped by name.
  m.add("api", {"CREATE TABLE a(x)", MigrationStep([](Database& d) -> Status {
                  if (auto s = d.exec("INSERT INTO a VALUES(1)"); !s) return s;
                  // An ASSERT macro returns void and would not compile in a lambda returning
                  // Status, so EXPECT is used.
                  EXPECT_TRUE(d.in_transaction());
                  return make_error("no");
                })});
  auto s = m.apply(*db);
  ASSERT_FALSE(s.ok());
  EXPECT_NE(s.error().message.find("api step 2: no"), std::string::npos);
  auto count = db->prepare("SELECT count(*) FROM a");
  ASSERT_TRUE(count->step().value());
  // The insert succeeded before the step returned its error; 0 rows shows that it shared the
  // step's transaction.
  EXPECT_EQ(count->get_int64(0), 0);
  EXPECT_EQ(Migrations::applied(*db, "api").value(), 1);
}

// Rebuilds the parent table `p` that `c` refers to, as SQLite's ALTER TABLE
// procedure does; `copy` selects the rows that survive.
std::string rebuild_parent(const std::string& copy) {
  // The copy runs before the drop, and the rename comes last, once the name p is free.
  return "CREATE TABLE p_new(id INTEGER PRIMARY KEY AUTOINCREMENT, name TEXT);"
         "INSERT INTO p_new(id, name) " +
         copy +
         ";"
         "DROP TABLE p; ALTER TABLE p_new RENAME TO p;";
}

// Starts with step 1 applied: parents 3 and 7, with one child row for each. A test then supplies
// step 2 and checks the rows, the references and the recorded count.
class RebuildTest : public ::testing::Test {
 protected:
  void SetUp() override {
    auto opened = Database::open(dir_.file("m.db"));
    ASSERT_TRUE(opened.ok());
    // Database has no default constructor, so the optional stays empty until the open succeeds.
    db_.emplace(std::move(*opened));
    Migrations v1;
    v1.add("api", {"CREATE TABLE p(id INTEGER PRIMARY KEY, name TEXT);"
                   "CREATE TABLE c(id INTEGER PRIMARY KEY, p_id INTEGER NOT NULL REFERENCES p(id));"
                   "INSERT INTO p VALUES(3, 'three'), (7, 'seven');"
                   "INSERT INTO c(p_id) VALUES(3), (7);"});
    ASSERT_TRUE(v1.apply(*db_).ok());
  }
  Status apply_second(MigrationStep step) {
    Migrations v2;
    // Repeats the first step so that the new one sits at index 1. With a count of 1 this text is
    // not run again.
    v2.add("api", {"CREATE TABLE p(id INTEGER PRIMARY KEY, name TEXT);"
                   "CREATE TABLE c(id INTEGER PRIMARY KEY, p_id INTEGER NOT NULL REFERENCES p(id));"
                   "INSERT INTO p VALUES(3, 'three'), (7, 'seven');"
                   "INSERT INTO c(p_id) VALUES(3), (7);",
                   std::move(step)});
    return v2.apply(*db_);
  }
  int64_t count(const char* sql) {
    auto stmt = db_->prepare(sql);
    EXPECT_TRUE(stmt->step().value());
    return stmt->get_int64(0);
  }
  // Declared before db_, so it is destroyed after the connection has closed.
  testing::TempDir dir_;
  std::optional<Database> db_;
};

// The first attempt is rolled back with the count still at 1, so the second can run as step 2 on
// the same data.
TEST_F(RebuildTest, RebuildingAReferencedTableKeepsRowsIdsAndReferences) {
  // With enforcement on, dropping the referenced table fails.
  ASSERT_FALSE(apply_second(MigrationStep(rebuild_parent("SELECT id, name FROM p"))).ok());

  ASSERT_TRUE(
      apply_second(MigrationStep::rebuilding_tables(rebuild_parent("SELECT id, name FROM p")))
          .ok());
  EXPECT_EQ(count("SELECT count(*) FROM c JOIN p ON p.id = c.p_id"), 2);
  // The original p had no AUTOINCREMENT, so a match proves that the rebuilt table took over the
  // name.
  EXPECT_EQ(
      count("SELECT count(*) FROM sqlite_master WHERE name = 'p' AND sql LIKE '%AUTOINCREMENT%'"),
      1);
  // The next id follows the highest one kept, and enforcement is back on.
  ASSERT_TRUE(db_->exec("INSERT INTO p(name) VALUES('next')").ok());
  // The highest id kept is 7, so the next one is 8.
  EXPECT_EQ(db_->last_insert_rowid(), 8);
  // Parent 99 does not exist; the insert is refused only if enforcement was switched on again
  // after the step.
  EXPECT_FALSE(db_->exec("INSERT INTO c(p_id) VALUES(99)").ok());
}

TEST_F(RebuildTest, ARebuildThatLeavesADanglingReferenceIsRolledBack) {
  // Only parent 3 is copied, which leaves the child of parent 7 dangling. The check before commit
  // finds it in table c.
  auto s = apply_second(
      MigrationStep::rebuilding_tables(rebuild_parent("SELECT id, name FROM p WHERE id = 3")));
  ASSERT_FALSE(s.ok());
  EXPECT_NE(s.error().message.find("foreign key violation in table c"), std::string::npos);
  EXPECT_EQ(Migrations::applied(*db_, "api").value(), 1);
  // Both parents are back, so the drop and rename were undone too.
  EXPECT_EQ(count("SELECT count(*) FROM p"), 2);
  EXPECT_FALSE(db_->exec("INSERT INTO c(p_id) VALUES(99)").ok());
}

TEST(Migrations, RefusesADatabaseWrittenByANewerProgram) {
  testing::TempDir dir;
  auto db = Database::open(dir.file("m.db"));
  Migrations newer;
  newer.add("api", {"CREATE TABLE a(x)", "CREATE TABLE b(x)"});
  ASSERT_TRUE(newer.apply(*db).ok());
  Migrations older;
  older.add("api", {"CREATE TABLE a(x)"});
  // The database records 2 steps but this list knows 1, so apply() fails before running anything
  // for the module.
  auto s = older.apply(*db);
  ASSERT_FALSE(s.ok());
  EXPECT_NE(s.error().message.find("step 2"), std::string::npos);
}

}  // namespace
}  // namespace ledgora::db
