/*
 * Keeps two sets of daily figures in step with the ledger entries: plain sums per day, and the
 * daily changes of custody held and owed. fill_from_entries builds both in bulk for the schema
 * step, and track_entry_write then adjusts them around one entry write. The sums are additive, so
 * an entry's share is simply taken off or put on. Custody is split at zero per customer and
 * product, so a change on an old day can alter the split on later days; steps_of therefore walks
 * the running custody before and after the write. All results reach the tables through
 * store_totals and adjust_steps.
 */
#include "api/analytics_totals.h"

#include <algorithm>
#include <map>
#include <tuple>
#include <utility>

#include "db/transaction.h"

namespace ledgora::api {

// One count followed by five hi/lo pairs. store_totals binds its values and day_totals_at reads
// its offsets in exactly this order, so a column added or moved here must be changed in both.
const char* const kDayTotalsColumns =
    "entry_count, gross_hi, gross_lo, payable_hi, payable_lo, yield_weight_hi, yield_weight_lo, "
    "yielded_gross_hi, yielded_gross_lo, amount_hi, amount_lo";

namespace {

// The product is part of the primary key and NOT NULL, which is why entries without one are filed
// under 0. ledger_by_custody_key also carries type and payable_weight, so moves_from finds every
// column it reads in the index.
constexpr const char* kTables = R"sql(
CREATE TABLE entry_day_totals (
  org_id TEXT NOT NULL,
  entry_date TEXT NOT NULL,
  type TEXT NOT NULL,
  product_id INTEGER NOT NULL,
  entry_count INTEGER NOT NULL,
  gross_hi INTEGER NOT NULL, gross_lo INTEGER NOT NULL,
  payable_hi INTEGER NOT NULL, payable_lo INTEGER NOT NULL,
  yield_weight_hi INTEGER NOT NULL, yield_weight_lo INTEGER NOT NULL,
  yielded_gross_hi INTEGER NOT NULL, yielded_gross_lo INTEGER NOT NULL,
  amount_hi INTEGER NOT NULL, amount_lo INTEGER NOT NULL,
  PRIMARY KEY (org_id, entry_date, type, product_id)
) WITHOUT ROWID;
CREATE TABLE custody_day_steps (
  org_id TEXT NOT NULL,
  entry_date TEXT NOT NULL,
  held_hi INTEGER NOT NULL, held_lo INTEGER NOT NULL,
  owed_hi INTEGER NOT NULL, owed_lo INTEGER NOT NULL,
  PRIMARY KEY (org_id, entry_date)
) WITHOUT ROWID;
-- One customer's custody moves of one product in date order, for the write
-- that changes them; the yields of a range's deposits without the table.
CREATE INDEX ledger_by_custody_key ON ledger_entries(org_id, counterparty_id, product_id,
  entry_date, type, payable_weight);
DROP INDEX ledger_by_type;
CREATE INDEX ledger_by_type ON ledger_entries(org_id, type, entry_date, counterparty_id,
  payable_weight, amount, yield_rate, gross_weight);
)sql";

// The shift rounds down, so only the high half carries the sign and the low half stays within 0 to
// 2^32 - 1. For example -1 becomes hi -1 and lo 4294967295, and wide_at gives back -4294967296 +
// 4294967295 = -1.
std::pair<int64_t, int64_t> halves(Wide v) {
  return {static_cast<int64_t>(v >> 32), static_cast<int64_t>(v & 0xffffffff)};
}

// (held, owed) change per day.
using Steps = std::map<std::string, std::pair<Wide, Wide>>;
// Custody moves (day, kg), in date order.
using Moves = std::vector<std::pair<std::string, Wide>>;

// Custody of one customer and product over time → the days on which its
// positive part (held) or negative part (owed) changed, and by how much.
// `moves` is in date order and `custody` is what was held before the first;
// moves of one day count together.
Steps steps_of(const Moves& moves, Wide custody = 0) {
  // Example: +1040 on one day and -1500 on a later one take custody from 0 to 1040 to -460. The
  // first day yields held +1040, owed 0; the second yields held -1040, owed +460.
  Steps out;
  for (size_t i = 0; i < moves.size();) {
    const std::string& day = moves[i].first;
    Wide next = custody;
    // Summing the whole day before splitting at zero makes the order of rows within a day
    // irrelevant. A deposit and a purchase of 100 on the same day cancel and leave no step.
    for (; i < moves.size() && moves[i].first == day; ++i) next += moves[i].second;
    Wide held = std::max<Wide>(next, 0) - std::max<Wide>(custody, 0);
    Wide owed = std::max<Wide>(-next, 0) - std::max<Wide>(-custody, 0);
    if (held != 0 || owed != 0) out[day] = {held, owed};
    custody = next;
  }
  return out;
}

// Entries that fail this test change the day totals only and never open a span in
// track_entry_write.
bool moves_custody(const EntryFields& e) {
  return (e.type == "deposit" || e.type == "purchase") && e.counterparty_id && e.product_id;
}

// Whatever is not a deposit counts as negative, so callers must first narrow the entries to
// deposits and purchases, by moves_custody or in the query. Widening comes before the minus sign,
// so the negation cannot overflow 64 bits.
Wide custody_move(const std::string& type, int64_t payable) {
  return type == "deposit" ? Wide{payable} : -Wide{payable};
}

using Key = std::pair<int64_t, int64_t>;  // counterparty, product

// One customer's custody moves of one product from day `from` on, in date order.
Outcome<Moves> moves_from(db::Database& db, const std::string& org, Key key,
                          const std::string& from) {
  // INDEXED BY makes the prepare fail if the index cannot serve the query, instead of quietly
  // falling back to a slower plan. The date order is what steps_of relies on to find the moves of
  // one day side by side.
  LEDGORA_TRY(auto stmt,
              db.prepare("SELECT entry_date, type, payable_weight FROM ledger_entries INDEXED BY "
                         "ledger_by_custody_key "
                         "WHERE org_id = ?1 AND counterparty_id = ?2 AND product_id = ?3 "
                         "AND entry_date >= ?4 AND type IN ('deposit', 'purchase') "
                         "ORDER BY entry_date"));
  stmt.bind(1, org).bind(2, key.first).bind(3, key.second).bind(4, from);
  Moves moves;
  while (true) {
    LEDGORA_TRY(bool row, stmt.step());
    if (!row) break;
    moves.emplace_back(stmt.get_string(0), custody_move(stmt.get_string(1), stmt.get_int64(2)));
  }
  return moves;
}

// The customer's custody of the product as stored: the sum of all its moves.
Outcome<Wide> stored_custody(db::Database& db, Key key) {
  LEDGORA_TRY(auto stmt, db.prepare("SELECT deposit_kg FROM custody WHERE counterparty_id = ?1 "
                                    "AND product_id = ?2"));
  stmt.bind(1, key.first).bind(2, key.second);
  LEDGORA_TRY(bool found, stmt.step());
  // A customer without a row for this product has custody 0, as before a first deposit.
  return found ? Wide{stmt.get_int64(0)} : Wide{0};
}

// Missing figures count as 0, but an entry without a yield stays out of both yield sums, so it
// does not pull the average down. A gross of 100000 at yield 5200 adds 520000000 to yield_weight
// and 100000 to yielded_gross; the product is formed in Wide to avoid 64-bit overflow.
DayTotals share_of(const EntryFields& e) {
  DayTotals t;
  t.count = 1;
  t.gross = e.gross_weight.value_or(0);
  t.payable = e.payable_weight.value_or(0);
  if (e.yield_rate && e.gross_weight) {
    t.yield_weight = Wide{*e.yield_rate} * *e.gross_weight;
    t.yielded_gross = *e.gross_weight;
  }
  t.amount = e.amount.value_or(0);
  return t;
}

// `sign` is 1 to put a share on and -1 to take the same share off again, so every figure of
// DayTotals has to appear here or removals would leave remainders.
void add(DayTotals& to, const DayTotals& t, int sign) {
  to.count += sign * t.count;
  to.gross += sign * t.gross;
  to.payable += sign * t.payable;
  to.yield_weight += sign * t.yield_weight;
  to.yielded_gross += sign * t.yielded_gross;
  to.amount += sign * t.amount;
}

// The members compare in the order of the table's primary key, so a map over DayKey hands its rows
// to store_totals in key order.
struct DayKey {
  std::string org, date, type;
  int64_t product = 0;
  auto operator<=>(const DayKey&) const = default;
};

DayKey day_key(const std::string& org, const EntryFields& e) {
  return {org, e.entry_date, e.type, e.product_id.value_or(0)};
}

Outcome<DayTotals> stored_totals(db::Database& db, const DayKey& k) {
  LEDGORA_TRY(auto stmt, db.prepare(std::string("SELECT ") + kDayTotalsColumns +
                                    " FROM entry_day_totals WHERE org_id = ?1 AND entry_date = ?2 "
                                    "AND type = ?3 AND product_id = ?4"));
  stmt.bind(1, k.org).bind(2, k.date).bind(3, k.type).bind(4, k.product);
  LEDGORA_TRY(bool found, stmt.step());
  // A missing row reads as all zeros, so the first entry of a day needs no special case.
  return found ? day_totals_at(stmt, 0) : DayTotals{};
}

// Stores the totals of one day, or drops the row once no entry is left.
Check store_totals(db::Database& db, const DayKey& k, const DayTotals& t) {
  // The count decides, not the sums: entries whose figures are all 0 still keep their row.
  if (t.count == 0) {
    LEDGORA_TRY(
        auto drop,
        db.prepare(
            "DELETE FROM entry_day_totals WHERE org_id = ?1 AND entry_date = ?2 AND type = ?3 "
            "AND product_id = ?4"));
    drop.bind(1, k.org).bind(2, k.date).bind(3, k.type).bind(4, k.product);
    return lift(drop.run());
  }
  LEDGORA_TRY(auto put, db.prepare(std::string("INSERT OR REPLACE INTO entry_day_totals(org_id, "
                                               "entry_date, type, product_id, ") +
                                   kDayTotalsColumns +
                                   ") VALUES(?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, "
                                   "?13, ?14, ?15)"));
  put.bind(1, k.org).bind(2, k.date).bind(3, k.type).bind(4, k.product).bind(5, t.count);
  // The count sits at ?5, so the five pairs fill ?6 to ?15.
  int col = 6;
  for (Wide v : {t.gross, t.payable, t.yield_weight, t.yielded_gross, t.amount}) {
    auto [hi, lo] = halves(v);
    put.bind(col++, hi).bind(col++, lo);
  }
  return lift(put.run());
}

// Reads, changes and writes back one row. For an edit that stays on the same key, the call that
// takes the old share off must have stored its result before the call for the new share reads it.
Check adjust_totals(db::Database& db, const std::string& org, const EntryFields& e, int sign) {
  const DayKey k = day_key(org, e);
  LEDGORA_TRY(auto t, stored_totals(db, k));
  add(t, share_of(e), sign);
  return store_totals(db, k, t);
}

// Adds `held` and `owed` to the stored change of one day.
Check adjust_steps(db::Database& db, const std::string& org, const std::string& day, Wide held,
                   Wide owed) {
  LEDGORA_TRY(auto read,
              db.prepare("SELECT held_hi, held_lo, owed_hi, owed_lo FROM custody_day_steps "
                         "WHERE org_id = ?1 AND entry_date = ?2"));
  read.bind(1, org).bind(2, day);
  LEDGORA_TRY(bool found, read.step());
  if (found) {
    held += wide_at(read, 0);
    owed += wide_at(read, 2);
  }
  // Changes that cancel out leave no row, which reads the same as a day without change: a stored
  // held of +1040 plus -1040 deletes the day.
  if (held == 0 && owed == 0) {
    LEDGORA_TRY(auto drop,
                db.prepare("DELETE FROM custody_day_steps WHERE org_id = ?1 AND entry_date = ?2"));
    drop.bind(1, org).bind(2, day);
    return lift(drop.run());
  }
  LEDGORA_TRY(
      auto put,
      db.prepare(
          "INSERT OR REPLACE INTO custody_day_steps(org_id, entry_date, held_hi, held_lo, owed_hi, "
          "owed_lo) VALUES(?1, ?2, ?3, ?4, ?5, ?6)"));
  auto [held_hi, held_lo] = halves(held);
  auto [owed_hi, owed_lo] = halves(owed);
  put.bind(1, org).bind(2, day).bind(3, held_hi).bind(4, held_lo).bind(5, owed_hi).bind(6, owed_lo);
  return lift(put.run());
}

// Adds to what is stored rather than replacing it, so the same path serves the first fill, where
// the tables are still empty, and the differences of a later write. The pair in the key is
// organization and day.
Check insert_steps(
    db::Database& db,
    const std::map<std::pair<std::string, std::string>, std::pair<Wide, Wide>>& steps) {
  for (const auto& [at, change] : steps) {
    LEDGORA_CHECK(adjust_steps(db, at.first, at.second, change.first, change.second));
  }
  return done();
}

// Fills both tables from every entry of every organization.
Check fill_from_entries(db::Database& db) {
  // Summed in memory first, so each row is written once however many entries the day has.
  std::map<DayKey, DayTotals> totals;
  LEDGORA_TRY(
      auto all,
      db.prepare(
          "SELECT org_id, entry_date, type, product_id, gross_weight, yield_rate, payable_weight, "
          "amount FROM ledger_entries"));
  while (true) {
    LEDGORA_TRY(bool row, all.step());
    if (!row) break;
    EntryFields e;
    e.entry_date = all.get_string(1);
    e.type = all.get_string(2);
    e.product_id = all.get_optional_int64(3);
    e.gross_weight = all.get_optional_int64(4);
    e.yield_rate = all.get_optional_int64(5);
    e.payable_weight = all.get_optional_int64(6);
    e.amount = all.get_optional_int64(7);
    add(totals[day_key(all.get_string(0), e)], share_of(e), 1);
  }
  for (const auto& [k, t] : totals) LEDGORA_CHECK(store_totals(db, k, t));

  std::map<std::pair<std::string, std::string>, std::pair<Wide, Wide>> steps;
  LEDGORA_TRY(
      auto moves,
      db.prepare("SELECT org_id, counterparty_id, product_id, entry_date, type, payable_weight "
                 "FROM ledger_entries WHERE type IN ('deposit', 'purchase') "
                 "AND counterparty_id IS NOT NULL AND product_id IS NOT NULL "
                 "ORDER BY org_id, counterparty_id, product_id, entry_date"));
  std::tuple<std::string, int64_t, int64_t> current;
  Moves key_moves;
  // Turns the collected moves of one customer and product into steps and adds them to the
  // organization's days. Held and owed are summed apart across customers: one at +300 and one at
  // -460 give held 300 and owed 460, not a net -160.
  auto flush = [&] {
    for (const auto& [day, change] : steps_of(key_moves)) {
      auto& s = steps[{std::get<0>(current), day}];
      s.first += change.first;
      s.second += change.second;
    }
    key_moves.clear();
  };
  while (true) {
    LEDGORA_TRY(bool row, moves.step());
    if (!row) break;
    std::tuple<std::string, int64_t, int64_t> key{moves.get_string(0), moves.get_int64(1),
                                                  moves.get_int64(2)};
    // The query's order keeps the rows of one key together, so a new key means the previous one is
    // complete. flush reads the organization from `current` and must run before it is replaced; on
    // the first row it finds no moves and adds nothing.
    if (key != current) {
      flush();
      current = std::move(key);
    }
    key_moves.emplace_back(moves.get_string(3),
                           custody_move(moves.get_string(4), moves.get_int64(5)));
  }
  // No further key follows the last group, so it is flushed here.
  flush();
  return insert_steps(db, steps);
}

}  // namespace

Wide wide_at(const db::Statement& s, int hi) {
  return Wide{s.get_int64(hi)} * (Wide{1} << 32) + s.get_int64(hi + 1);
}

DayTotals day_totals_at(const db::Statement& s, int first) {
  return {s.get_int64(first),    wide_at(s, first + 1), wide_at(s, first + 3),
          wide_at(s, first + 5), wide_at(s, first + 7), wide_at(s, first + 9)};
}

Check track_entry_write(db::Database& db, const std::string& org, const EntryFields* before,
                        const EntryFields* after, const std::function<Check()>& write) {
  // Per customer and product the write moves: its moves from the first day
  // the write touches, and the custody held at the end of the day before,
  // which the write leaves as it is. Only the running custody from that day
  // on is walked, so a write on the newest day costs the same however long
  // the history is.
  struct Span {
    std::string from;
    Wide opening = 0;
    Moves moves;
  };
  // An edit that keeps customer and product shares one span starting at the earlier of its two
  // dates; one that moves the entry to another customer or product opens two.
  std::map<Key, Span> spans;
  for (const EntryFields* e : {before, after}) {
    if (!e || !moves_custody(*e)) continue;
    const Key k{*e->counterparty_id, *e->product_id};
    auto [at, added] = spans.try_emplace(k, Span{e->entry_date});
    if (!added) at->second.from = std::min(at->second.from, e->entry_date);
  }
  for (auto& [k, span] : spans) {
    LEDGORA_TRY(span.moves, moves_from(db, org, k, span.from));
    LEDGORA_TRY(span.opening, stored_custody(db, k));
    // Taking the later moves off the stored custody gives the opening. With +1040 on 30 July and
    // -1500 on 3 August, a write on 3 August finds -460 stored and opens at -460 + 1500 = 1040.
    for (const auto& m : span.moves) span.opening -= m.second;
  }
  // The spans above had to be read first, as they must hold the moves without this write. If the
  // write fails, neither table has been touched.
  LEDGORA_CHECK(write());
  if (before) LEDGORA_CHECK(adjust_totals(db, org, *before, -1));
  if (after) LEDGORA_CHECK(adjust_totals(db, org, *after, 1));

  // The moves after the write differ from those before by the entry itself:
  // taken back on its old day, added on its new one.
  std::map<std::pair<std::string, std::string>, std::pair<Wide, Wide>> diff;
  for (const auto& [k, span] : spans) {
    Moves now = span.moves;
    // The old entry is cancelled by its opposite, not searched for and removed. Changing that
    // purchase of 1500 to 1200 leaves -1500, +1500 and -1200 on the day, which steps_of nets to
    // -1200.
    for (auto [e, sign] : {std::pair{before, -1}, std::pair{after, 1}}) {
      if (!e || !moves_custody(*e) || Key{*e->counterparty_id, *e->product_id} != k) continue;
      now.emplace_back(e->entry_date, sign * custody_move(e->type, e->payable_weight.value_or(0)));
    }
    // The added moves sit at the end, and steps_of needs equal days next to each other.
    std::stable_sort(now.begin(), now.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    // Old steps come off and new ones go on. In the same example owed goes from +460 to +160 while
    // held stays at -1040, so the day's difference is held 0 and owed -300.
    for (const auto& [day, change] : steps_of(span.moves, span.opening)) {
      auto& d = diff[{org, day}];
      d.first -= change.first;
      d.second -= change.second;
    }
    for (const auto& [day, change] : steps_of(now, span.opening)) {
      auto& d = diff[{org, day}];
      d.first += change.first;
      d.second += change.second;
    }
  }
  // Later days whose split did not change cancel to zero and need no read or write.
  std::erase_if(diff, [](const auto& d) { return d.second.first == 0 && d.second.second == 0; });
  return insert_steps(db, diff);
}

// The callback writes to the tables that kTables creates, so the SQL has to have run before it is
// called. Only the message of a failure is carried over into the migration's error.
db::MigrationStep analytics_totals_step() {
  db::MigrationStep step([](db::Database& db) -> Status {
    auto filled = fill_from_entries(db);
    if (!filled) return make_error(filled.error().message);
    return {};
  });
  step.sql = kTables;
  return step;
}

}  // namespace ledgora::api
