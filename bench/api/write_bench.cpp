/*
 * Measures whether writing for one customer gets slower as that customer's history grows. For each
 * length it builds a database, serves it and times purchases being recorded, edited and deleted
 * over HTTP. Each run deletes what it recorded, so the number of entries stays the same between
 * runs. The medians at the first and last lengths are then compared.
 */
#include "write_bench.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <string>

#include "api/api.h"
#include "api/calendar.h"
#include "api/counterparty_keys.h"
#include "api/entry_store.h"
#include "api/ledger_math.h"
#include "db/database.h"
#include "db/migrations.h"
#include "db/test_support.h"
#include "db/transaction.h"
#include "served_api.h"

namespace ledgora::bench {
namespace {

using Clock = std::chrono::steady_clock;

// The SQL in build_history repeats this name as a literal, so the two must change together.
constexpr const char* kOrg = "org_writes";

// The ids and dates that measure needs to write into the history. The days are ISO strings, ready
// for a request body.
struct History {
  int64_t customer = 0, product = 0;
  std::string newest_day, week_back_day, middle_day;
};

// One grower with `lines` entries, about four a day (deposits, purchases of
// part of them, payouts), recorded in date order the way the API records them.
Result<History> build_history(const std::string& path, int lines) {
  auto opened = db::Database::open(path);
  if (!opened) return opened.error();
  db::Database& db = *opened;
  db::Migrations migrations;
  api::register_api_schema(migrations);
  if (auto s = migrations.apply(db); !s) return s.error();
  // Product, customer, entries and balances are committed together, so a failure on the way does
  // not leave a partly filled history.
  auto tx = db::Transaction::begin(db);
  if (!tx) return tx.error();
  History h;
  if (auto s = db.exec("INSERT INTO products(org_id, name, base_yield, vat_rate, created_at) "
                       "VALUES('org_writes', 'Fındık', 5000, 100, 0)");
      !s) {
    return s.error();
  }
  h.product = db.last_insert_rowid();
  if (auto s = db.exec("INSERT INTO market_prices(org_id, product_id, unit_price, effective_at, "
                       "created_at) VALUES('org_writes', " +
                       std::to_string(h.product) + ", 14000, 0, 0)");
      !s) {
    return s.error();
  }
  const api::NameKeys keys = api::name_keys({"person", "Mehmet", "Yılmaz", std::nullopt});
  auto cp = db.prepare(
      "INSERT INTO counterparties(org_id, kind, first_name, last_name, display_name, search_text, "
      "sort_last, sort_first, created_at) VALUES(?1, 'person', 'Mehmet', 'Yılmaz', ?2, ?3, ?4, ?5, "
      "0)");
  if (!cp) return cp.error();
  cp->bind(1, kOrg)
      .bind(2, keys.display_name)
      .bind(3, keys.search_text)
      .bind(4, db::Blob{keys.sort_last})
      .bind(5, db::Blob{keys.sort_first});
  if (auto s = cp->run(); !s) return s.error();
  h.customer = db.last_insert_rowid();

  const api::Day first = *api::Day::parse("2020-08-01");
  const api::Blame blame{"amount", "grossWeightKg"};
  for (int i = 0; i < lines; ++i) {
    api::EntryFields e;
    // Integer division puts four consecutive entries on each day, so dates never go backwards.
    e.entry_date = first.plus(i / 4).to_string();
    e.counterparty_id = h.customer;
    // Each group of four is two deposits, a purchase and a payout, by the remainder 0, 1, 2 and 3.
    if (i % 4 == 3) {
      e.type = "payout";
      // The remainder varies the amounts in a repeating cycle without a random source: entry 3
      // gets 100000 + 3 * 1000 = 103000.
      e.amount = 100000 + i % 97 * 1000;
    } else {
      e.type = i % 4 == 2 ? "purchase" : "deposit";
      e.product_id = h.product;
      e.base_yield_rate = 5000;
      e.payable_weight = 50000 + i % 89 * 1000;
      if (e.type == "deposit") {
        e.gross_weight = e.payable_weight;
      } else {
        e.unit_price = 14000;
        e.amount = api::to_figure(api::amount_for(*e.payable_weight, *e.unit_price));
      }
    }
    if (auto id = api::insert_entry(db, kOrg, e, blame); !id) return make_error(id.error().message);
  }
  // One refresh after all inserts brings the stored balance up to date before the server reads it.
  if (auto s = api::refresh_counterparty(db, kOrg, h.customer, blame); !s) {
    return make_error(s.error().message);
  }
  if (auto s = tx->commit(); !s) return s.error();
  if (auto s = db.exec("ANALYZE"); !s) return s.error();
  // For 3,000 lines these are 749, 742 and 374 days after the first day. At least 29 lines are
  // needed for the week-back day not to fall before the history starts.
  h.newest_day = first.plus((lines - 1) / 4).to_string();
  h.week_back_day = first.plus((lines - 1) / 4 - 7).to_string();
  h.middle_day = first.plus((lines - 1) / 8).to_string();
  return h;
}

struct Stats {
  double p50 = 0, p95 = 0;
};

// Sorts its own copy and reads the percentiles by rank. There must be at least one sample.
Stats stats_of(std::vector<double> ms) {
  std::sort(ms.begin(), ms.end());
  auto at = [&](double q) {
    return ms[std::min(ms.size() - 1, static_cast<size_t>(q * static_cast<double>(ms.size())))];
  };
  return {at(0.5), at(0.95)};
}

// The writes measured, each run taking the history back to where it was: a
// purchase on the newest day, its edit and its deletion, then purchases
// dated a week back and in the middle of the history (each deleted again,
// untimed).
using Costs = std::map<std::string, Stats>;
// These names tie the steps together: measure picks them by index and stores its samples under
// them, and write_costs looks the results up by them. The word "middle" in the last one also
// decides that it is shown without a target.
const char* const kWrites[] = {"record (newest day)", "edit (newest day)", "delete (newest day)",
                               "record (backdated a week)", "record (backdated to middle)"};

// Serves the history and plays the writes in a fixed order over one kept-alive connection. The
// first failed request ends the measurement with its error.
Result<Costs> measure(const std::string& path, const History& h, int runs) {
  auto served = ServedApi::start(path, kOrg);
  if (!served) return served.error();
  auto client = (*served)->client();
  const httplib::Headers& auth = (*served)->auth();
  std::map<std::string, std::vector<double>> ms;
  // One request, timed under `name` when `timed`; its answer's data.
  auto send = [&](const char* name, bool timed, int expected,
                  const std::function<httplib::Result()>& call) -> Result<nlohmann::json> {
    const auto start = Clock::now();
    // Only the call is timed; checking the status and parsing the body come after the clock is
    // read.
    auto res = call();
    const double took = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    if (!res || res->status != expected) {
      return make_error(std::string(name) + ": " + (res ? res->body : "no answer"));
    }
    if (timed) ms[name].push_back(took);
    // A deletion answers 204 without a body, which would not parse as JSON, so a null value stands
    // for it.
    if (res->body.empty()) return nlohmann::json();
    return nlohmann::json::parse(res->body)["data"];
  };
  // Records a purchase dated `day` and expects 201. The ids travel as strings in the request body.
  auto record = [&](const char* name, bool timed, const std::string& day) {
    return send(name, timed, 201, [&] {
      return client->Post("/api/v1/purchases", auth,
                          nlohmann::json{{"entryDate", day},
                                         {"counterpartyId", std::to_string(h.customer)},
                                         {"productId", std::to_string(h.product)},
                                         {"payableWeightKg", 250},
                                         {"unitPrice", 140}}
                              .dump(),
                          "application/json");
    });
  };
  auto remove = [&](const char* name, bool timed, const std::string& id) {
    return send(name, timed, 204,
                [&] { return client->Delete(("/api/v1/ledger-entries/" + id).c_str(), auth); });
  };
  // Runs -3 to -1 do the same writes untimed, so their samples never reach `ms`.
  for (int run = -3; run < runs; ++run) {  // three to warm up
    const bool timed = run >= 0;
    auto made = record(kWrites[0], timed, h.newest_day);
    if (!made) return made.error();
    // The new entry's id, needed to edit and then delete this same purchase.
    const std::string id = (*made)["id"];
    auto edited = send(kWrites[1], timed, 200, [&] {
      return client->Put(
          ("/api/v1/purchases/" + id).c_str(), auth,
          nlohmann::json{{"entryDate", h.newest_day}, {"payableWeightKg", 300}, {"unitPrice", 141}}
              .dump(),
          "application/json");
    });
    if (!edited) return edited.error();
    // Deleted before the backdated purchases, so each of them meets the original history.
    if (auto gone = remove(kWrites[2], timed, id); !gone) return gone.error();
    // The pairs hold pointers to the days, which avoids copying the strings; `h` outlives the
    // loop.
    for (auto [name, day] :
         {std::pair{kWrites[3], &h.week_back_day}, std::pair{kWrites[4], &h.middle_day}}) {
      auto back = record(name, timed, *day);
      if (!back) return back.error();
      // Untimed clean-up; the name serves only the error message here.
      if (auto gone = remove(name, false, (*back)["id"]); !gone) return gone.error();
    }
  }
  Costs out;
  for (const auto& [write, times] : ms) out[write] = stats_of(times);
  return out;
}

}  // namespace

// Returns false as soon as a history or a measurement fails, without printing the table.
bool write_costs(const std::vector<int>& history_lines, int runs) {
  std::map<int, Costs> by_length;
  for (int lines : history_lines) {
    // Made anew in each pass, so every length has its own database.
    db::testing::TempDir dir;
    const std::string path = dir.file("writes.db");
    auto history = build_history(path, lines);
    if (!history) {
      std::fprintf(stderr, "write history: %s\n", history.error().message.c_str());
      return false;
    }
    auto costs = measure(path, *history, runs);
    if (!costs) {
      std::fprintf(stderr, "writes: %s\n", costs.error().message.c_str());
      return false;
    }
    by_length[lines] = *costs;
  }
  // Taken by position, not by size, so the list must not be empty and should run from short to
  // long.
  const int shortest = history_lines.front(), longest = history_lines.back();
  std::printf("\n%-30s", "write on one customer");
  for (int lines : history_lines) std::printf(" %6d lines p50/p95 ms", lines);
  std::printf(" %7s  %s\n", "x short", "target");
  bool all_met = true;
  for (const char* write : kWrites) {
    std::printf("%-30s", write);
    for (int lines : history_lines) {
      const Stats& s = by_length[lines][write];
      std::printf(" %12.2f / %8.2f", s.p50, s.p95);
    }
    // The medians: a commit's fsync on a shared disk makes the tails noise.
    const double short_p50 = by_length[shortest][write].p50;
    const double long_p50 = by_length[longest][write].p50;
    // Printed for the reader only; the target is decided by the limit below.
    const double ratio = long_p50 / std::max(short_p50, 0.001);
    const bool shown_only = std::string(write).find("middle") != std::string::npos;
    // With a short median of 4 ms the long one may reach 6.5 ms. The fixed 0.5 ms keeps tiny
    // differences between very fast writes from missing the target.
    const bool met = long_p50 <= 1.5 * short_p50 + 0.5;
    // The row for the middle of the history is printed but never affects the result.
    if (!shown_only) all_met = all_met && met;
    std::printf(" %7.2f  %s\n", ratio, shown_only ? "(shown)" : met ? "met" : "MISSED");
  }
  return all_met;
}

}  // namespace ledgora::bench
