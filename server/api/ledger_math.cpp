/*
 * Integer arithmetic for weights, amounts, VAT and averages: products are formed in Wide and
 * rounded once by round_div, and to_figure narrows a value to 64 bits or yields nullopt beyond
 * kMaxFigure.
 */
#include "api/ledger_math.h"

namespace ledgora::api {

std::optional<int64_t> to_figure(Wide value) {
  if (value > kMaxFigure || value < -kMaxFigure) return std::nullopt;
  return static_cast<int64_t>(value);
}

// Halves round away from zero: 3 / 2 gives (6 + 2) / 4 = 2, and −3 / 2 gives −2. The divisor must
// be positive.
Wide round_div(Wide a, Wide b) {
  if (a < 0) return -round_div(-a, b);
  return (2 * a + b) / (2 * b);
}

Wide payable_weight(int64_t gross, std::optional<int64_t> yield, int64_t base) {
  if (gross <= 0) return 0;
  if (!yield || *yield == 0) return gross;
  if (*yield < 0 || base <= 0) return 0;
  return round_div(Wide{gross} * *yield, base);
}

Wide amount_for(int64_t weight, int64_t unit_price) {
  if (weight <= 0 || unit_price <= 0) return 0;
  return round_div(Wide{weight} * unit_price, 100);
}

Wide vat_for(Wide net, int64_t rate) {
  if (rate <= 0) return 0;
  return round_div(net * rate, 10000);
}

std::optional<Wide> average_per(Wide total, Wide count) {
  if (count == 0) return std::nullopt;
  if (count < 0) return round_div(-total * 100, -count);
  return round_div(total * 100, count);
}

}  // namespace ledgora::api
