// The ledger's arithmetic on integer hundredths (kuruş, centi-kg, hundredths
// of a percent). Every figure the server stores or reports is computed here,
// rounded half up exactly as the client's preview rounds, never through
// binary floating point.
//
// Products, sums and averages are taken in 128 bits (Wide), where no ledger
// can overflow them; a result becomes a stored figure only through
// to_figure(), which refuses anything past kMaxFigure. Pure functions;
// thread-safe.
#pragma once

#include <cstdint>
#include <optional>

namespace ledgora::api {

// Figures stay below 2^54 and row counts below 2^63, so a product of two or a
// sum of any number of them stays far inside 128 bits.
__extension__ typedef __int128 Wide;

// The largest figure a JSON number carries exactly (2^53 hundredths). Stored
// figures never exceed it in magnitude.
inline constexpr int64_t kMaxFigure = int64_t{1} << 53;

// `value` as a storable figure; nullopt when its magnitude is past kMaxFigure.
std::optional<int64_t> to_figure(Wide value);

// a ÷ b rounded to the nearest integer, halves upward: (2a + b) ÷ 2b.
// Defined for b > 0; a negative `a` rounds its magnitude and keeps the sign.
Wide round_div(Wide a, Wide b);

// Payable ("esas") centi-kg of `gross` centi-kg at yield `yield` against base
// yield `base` (both hundredths of a percent): gross × yield ÷ base, half up.
// No yield (nullopt or 0) leaves the gross weight unchanged; a non-positive
// gross or base gives 0.
Wide payable_weight(int64_t gross, std::optional<int64_t> yield, int64_t base);

// Kuruş for `weight` centi-kg at `unit_price` kuruş per kg, half up;
// 0 when either is not positive.
Wide amount_for(int64_t weight, int64_t unit_price);

// VAT in kuruş on `net` kuruş at `rate` hundredths of a percent, half up.
Wide vat_for(Wide net, int64_t rate);

// Average of `total` over `count` in the same hundredths (e.g. kuruş per kg
// from kuruş and centi-kg), half up; nullopt when count is 0.
std::optional<Wide> average_per(Wide total, Wide count);

}  // namespace ledgora::api
