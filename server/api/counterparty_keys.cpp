/*
 * Derives a customer's display name, search text and sort keys from its name fields. name_keys()
 * does the work for a single record, and refresh_name_keys() runs it over the whole table and
 * writes back the folded text and keys.
 */
#include "api/counterparty_keys.h"

#include <cstdint>
#include <utility>
#include <vector>

#include "api/turkish_text.h"

namespace ledgora::api {

namespace {

std::string display_name(const CounterpartyNames& n) {
  // A company without a title falls back to its person names, and a person without names to the
  // company name.
  if (n.kind == "company" && n.company_name) return *n.company_name;
  std::string name = n.first_name.value_or("");
  if (n.last_name) name += (name.empty() ? "" : " ") + *n.last_name;
  return name.empty() ? n.company_name.value_or("") : name;
}

}  // namespace

NameKeys name_keys(const CounterpartyNames& n) {
  NameKeys keys;
  keys.display_name = display_name(n);
  std::string all = keys.display_name;
  for (const auto* part :
       {&n.first_name, &n.last_name, &n.company_name, &n.phone, &n.national_id, &n.tax_number}) {
    // The line break keeps a search from matching across the end of one field and the start of the
    // next.
    if (*part) all += "\n" + **part;
  }
  if (n.phone) all += "\n" + digits_only(*n.phone);
  keys.search_text = search_fold(all);
  const bool company = n.kind == "company";
  const std::string last = company ? keys.display_name : n.last_name.value_or("");
  const std::string first = company ? keys.display_name : n.first_name.value_or("");
  // The same two names in swapped order: the second one decides among equal first ones.
  keys.sort_last = turkish_sort_key(last, first);
  keys.sort_first = turkish_sort_key(first, last);
  return keys;
}

Status refresh_name_keys(db::Database& db) {
  auto rows = db.prepare(
      "SELECT id, kind, first_name, last_name, company_name, phone, national_id, tax_number "
      "FROM counterparties");
  if (!rows) return rows.error();
  // Read everything first: updating rows under a running scan of the same
  // table is left undefined by SQLite.
  std::vector<std::pair<int64_t, NameKeys>> all;
  while (true) {
    auto row = rows->step();
    if (!row) return row.error();
    if (!*row) break;
    all.emplace_back(
        rows->get_int64(0),
        name_keys({rows->get_string(1), rows->get_optional_string(2), rows->get_optional_string(3),
                   rows->get_optional_string(4), rows->get_optional_string(5),
                   rows->get_optional_string(6), rows->get_optional_string(7)}));
  }
  // The display name is not written, as folding and collation do not affect it.
  auto store = db.prepare(
      "UPDATE counterparties SET search_text = ?2, sort_last = ?3, sort_first = ?4 WHERE id = ?1");
  if (!store) return store.error();
  for (const auto& [id, keys] : all) {
    // SQLite refuses new bindings on a statement that has run until it is reset.
    store->reset();
    store->bind(1, id)
        .bind(2, keys.search_text)
        .bind(3, db::Blob{keys.sort_last})
        .bind(4, db::Blob{keys.sort_first});
    if (auto s = store->run(); !s) return s;
  }
  return {};
}

}  // namespace ledgora::api
