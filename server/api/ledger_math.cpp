#include "api/ledger_math.h"

namespace ledgora::api {

int64_t round_div(int64_t a, int64_t b) {
  if (a < 0) return -round_div(-a, b);
  return (2 * a + b) / (2 * b);
}

int64_t payable_weight(int64_t gross, std::optional<int64_t> yield, int64_t base) {
  if (gross <= 0) return 0;
  if (!yield || *yield == 0) return gross;
  if (*yield < 0 || base <= 0) return 0;
  return round_div(gross * *yield, base);
}

int64_t amount_for(int64_t weight, int64_t unit_price) {
  if (weight <= 0 || unit_price <= 0) return 0;
  return round_div(weight * unit_price, 100);
}

int64_t vat_for(int64_t net, int64_t rate) {
  if (rate <= 0) return 0;
  return round_div(net * rate, 10000);
}

std::optional<int64_t> average_per(int64_t total, int64_t count) {
  if (count == 0) return std::nullopt;
  if (count < 0) return round_div(-total * 100, -count);
  return round_div(total * 100, count);
}

}  // namespace ledgora::api
