// The organization's present position: the balance sheet (who owes whom, in
// money and per product in nuts, with the warehouse stock) and the summary
// (totals and per-product stock, custody, own stock, cost and value).
//
// Stock counts payable kilograms: deposits in minus sales out; purchases move
// nuts from custody to own stock and leave the stock unchanged. Customers
// that were deleted still count: what they owe or are owed does not vanish.
#pragma once

#include <cstdint>
#include <map>

#include "api/http.h"

namespace ledgora::api {

void add_balance_routes(Router& router);

// Running totals per product of an organization (kept by every entry write).
struct ProductFlows {
  int64_t deposited = 0;  // payable centi-kg brought in
  int64_t purchased = 0;  // payable centi-kg bought
  int64_t purchased_amount = 0;
  int64_t sold = 0;
  int64_t stock() const { return deposited - sold; }
};
Outcome<std::map<int64_t, ProductFlows>> product_flows(db::Database& db, const std::string& org);

}  // namespace ledgora::api
