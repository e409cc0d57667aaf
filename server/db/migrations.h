// Migrations: each module registers its ordered schema steps under its own
// name; apply() brings a database up to date.
//
// The applied count per module is kept in the table `schema_versions`. Each
// step runs in its own IMMEDIATE transaction together with its count bump, so
// a crash mid-way leaves the database at a whole step, and two processes
// migrating the same file at once apply each step exactly once.
//
// Steps are append-only: never edit or reorder a step that has shipped.
// Thread-safety: register everything before apply(); apply() itself uses only
// the Database it is given.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "db/database.h"
#include "ledgora/result.h"

namespace ledgora::db {

// One schema step: SQL text (several statements allowed), code for what SQL
// cannot express, or both (the SQL first). Everything runs inside the step's
// transaction.
struct MigrationStep {
  MigrationStep(const char* sql) : sql(sql) {}
  MigrationStep(std::string sql) : sql(std::move(sql)) {}
  explicit MigrationStep(std::function<Status(Database&)> code) : code(std::move(code)) {}

  // A step that rebuilds tables (create, copy, drop, rename: SQLite's way to
  // change a column or key) runs with foreign-key enforcement off, since
  // dropping a referenced table would otherwise cascade or fail; the step
  // fails unless `PRAGMA foreign_key_check` finds no violation before commit.
  static MigrationStep rebuilding_tables(std::string sql);

  std::string sql;
  std::function<Status(Database&)> code;
  bool foreign_keys_off = false;
};

class Migrations {
 public:
  // Registers (or extends) the steps of `module`.
  void add(const std::string& module, std::vector<MigrationStep> steps);

  // Applies every pending step of every module, modules in name order.
  // Fails on the first failing step (that step is rolled back) and when the
  // database records more steps for a module than are registered (a newer
  // program wrote it).
  Status apply(Database& db) const;

  // Number of steps recorded as applied for `module` (0 when none).
  static Result<int> applied(Database& db, const std::string& module);

 private:
  std::map<std::string, std::vector<MigrationStep>> modules_;
};

}  // namespace ledgora::db
