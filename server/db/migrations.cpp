#include "db/migrations.h"

#include <string>

#include "db/transaction.h"

namespace ledgora::db {

namespace {

constexpr const char* kCreateVersions =
    "CREATE TABLE IF NOT EXISTS schema_versions ("
    " module TEXT PRIMARY KEY NOT NULL,"
    " version INTEGER NOT NULL)";

// Foreign-key enforcement off for a scope (when asked), on again at its end.
// The pragma is a no-op inside a transaction, so this must outlive the
// step's transaction.
class ForeignKeysOff {
 public:
  ForeignKeysOff(Database& db, bool off) : db_(off ? &db : nullptr) {}
  Status begin() { return db_ ? db_->exec("PRAGMA foreign_keys=OFF") : Status{}; }
  ForeignKeysOff(const ForeignKeysOff&) = delete;
  ForeignKeysOff& operator=(const ForeignKeysOff&) = delete;
  ~ForeignKeysOff() {
    if (db_) (void)db_->exec("PRAGMA foreign_keys=ON");
  }

 private:
  Database* db_;
};

Status no_foreign_key_violation(Database& db) {
  auto check = db.prepare("PRAGMA foreign_key_check");
  if (!check) return check.error();
  auto row = check->step();
  if (!row) return row.error();
  if (*row) return make_error("leaves a foreign key violation in table " + check->get_string(0));
  return {};
}

Status run_step(Database& db, const MigrationStep& step) {
  if (!step.sql.empty()) {
    if (auto s = db.exec(step.sql); !s) return s;
  }
  if (step.code) {
    if (auto s = step.code(db); !s) return s;
  }
  if (step.foreign_keys_off) return no_foreign_key_violation(db);
  return {};
}

Status apply_module(Database& db, const std::string& module,
                    const std::vector<MigrationStep>& steps) {
  while (true) {
    // Whether the next step wants foreign keys off must be known before its
    // transaction begins; it is read again inside, where it counts.
    auto seen = Migrations::applied(db, module);
    if (!seen) return seen.error();
    const size_t next = static_cast<size_t>(*seen);
    ForeignKeysOff foreign_keys(db, next < steps.size() && steps[next].foreign_keys_off);
    if (auto s = foreign_keys.begin(); !s) return s;
    auto tx = Transaction::begin(db);
    if (!tx) return tx.error();
    // Read inside the write transaction: another process may have just
    // applied this step.
    auto done = Migrations::applied(db, module);
    if (!done) return done.error();
    size_t applied = static_cast<size_t>(*done);
    if (applied > steps.size()) {
      return make_error("schema of " + module + " is at step " + std::to_string(applied) +
                        ", this program knows " + std::to_string(steps.size()));
    }
    if (applied == steps.size()) return {};
    if (applied != next) continue;  // moved on meanwhile: look at the new next step
    if (auto s = run_step(db, steps[applied]); !s) {
      return make_error(module + " step " + std::to_string(applied + 1) + ": " + s.error().message,
                        s.error().code);
    }
    auto bump = db.prepare(
        "INSERT INTO schema_versions(module, version) VALUES(?1, ?2) "
        "ON CONFLICT(module) DO UPDATE SET version = excluded.version");
    if (!bump) return bump.error();
    bump->bind(1, module).bind(2, static_cast<int64_t>(applied + 1));
    if (auto s = bump->run(); !s) return s;
    if (auto s = tx->commit(); !s) return s;
  }
}

}  // namespace

MigrationStep MigrationStep::rebuilding_tables(std::string sql) {
  MigrationStep step(std::move(sql));
  step.foreign_keys_off = true;
  return step;
}

void Migrations::add(const std::string& module, std::vector<MigrationStep> steps) {
  auto& list = modules_[module];
  for (auto& step : steps) list.push_back(std::move(step));
}

Result<int> Migrations::applied(Database& db, const std::string& module) {
  if (auto s = db.exec(kCreateVersions); !s) return s.error();
  auto stmt = db.prepare("SELECT version FROM schema_versions WHERE module = ?1");
  if (!stmt) return stmt.error();
  stmt->bind(1, module);
  auto row = stmt->step();
  if (!row) return row.error();
  return *row ? static_cast<int>(stmt->get_int64(0)) : 0;
}

Status Migrations::apply(Database& db) const {
  if (auto s = db.exec(kCreateVersions); !s) return s;
  for (const auto& [module, steps] : modules_) {
    if (auto s = apply_module(db, module, steps); !s) return s;
  }
  return {};
}

}  // namespace ledgora::db
