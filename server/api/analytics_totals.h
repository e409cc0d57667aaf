// Day totals the analytics read instead of walking every entry.
//
// entry_day_totals: per organization, day, entry type and product (0 for
// payouts and collections) the number of entries and the sums of their gross,
// payable, yield × gross, gross of those with a yield, and amount.
// custody_day_steps: per organization and day, how much the custody held for
// customers (Σ of each customer's positive custody per product) and owed to
// them (Σ of the negative ones) changed that day, in date order.
//
// Both are kept by every entry write inside its transaction
// (track_entry_write) and filled from the entries by the schema step that
// adds them, so they are the entries' figures at every commit. Sums are 128
// bits, each stored as two INTEGER halves (value = hi · 2^32 + lo).
#pragma once

#include <functional>
#include <string>

#include "api/api_error.h"
#include "api/entry_store.h"
#include "api/ledger_math.h"
#include "db/migrations.h"
#include "db/statement.h"

namespace ledgora::api {

struct DayTotals {
  int64_t count = 0;
  Wide gross = 0, payable = 0, yield_weight = 0, yielded_gross = 0, amount = 0;
};

// Column list of entry_day_totals' figures, in DayTotals order, for
// day_totals_at().
extern const char* const kDayTotalsColumns;
// The figures read from kDayTotalsColumns starting at column `first`.
DayTotals day_totals_at(const db::Statement& s, int first);
// A 128-bit figure from its two halves at columns `hi` and `hi + 1`.
Wide wide_at(const db::Statement& s, int hi);

// Runs `write` (one insert, update or delete of an entry) and brings the
// day totals in step with it: `before` is the entry as stored before the
// write (null for an insert), `after` as stored after it (null for a
// delete). The custody steps are redone from the earliest day the write
// touches, starting from the customer's stored custody (the custody table),
// which must still hold the figures from before the write while this runs.
// The caller holds the write transaction; on failure nothing is to be kept.
Check track_entry_write(db::Database& db, const std::string& org, const EntryFields* before,
                        const EntryFields* after, const std::function<Check()>& write);

// The schema step creating both tables and filling them from the entries.
db::MigrationStep analytics_totals_step();

}  // namespace ledgora::api
