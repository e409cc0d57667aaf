// The ledger's arithmetic on integer hundredths (kuruş, centi-kg, hundredths
// of a percent). Every figure the server stores or reports is computed here,
// rounded half up exactly as the client's preview rounds, never through
// binary floating point. Pure functions; thread-safe.
#pragma once

#include <cstdint>
#include <optional>

namespace ledgora::api {

// a ÷ b rounded to the nearest integer, halves upward: (2a + b) ÷ 2b.
// Defined for a >= 0, b > 0; a negative `a` rounds its magnitude and keeps the sign.
int64_t round_div(int64_t a, int64_t b);

// Payable ("esas") centi-kg of `gross` centi-kg at yield `yield` against base
// yield `base` (both hundredths of a percent): gross × yield ÷ base, half up.
// No yield (nullopt or 0) leaves the gross weight unchanged; a non-positive
// gross or base gives 0.
int64_t payable_weight(int64_t gross, std::optional<int64_t> yield, int64_t base);

// Kuruş for `weight` centi-kg at `unit_price` kuruş per kg, half up;
// 0 when either is not positive.
int64_t amount_for(int64_t weight, int64_t unit_price);

// VAT in kuruş on `net` kuruş at `rate` hundredths of a percent, half up.
int64_t vat_for(int64_t net, int64_t rate);

// Average of `total` over `count` in the same hundredths (e.g. kuruş per kg
// from kuruş and centi-kg), half up; nullopt when count is 0.
std::optional<int64_t> average_per(int64_t total, int64_t count);

}  // namespace ledgora::api
