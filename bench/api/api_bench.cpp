// Latency of the heaviest reads of the backend API on a large organization
// (2,000 customers, 200,000 entries), every analytics query among them, each
// beside its floor: the single hand-written SQL query computing the same
// figure from the entries on the same database.
// Targets: p95 within 3× the floor's p95 and under 100 ms. Then the same
// reads under load (load_bench.h), after the cost of a write at two history
// lengths (write_bench.h). The API is served by the local stack's
// listener, as `ledgora-server serve` does; its request log goes to stderr.
//
// Usage: api_bench [--customers N] [--entries N] [--runs N] [--clients N]
//                  [--requests N] [--write-lines N,M] [--writes-only 1]
#include <httplib.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "bench_fixture.h"
#include "db/database.h"
#include "db/test_support.h"
#include "load_bench.h"
#include "served_api.h"
#include "write_bench.h"

namespace ledgora::bench {
namespace {

using Clock = std::chrono::steady_clock;

// Both figures are in milliseconds. The zeros are only defaults, as measure fills both.
struct Stats {
  double p50 = 0, p95 = 0;
};

// Calls `once` three times untimed, ignoring the outcome, then `runs` times on the clock, one call
// after another. `runs` must be at least 1, since the percentiles are read from the samples. The
// same routine times an endpoint and its floor, so both get the same warm-up and the same
// percentile rule.
Stats measure(int runs, const std::function<bool()>& once) {
  for (int i = 0; i < 3; ++i) once();  // warm caches and statement paths
  std::vector<double> ms;
  for (int i = 0; i < runs; ++i) {
    auto start = Clock::now();
    // A failed call ends the whole benchmark, because a fast error counted as a sample would pull
    // the percentiles down.
    if (!once()) {
      std::fprintf(stderr, "request failed\n");
      std::exit(1);
    }
    ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
  }
  std::sort(ms.begin(), ms.end());
  auto at = [&](double q) {
    // Takes the sample at rank q in sorted order without interpolating. With 40 runs, 0.95 gives
    // index 38, the second slowest, and 0.5 gives index 20. The min keeps the index on the last
    // sample when q times the size reaches the end.
    return ms[std::min(ms.size() - 1, static_cast<size_t>(q * ms.size()))];
  };
  return {at(0.5), at(0.95)};
}

// Runs one query to the end, as the floor of an endpoint.
bool run_query(db::Database& db, const std::string& sql,
               const std::function<void(db::Statement&)>& bind) {
  // The statement is prepared on every call, so the floor's time includes parsing and planning the
  // SQL as well as reading its rows.
  auto stmt = db.prepare(sql);
  if (!stmt) {
    std::fprintf(stderr, "%s\n", stmt.error().message.c_str());
    return false;
  }
  bind(*stmt);
  int64_t rows = 0;
  while (true) {
    // A step has three outcomes: an error (`row` holds no value), a row (true) and the end of the
    // result (false). The loop reads to the end because an aggregate or sort may do its work at
    // any step.
    auto row = stmt->step();
    if (!row) return false;
    if (!*row) break;
    ++rows;
  }
  // A floor that finds no rows counts as failed. Otherwise a wrong organization or date range
  // would yield a very fast floor and a meaningless ratio.
  return rows > 0;
}

// One line of the report: the endpoint's path with its query string, and the SQL that stands as
// its floor. `bind` must fill every numbered parameter that `floor_sql` uses, since run_query
// binds nothing itself.
struct Case {
  std::string name;
  std::string path;
  std::string floor_sql;
  std::function<void(db::Statement&)> bind;
};

// `all_met` carries the targets of the sections run before.
int run(int customers, int entries, int runs, int clients, int requests, bool all_met) {
  // Declared first so that it is destroyed last, after the listener and the floor's connection,
  // which both have the database file open.
  db::testing::TempDir dir;
  const std::string path = dir.file("bench.db");
  std::printf("building %d customers and %d entries...\n", customers, entries);
  const auto building = Clock::now();
  auto fixture = build_fixture(path, customers, entries);
  if (!fixture) {
    std::fprintf(stderr, "fixture: %s\n", fixture.error().message.c_str());
    return 1;
  }
  const Fixture& f = *fixture;
  std::printf("built in %.0f s\n", std::chrono::duration<double>(Clock::now() - building).count());

  // The server opens the database by its path, so the fixture must be complete and committed
  // before this point.
  auto served = ServedApi::start(path, f.org);
  if (!served) {
    std::fprintf(stderr, "%s\n", served.error().message.c_str());
    return 1;
  }
  const int port = (*served)->port();
  // A reference into the served API, valid as long as `served` lives. The load target below takes
  // its own copy.
  const httplib::Headers& auth = (*served)->auth();
  auto http = (*served)->client();
  httplib::Client& client = *http;

  // A second connection to the same file, used in process without HTTP. Read-only, so a floor
  // query cannot change the data that the endpoints are measured on.
  auto floor_db = db::Database::open(path, {.read_only = true});
  if (!floor_db) return 1;
  const std::string cp = std::to_string(f.statement_customer);
  auto org = [&](db::Statement& s) { s.bind(1, f.org); };
  // Binds the organization and the season's first and last day as ?1 to ?3. Floors that use this
  // must keep that numbering.
  auto season = [&](db::Statement& s) {
    s.bind(1, f.org).bind(2, f.season_from).bind(3, f.season_to);
  };

  // Order matters: the first path is the one beside_slow_clients repeats. Weeks start on Monday:
  // strftime gives Wednesday 3, (3 + 6) % 7 = 2, so two days are taken off. Seasons start in
  // August: 2026-03 sorts below '08', so it belongs to 2025. In the positions floor, `now - k` is
  // the balance before the day's move: going from -50 to 30 with k = 80 adds 30 to held and takes
  // 50 off owed.
  const std::vector<Case> cases = {
      {"journal page (50 of 200k)", "/api/v1/ledger-entries?page=0&size=50",
       "SELECT (SELECT count(*) FROM ledger_entries WHERE org_id = ?1), e.*, c.display_name "
       "FROM ledger_entries e LEFT JOIN counterparties c ON c.id = e.counterparty_id "
       "WHERE e.org_id = ?1 ORDER BY e.entry_date DESC, e.id DESC LIMIT 50",
       org},
      {"statement (2,000 lines)", "/api/v1/counterparties/" + cp + "/statement",
       "SELECT e.*, SUM(CASE type WHEN 'purchase' THEN amount WHEN 'collection' THEN amount "
       "WHEN 'sale' THEN -amount WHEN 'payout' THEN -amount ELSE 0 END) OVER w, "
       "SUM(CASE type WHEN 'deposit' THEN payable_weight WHEN 'purchase' THEN -payable_weight "
       "ELSE 0 END) OVER w FROM ledger_entries e WHERE e.org_id = ?1 AND e.counterparty_id = ?2 "
       "WINDOW w AS (ORDER BY e.entry_date, e.id)",
       [&](db::Statement& s) { s.bind(1, f.org).bind(2, f.statement_customer); }},
      {"balance sheet", "/api/v1/analytics/balance-sheet",
       "SELECT counterparty_id, product_id, SUM(CASE type WHEN 'purchase' THEN amount "
       "WHEN 'collection' THEN amount WHEN 'sale' THEN -amount WHEN 'payout' THEN -amount END), "
       "SUM(CASE type WHEN 'deposit' THEN payable_weight WHEN 'purchase' THEN -payable_weight "
       "WHEN 'sale' THEN -payable_weight END) FROM ledger_entries WHERE org_id = ?1 "
       "GROUP BY counterparty_id, product_id",
       org},
      {"summary", "/api/v1/analytics/summary",
       "SELECT product_id, type, SUM(payable_weight), SUM(amount) FROM ledger_entries "
       "WHERE org_id = ?1 AND product_id IS NOT NULL GROUP BY product_id, type",
       org},
      {"season weekly activity",
       "/api/v1/analytics/activity?bucket=week&from=" + f.season_from + "&to=" + f.season_to,
       "SELECT date(entry_date, '-' || ((CAST(strftime('%w', entry_date) AS INTEGER) + 6) % 7) || "
       "' days') AS week, type, count(*), SUM(gross_weight), SUM(payable_weight), SUM(amount) "
       "FROM ledger_entries WHERE org_id = ?1 AND entry_date BETWEEN ?2 AND ?3 GROUP BY week, type",
       season},
      {"ranking (purchased kg, season)",
       "/api/v1/analytics/counterparties?metric=purchased_kg&limit=10&from=" + f.season_from +
           "&to=" + f.season_to,
       "SELECT counterparty_id, SUM(payable_weight) AS v FROM ledger_entries WHERE org_id = ?1 "
       "AND type = 'purchase' AND entry_date BETWEEN ?2 AND ?3 GROUP BY counterparty_id "
       "ORDER BY v DESC LIMIT 10",
       season},
      {"season weekly positions",
       "/api/v1/analytics/positions?bucket=week&from=" + f.season_from + "&to=" + f.season_to,
       // Each customer's custody per product runs in date order; the days its
       // positive part (held) or negative part (owed) changed are summed per
       // week and run again, beside the stock (deposits in, sales out).
       "WITH moves AS (SELECT counterparty_id AS c, product_id AS p, entry_date AS d, "
       "SUM(CASE type WHEN 'deposit' THEN payable_weight WHEN 'purchase' THEN -payable_weight "
       "ELSE 0 END) AS k, SUM(CASE type WHEN 'deposit' THEN payable_weight WHEN 'sale' "
       "THEN -payable_weight ELSE 0 END) AS stock FROM ledger_entries WHERE org_id = ?1 "
       "AND entry_date <= ?3 AND type IN ('deposit', 'purchase', 'sale') GROUP BY c, p, d), "
       "runs AS (SELECT d, stock, k, SUM(k) OVER (PARTITION BY c, p ORDER BY d) AS now "
       "FROM moves), "
       "weeks AS (SELECT max(date(d, '-' || ((CAST(strftime('%w', d) AS INTEGER) + 6) % 7) || "
       "' days'), ?2) AS week, SUM(max(now, 0) - max(now - k, 0)) AS held, "
       "SUM(max(-now, 0) - max(k - now, 0)) AS owed, SUM(stock) AS stock FROM runs GROUP BY week) "
       "SELECT week, SUM(held) OVER w, SUM(stock - held + owed) OVER w FROM weeks "
       "WINDOW w AS (ORDER BY week)",
       season},
      {"season comparison", "/api/v1/analytics/seasons",
       "SELECT CAST(substr(entry_date, 1, 4) AS INTEGER) - (substr(entry_date, 6, 2) < '08') AS s, "
       "type, SUM(payable_weight), SUM(yield_rate * gross_weight), "
       "SUM(CASE WHEN yield_rate IS NOT NULL THEN gross_weight END), SUM(amount) "
       "FROM ledger_entries WHERE org_id = ?1 AND type IN ('deposit', 'purchase') "
       "GROUP BY s, type ORDER BY s",
       org},
      {"season yield distribution",
       "/api/v1/analytics/yield-distribution?width=1&from=" + f.season_from + "&to=" + f.season_to,
       "SELECT min(yield_rate / 100, 99) AS band, SUM(gross_weight), count(*) FROM ledger_entries "
       "WHERE org_id = ?1 AND type = 'deposit' AND yield_rate IS NOT NULL "
       "AND entry_date BETWEEN ?2 AND ?3 GROUP BY band",
       season},
      {"season price history",
       "/api/v1/analytics/prices?productId=" + std::to_string(f.product_id) +
           "&from=" + f.season_from + "&to=" + f.season_to,
       "SELECT entry_date, SUM(amount), SUM(payable_weight) FROM ledger_entries "
       "WHERE org_id = ?1 AND type = 'purchase' AND product_id = ?4 "
       "AND entry_date BETWEEN ?2 AND ?3 GROUP BY entry_date ORDER BY entry_date",
       [&](db::Statement& s) {
         // Binds for itself because this floor needs the product as ?4 beside the three season
         // parameters.
         s.bind(1, f.org).bind(2, f.season_from).bind(3, f.season_to).bind(4, f.product_id);
       }},
  };

  // The column widths here repeat those of the row format below, so change both together.
  std::printf("\n%-32s %9s %9s %9s %9s %7s  %s\n", "endpoint", "p50 ms", "p95 ms", "floor50",
              "floor95", "x floor", "targets");
  for (const auto& c : cases) {
    // The endpoint's runs all finish before its floor's begin, so the two do not compete for the
    // machine.
    Stats api = measure(runs, [&] {
      // The client keeps its connection alive, and the warm-up calls open it, so connection set-up
      // normally stays out of the samples. The time covers the request, the handler and receiving
      // the whole body.
      auto res = client.Get(c.path.c_str(), auth);
      return res && res->status == 200;
    });
    Stats floor = measure(runs, [&] { return run_query(*floor_db, c.floor_sql, c.bind); });
    // The lower bound of 0.001 ms avoids a division by zero for a floor too fast to measure.
    const double ratio = api.p95 / std::max(floor.p95, 0.001);
    // Both limits must hold. 12 ms over a 5 ms floor is 2.4 times and meets them; 2 ms over 0.5 ms
    // is 4 times and misses, although it is far below 100 ms.
    const bool met = api.p95 < 100.0 && ratio <= 3.0;
    all_met = all_met && met;
    std::printf("%-32s %9.2f %9.2f %9.2f %9.2f %7.2f  %s\n", c.name.c_str(), api.p50, api.p95,
                floor.p50, floor.p95, ratio, met ? "met" : "MISSED");
  }

  // The load sections reuse the paths measured above, in the same order, with the same token.
  LoadTarget load{port, auth, {}};
  for (const auto& c : cases) load.paths.push_back(c.path);
  // The call stands left of && so that the section still runs and prints its figures after an
  // earlier target was missed. The next line does the same.
  all_met = concurrent_clients(load, clients, requests) && all_met;
  all_met = beside_slow_clients(load, 8, runs) && all_met;
  std::printf("\n%s\n", all_met ? "all targets met" : "some targets missed");
  // 3 means that the benchmark ran but missed a target; 1 is kept for a set-up or request that
  // failed.
  return all_met ? 0 : 3;
}

}  // namespace
}  // namespace ledgora::bench

// Parses the flags, measures the write costs on databases of their own, then builds the large
// organization and measures the reads. The write result is passed on, so the exit code covers both
// parts.
int main(int argc, char** argv) {
  // Line buffering makes each progress line appear at once, even when the output goes to a pipe or
  // a file.
  std::setvbuf(stdout, nullptr, _IOLBF, 0);
  int customers = 2000, entries = 200000, runs = 40, clients = 50, requests = 12;
  std::vector<int> write_lines = {3000, 30000};
  bool writes_only = false;
  // Flags come in pairs of name and value. An unknown name is skipped with its value, and a last
  // name without a value is ignored.
  for (int i = 1; i + 1 < argc; i += 2) {
    std::string flag = argv[i];
    // Text that is not a number becomes 0. For --write-lines this value is unused, as the list is
    // parsed separately below.
    int value = std::atoi(argv[i + 1]);
    if (flag == "--customers") customers = value;
    if (flag == "--entries") entries = value;
    if (flag == "--runs") runs = value;
    if (flag == "--clients") clients = value;
    if (flag == "--requests") requests = value;
    if (flag == "--writes-only") writes_only = value != 0;
    if (flag == "--write-lines") {
      // A given list replaces the default lengths instead of adding to them.
      write_lines.clear();
      // For "3000,30000" strtol stops at the comma, `at` moves past it, and the second number ends
      // at the terminator, which ends the loop.
      for (const char* at = argv[i + 1]; *at;) {
        char* end = nullptr;
        write_lines.push_back(static_cast<int>(std::strtol(at, &end, 10)));
        at = *end == ',' ? end + 1 : end;
        // Stops at a character that is not a comma, where strtol might make no progress and the
        // loop would never end. "3000x5" keeps just 3000.
        if (end == at && *at) break;
      }
    }
  }
  std::printf("building the write histories (%zu lengths)...\n", write_lines.size());
  const bool writes_met = ledgora::bench::write_costs(write_lines, runs);
  // Leaves before the large fixture is built, with the same exit codes as the full run.
  if (writes_only) return writes_met ? 0 : 3;
  return ledgora::bench::run(customers, entries, runs, clients, requests, writes_met);
}
