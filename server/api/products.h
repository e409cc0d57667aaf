// Products with their base yield and VAT rate, and their market prices.
// Members read and enter prices; only administrators create, change or
// delete products (ORG_ADMIN_REQUIRED).
#pragma once

#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "api/http.h"

namespace ledgora::api {

void add_product_routes(Router& router);

struct ProductInfo {
  int64_t id = 0;
  std::string name;
  std::optional<int64_t> base_yield;  // hundredths of a percent
  std::optional<int64_t> vat_rate;
};

// A live product of `org`, or PRODUCT_NOT_FOUND.
Outcome<ProductInfo> require_product(db::Database& db, const std::string& org, int64_t id);

// The unit price (kuruş/kg) in force at `at_ms`, nullopt when none was entered.
Outcome<std::optional<int64_t>> price_at(db::Database& db, int64_t product_id, int64_t at_ms);

}  // namespace ledgora::api
