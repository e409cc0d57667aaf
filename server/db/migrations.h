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

#include <map>
#include <string>
#include <vector>

#include "db/database.h"
#include "ledgora/result.h"

namespace ledgora::db {

class Migrations {
 public:
  // Registers (or extends) the steps of `module`. Each step is SQL text that
  // may hold several statements.
  void add(const std::string& module, std::vector<std::string> steps);

  // Applies every pending step of every module, modules in name order.
  // Fails on the first failing step (that step is rolled back) and when the
  // database records more steps for a module than are registered (a newer
  // program wrote it).
  Status apply(Database& db) const;

  // Number of steps recorded as applied for `module` (0 when none).
  static Result<int> applied(Database& db, const std::string& module);

 private:
  std::map<std::string, std::vector<std::string>> modules_;
};

}  // namespace ledgora::db
