/*
 * Answers the customer requests of one organization from SQLite. A write parses the body, stores
 * it together with name keys derived from it, commits, and then reads the record back through
 * load_counterparty(), so the reply shows what the database holds. Reads turn rows into JSON by
 * column position and then add the custody figures with a second query. Statements on the customer
 * table are limited to the caller's organization, and a deleted row is treated as missing. Version
 * numbers guard update and delete against overwriting a newer state.
 */
#include "api/counterparties.h"

#include <map>

#include "api/calendar.h"
#include "api/counterparty_keys.h"
#include "api/turkish_text.h"
#include "api/validation.h"
#include "db/sqlite_error.h"
#include "db/transaction.h"

namespace ledgora::api {

namespace {

// row_json() reads these columns by position, so a column added or moved here must be matched
// there. The prefix requires the table to be aliased as c in the query.
constexpr const char* kColumns =
    "c.id, c.version, c.kind, c.display_name, c.first_name, c.last_name, c.company_name, "
    "c.tax_number, c.tax_office, c.phone, c.national_id, c.address, c.notes, c.balance, "
    "c.created_at";

nlohmann::json opt_text(const db::Statement& s, int col) {
  if (s.is_null(col)) return nullptr;
  return s.get_string(col);
}

// Expects the statement to stand on a row selected with kColumns. The id goes out as a string,
// which attach_deposits() relies on when it matches records, and `deposits` starts empty so that a
// customer without custody still has the array.
nlohmann::json row_json(const db::Statement& s) {
  return {{"id", std::to_string(s.get_int64(0))},
          {"version", s.get_int64(1)},
          {"kind", s.get_string(2)},
          {"displayName", s.get_string(3)},
          {"firstName", opt_text(s, 4)},
          {"lastName", opt_text(s, 5)},
          {"companyName", opt_text(s, 6)},
          {"taxNumber", opt_text(s, 7)},
          {"taxOffice", opt_text(s, 8)},
          {"phone", opt_text(s, 9)},
          {"nationalId", opt_text(s, 10)},
          {"address", opt_text(s, 11)},
          {"notes", opt_text(s, 12)},
          {"balance", decimal_json(s.get_int64(13))},
          {"createdAt", format_instant(s.get_int64(14))},
          {"deposits", nlohmann::json::array()}};
}

// Adds `deposits` to each record of `items` (keyed by id) in one query.
Check attach_deposits(db::Database& db, const std::string& org, nlohmann::json& items) {
  // An empty page needs no custody query.
  if (items.empty()) return done();
  // Ids 3 and 7 become "3,7", which the query wraps into the JSON array [3,7] for json_each.
  std::string ids;
  for (const auto& item : items) {
    if (!ids.empty()) ids += ',';
    ids += item["id"].get<std::string>();
  }
  // The id list is bound as one text and split by SQLite, never spliced into SQL.
  LEDGORA_TRY(auto stmt,
              db.prepare("SELECT cu.counterparty_id, cu.product_id, cu.deposit_kg FROM custody cu "
                         "WHERE cu.org_id = ?1 AND cu.counterparty_id IN "
                         "(SELECT value FROM json_each('[' || ?2 || ']')) ORDER BY cu.product_id"));
  stmt.bind(1, org).bind(2, ids);
  std::map<std::string, nlohmann::json*> by_id;
  // The map points into `items`, so no record may be added to or removed from it while the map is
  // in use. Filling the `deposits` inside a record moves none of them.
  for (auto& item : items) by_id[item["id"].get<std::string>()] = &item;
  while (true) {
    LEDGORA_TRY(bool row, stmt.step());
    if (!row) break;
    auto it = by_id.find(std::to_string(stmt.get_int64(0)));
    if (it == by_id.end()) continue;
    (*it->second)["deposits"].push_back({{"productId", std::to_string(stmt.get_int64(1))},
                                         {"depositKg", decimal_json(stmt.get_int64(2))}});
  }
  return done();
}

struct CounterpartyBody {
  std::string kind;
  std::optional<std::string> first_name, last_name, company_name, tax_number, tax_office, phone,
      national_id, address, notes;
  CounterpartyNames names() const {
    return {kind, first_name, last_name, company_name, phone, national_id, tax_number};
  }
};

// False for a missing value but true for an empty one, as no wrong character is found in it.
// Callers therefore test the length too.
bool digits(const std::optional<std::string>& s) {
  return s && s->find_first_not_of("0123456789") == std::string::npos;
}

// Problems are collected in the reader and reported together by finish(), so a body with two bad
// fields names both. The body is returned only if none was found.
Outcome<CounterpartyBody> read_body(const nlohmann::json& json) {
  BodyReader r(json);
  CounterpartyBody b;
  auto kind = r.text("kind", 20);
  if (!kind) {
    r.add("kind", std::string(kNotNull));
  } else if (*kind != "person" && *kind != "company") {
    r.add("kind", "must be person or company");
  } else {
    b.kind = *kind;
  }
  // The kind decides which names are required. If it was missing or unknown, b.kind is still empty
  // and none is, so the client sees the error about the kind without misleading ones about names.
  b.first_name = r.text("firstName", 100, b.kind == "person");
  b.last_name = r.text("lastName", 100, b.kind == "person");
  b.company_name = r.text("companyName", 200, b.kind == "company");
  // A person's company name is dropped before it can be stored or get into the search text. A
  // company keeps the first and last name it was sent.
  if (b.kind == "person") b.company_name.reset();
  b.tax_number = r.text("taxNumber", 11);
  // The reader is given the upper limit of 11, which leaves the digits and the lower limit to
  // check here.
  if (b.tax_number && (!digits(b.tax_number) || b.tax_number->size() < 10)) {
    r.add("taxNumber", "must be 10 or 11 digits");
  }
  b.tax_office = r.text("taxOffice", 100);
  b.phone = r.text("phone", 40);
  b.national_id = r.text("nationalId", 11);
  if (b.national_id && (!digits(b.national_id) || b.national_id->size() != 11)) {
    r.add("nationalId", "must be 11 digits");
  }
  b.address = r.text("address", 500);
  b.notes = r.text("notes", 1000);
  LEDGORA_CHECK(r.finish());
  return b;
}

// Binds the shared columns ?3..?16 of insert and update.
void bind_body(db::Statement& s, const CounterpartyBody& b) {
  // The display name, search text and sort keys are computed from the same body that is being
  // stored, so they cannot drift from the names. Callers bind ?1 and ?2 themselves: these are
  // organization and creation time for the insert, id and organization for the update.
  const NameKeys keys = name_keys(b.names());
  s.bind(3, b.kind)
      .bind(4, b.first_name)
      .bind(5, b.last_name)
      .bind(6, b.company_name)
      .bind(7, b.tax_number)
      .bind(8, b.tax_office)
      .bind(9, b.phone)
      .bind(10, b.national_id)
      .bind(11, b.address)
      .bind(12, b.notes)
      .bind(13, keys.display_name)
      .bind(14, keys.search_text)
      .bind(15, db::Blob{keys.sort_last})
      .bind(16, db::Blob{keys.sort_first});
}

// Both writers answer a unique violation with this, whichever index raised it. Another unique
// index on the table would need its own distinction.
ApiError duplicate_national_id() {
  return ApiError::on_field(409, "CONFLICT", "A counterparty with this national ID exists",
                            "nationalId");
}

Outcome<Reply> create(Request& r) {
  // A bad body is refused before a transaction is opened.
  LEDGORA_TRY(auto body, read_body(r.body));
  LEDGORA_TRY(auto tx, db::Transaction::begin(r.db));
  LEDGORA_TRY(
      auto stmt,
      r.db.prepare(
          "INSERT INTO counterparties(org_id, created_at, kind, first_name, last_name, "
          "company_name, "
          "tax_number, tax_office, phone, national_id, address, notes, display_name, search_text, "
          "sort_last, sort_first) VALUES(?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, ?13, "
          "?14, "
          "?15, ?16)"));
  stmt.bind(1, r.caller.org_id).bind(2, now_ms());
  bind_body(stmt, body);
  if (auto s = stmt.run(); !s) {
    if (db::is_unique_violation(s.error())) return duplicate_national_id();
    return ApiError::internal(s.error());
  }
  // SQLite keeps just the latest rowid per connection, so it is read before another insert can
  // replace it.
  const int64_t id = r.db.last_insert_rowid();
  LEDGORA_CHECK(tx.commit());
  // The insert sets neither version nor balance. Reading the row back picks up the values the
  // database gave them.
  LEDGORA_TRY(auto json, load_counterparty(r.db, r.caller.org_id, id));
  return Reply{201, json, json["version"].get<int64_t>()};
}

Outcome<Reply> update(Request& r) {
  LEDGORA_TRY(int64_t id, r.path_id());
  LEDGORA_TRY(auto expected, r.if_match());
  LEDGORA_TRY(auto body, read_body(r.body));
  LEDGORA_TRY(auto tx, db::Transaction::begin(r.db));
  // The version is read in the same transaction that raises it, so no other write can come between
  // the check and the update.
  LEDGORA_TRY(
      auto current,
      r.db.prepare(
          "SELECT version FROM counterparties WHERE id = ?1 AND org_id = ?2 AND deleted = 0"));
  current.bind(1, id).bind(2, r.caller.org_id);
  LEDGORA_TRY(bool found, current.step());
  // Existence is checked before the version: a deleted or foreign customer gives 404 even if the
  // version sent is stale. Without an expected version the check below is skipped and the update
  // goes ahead.
  if (!found) return ApiError::not_found("COUNTERPARTY_NOT_FOUND", "Counterparty not found");
  if (expected && *expected != current.get_int64(0)) return ApiError::precondition_failed();
  // The body replaces the whole record: a field left out of the request is bound as null and
  // clears its column.
  LEDGORA_TRY(
      auto stmt,
      r.db.prepare(
          "UPDATE counterparties SET kind = ?3, first_name = ?4, last_name = ?5, company_name = "
          "?6, "
          "tax_number = ?7, tax_office = ?8, phone = ?9, national_id = ?10, address = ?11, "
          "notes = ?12, display_name = ?13, search_text = ?14, sort_last = ?15, sort_first = ?16, "
          "version = version + 1 WHERE id = ?1 AND org_id = ?2"));
  stmt.bind(1, id).bind(2, r.caller.org_id);
  bind_body(stmt, body);
  // An update can clash as well, when it takes over a national ID held by another customer.
  if (auto s = stmt.run(); !s) {
    if (db::is_unique_violation(s.error())) return duplicate_national_id();
    return ApiError::internal(s.error());
  }
  LEDGORA_CHECK(tx.commit());
  LEDGORA_TRY(auto json, load_counterparty(r.db, r.caller.org_id, id));
  return Reply{200, json, json["version"].get<int64_t>()};
}

Outcome<Reply> remove(Request& r) {
  LEDGORA_TRY(int64_t id, r.path_id());
  LEDGORA_TRY(auto expected, r.if_match());
  LEDGORA_TRY(auto tx, db::Transaction::begin(r.db));
  LEDGORA_TRY(
      auto current,
      r.db.prepare(
          "SELECT version FROM counterparties WHERE id = ?1 AND org_id = ?2 AND deleted = 0"));
  current.bind(1, id).bind(2, r.caller.org_id);
  LEDGORA_TRY(bool found, current.step());
  if (!found) return ApiError::not_found("COUNTERPARTY_NOT_FOUND", "Counterparty not found");
  if (expected && *expected != current.get_int64(0)) return ApiError::precondition_failed();
  // The row stays in place and is only flagged, so what refers to its id still finds it. Reads
  // filter on the flag, which is why a second delete gives 404.
  LEDGORA_TRY(auto stmt, r.db.prepare("UPDATE counterparties SET deleted = 1, version = version + "
                                      "1 WHERE id = ?1 AND org_id = ?2"));
  stmt.bind(1, id).bind(2, r.caller.org_id);
  LEDGORA_CHECK(stmt.run());
  LEDGORA_CHECK(tx.commit());
  return Reply::no_content();
}

Outcome<Reply> get_one(Request& r) {
  LEDGORA_TRY(int64_t id, r.path_id());
  LEDGORA_TRY(auto json, load_counterparty(r.db, r.caller.org_id, id));
  return Reply{200, json, json["version"].get<int64_t>()};
}

// Turns "property" or "property,direction" into an ORDER BY list. "createdAt,desc" becomes
// "c.created_at DESC, c.id DESC". An empty direction, as in "lastName,", is refused, and without a
// sort parameter the last name is used, ascending.
Outcome<std::string> order_by(const std::optional<std::string>& sort) {
  std::string key = sort.value_or("lastName");
  bool desc = false;
  if (auto comma = key.find(','); comma != std::string::npos) {
    std::string dir = key.substr(comma + 1);
    key = key.substr(0, comma);
    if (dir == "desc") {
      desc = true;
    } else if (dir != "asc") {
      return ApiError{400, "SORT_PROPERTY_INVALID", "Unknown sort direction: " + dir, {}};
    }
  }
  const char* d = desc ? " DESC" : "";
  // SQL applies DESC to a single column, so it is repeated after each name.
  auto cols = [&](std::initializer_list<const char*> names) {
    std::string out;
    for (const char* n : names) out += std::string(out.empty() ? "" : ", ") + n + d;
    return out;
  };
  // The id at the end settles ties. Without it, customers with equal keys could change places
  // between two requests and show up on two pages or on none.
  if (key == "lastName" || key == "displayName") return cols({"c.sort_last", "c.id"});
  if (key == "firstName") return cols({"c.sort_first", "c.id"});
  if (key == "createdAt") return cols({"c.created_at", "c.id"});
  return ApiError{400, "SORT_PROPERTY_INVALID", "Cannot sort by " + key, {}};
}

Outcome<Reply> list(Request& r) {
  LEDGORA_TRY(auto page, read_page(r, 20));
  LEDGORA_TRY(std::string order, order_by(r.query("sort")));
  // The query goes through the same folding as the stored search_text, or the two would not match.
  // A query of blanks alone shrinks to nothing and then lists everyone.
  std::string q = search_fold(r.query("q").value_or(""));
  while (!q.empty() && std::isspace(static_cast<unsigned char>(q.back()))) q.pop_back();
  while (!q.empty() && std::isspace(static_cast<unsigned char>(q.front()))) q.erase(0, 1);
  // A query made of digits and separators also matches numbers typed without them.
  std::string q_digits =
      q.find_first_not_of("0123456789 -()+") == std::string::npos ? digits_only(q) : "";
  // instr() compares literally, so "%" and "_" have no special meaning. It also finds an empty
  // text in every row, hence the test that ?3 is not empty: a search for a name leaves it so.
  const std::string where =
      " FROM counterparties c WHERE c.org_id = ?1 AND c.deleted = 0 AND (?2 = '' OR "
      "instr(c.search_text, ?2) > 0 OR (?3 <> '' AND instr(c.search_text, ?3) > 0))";
  // The count uses the same condition and parameters as the page query, so the total and the pages
  // describe the same set of rows.
  LEDGORA_TRY(auto count, r.db.prepare("SELECT count(*)" + where));
  count.bind(1, r.caller.org_id).bind(2, q).bind(3, q_digits);
  LEDGORA_TRY(bool counted, count.step());
  const int64_t total = counted ? count.get_int64(0) : 0;
  // `order` is one of the fixed column lists above, never request text.
  LEDGORA_TRY(auto stmt, r.db.prepare(std::string("SELECT ") + kColumns + where + " ORDER BY " +
                                      order + " LIMIT ?4 OFFSET ?5"));
  stmt.bind(1, r.caller.org_id)
      .bind(2, q)
      .bind(3, q_digits)
      .bind(4, page.size)
      .bind(5, page.offset());
  nlohmann::json items = nlohmann::json::array();
  while (true) {
    LEDGORA_TRY(bool row, stmt.step());
    if (!row) break;
    items.push_back(row_json(stmt));
  }
  // One custody query serves the whole page, instead of one per customer.
  LEDGORA_CHECK(attach_deposits(r.db, r.caller.org_id, items));
  return Reply{200, page_json(std::move(items), page, total), std::nullopt};
}

}  // namespace

Outcome<nlohmann::json> load_counterparty(db::Database& db, const std::string& org, int64_t id) {
  LEDGORA_TRY(auto stmt, db.prepare(std::string("SELECT ") + kColumns +
                                    " FROM counterparties c WHERE c.id = ?1 AND c.org_id = ?2 "
                                    "AND c.deleted = 0"));
  stmt.bind(1, id).bind(2, org);
  LEDGORA_TRY(bool found, stmt.step());
  if (!found) return ApiError::not_found("COUNTERPARTY_NOT_FOUND", "Counterparty not found");
  // The single record is wrapped in an array so that attach_deposits() serves both this and the
  // list.
  nlohmann::json items = nlohmann::json::array({row_json(stmt)});
  LEDGORA_CHECK(attach_deposits(db, org, items));
  return items[0];
}

// Tests existence alone, without building the record or reading custody. A deleted customer fails
// like an unknown one.
Check require_counterparty(db::Database& db, const std::string& org, int64_t id) {
  LEDGORA_TRY(
      auto stmt,
      db.prepare("SELECT 1 FROM counterparties WHERE id = ?1 AND org_id = ?2 AND deleted = 0"));
  stmt.bind(1, id).bind(2, org);
  LEDGORA_TRY(bool found, stmt.step());
  if (!found) return ApiError::not_found("COUNTERPARTY_NOT_FOUND", "Counterparty not found");
  return done();
}

// The pattern takes any text as the id and leaves the check to path_id(), so "abc" is answered
// with INVALID_ID.
void add_counterparty_routes(Router& router) {
  router.get("/api/v1/counterparties", list);
  router.post("/api/v1/counterparties", create);
  router.get(R"(/api/v1/counterparties/([^/]+))", get_one);
  router.put(R"(/api/v1/counterparties/([^/]+))", update);
  router.del(R"(/api/v1/counterparties/([^/]+))", remove);
}

}  // namespace ledgora::api
