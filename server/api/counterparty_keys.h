// The columns a counterparty is shown, found and ordered by, all derived from
// its name fields: the display name, the folded search text and the two
// Turkish collation keys (see turkish_text.h). Pure functions apart from
// refresh_name_keys(); thread-safe.
#pragma once

#include <optional>
#include <string>

#include "db/database.h"
#include "ledgora/result.h"

namespace ledgora::api {

struct CounterpartyNames {
  std::string kind;  // person or company
  std::optional<std::string> first_name, last_name, company_name, phone, national_id, tax_number;
};

struct NameKeys {
  // "First Last" for a person; the title for a company.
  std::string display_name;
  // Folded display name, names, phone (also as digits only), national ID and
  // tax number, one per line.
  std::string search_text;
  // Bytes, stored as BLOBs: last name then first name, and first name then
  // last name; a company's title stands for both.
  std::string sort_last;
  std::string sort_first;
};

NameKeys name_keys(const CounterpartyNames& names);

// Recomputes search_text, sort_last and sort_first of every stored
// counterparty, in the caller's transaction: the schema step to run whenever
// the folding or collation rules change.
Status refresh_name_keys(db::Database& db);

}  // namespace ledgora::api
