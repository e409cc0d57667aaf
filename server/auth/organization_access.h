// Shared pieces of the organization endpoints: who the caller is in an
// organization, the administrator rule, and paged lists.
#pragma once

#include <string>
#include <vector>

#include "fapi_call.h"
#include "records.h"
#include "sessions.h"

namespace ledgora::auth {

ServiceError org_unauthorized();
// "There has to be at least one administrator".
ServiceError last_admin();

struct Member {
  SessionRow session;
  std::string role;
};

// The current session's user as a member of `org_id` (404-style error for
// outsiders), or additionally an administrator (403 for other members).
Result<Member> member_of(Call& call, const std::string& org_id, ServiceError& err);
Result<Member> admin_of(Call& call, const std::string& org_id, ServiceError& err);

Result<std::int64_t> count_admins(db::Database& db, const std::string& org_id);

// Pages `SELECT x.id <from_where>` by limit/offset in creation order, mapping
// each id with `to_json`; answers {data, total_count}.
template <class ToJson>
Answer paged(Call& call, const std::string& from_where, const std::vector<std::string>& args,
             ToJson to_json) {
  auto count = call.db.prepare("SELECT COUNT(*) " + from_where);
  if (!count) return internal_error(count.error().message);
  for (std::size_t i = 0; i < args.size(); ++i) count->bind(int(i + 1), args[i]);
  auto crow = count->step();
  if (!crow) return internal_error(crow.error().message);
  const std::int64_t total = count->get_int64(0);
  count->reset();
  auto st = call.db.prepare("SELECT x.id " + from_where +
                            " ORDER BY x.created_at, x.rowid LIMIT ? OFFSET ?");
  if (!st) return internal_error(st.error().message);
  for (std::size_t i = 0; i < args.size(); ++i) st->bind(int(i + 1), args[i]);
  st->bind(int(args.size() + 1), call.limit()).bind(int(args.size() + 2), call.offset());
  nlohmann::json data = nlohmann::json::array();
  while (true) {
    auto row = st->step();
    if (!row) return internal_error(row.error().message);
    if (!row.value()) break;
    auto j = to_json(st->get_string(0));
    if (!j) return internal_error(j.error().message);
    data.push_back(j.value());
  }
  return Answer::list(data, total);
}

}  // namespace ledgora::auth
