#include "db/migrations.h"

#include <string>

#include "db/transaction.h"

namespace ledgora::db {

namespace {

constexpr const char* kCreateVersions =
    "CREATE TABLE IF NOT EXISTS schema_versions ("
    " module TEXT PRIMARY KEY NOT NULL,"
    " version INTEGER NOT NULL)";

Status apply_module(Database& db, const std::string& module, const std::vector<std::string>& steps) {
  for (size_t i = 0;; ++i) {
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
    if (auto s = db.exec(steps[applied]); !s) {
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

void Migrations::add(const std::string& module, std::vector<std::string> steps) {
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
