// One line of a weighing indicator's continuous output, read as a weight.
//
// Two common forms are understood (CR LF already removed):
//   ST,GS,+0001234.5kg    status (ST stable, US moving), gross GS or net NT,
//   US,NT,-   12.50 kg    signed value, unit
//      1234.5 kg          the bare form: no status, a gross weight
// Units kg, g and t become kg exactly, by moving the decimal point; the
// indicator's own decimals are kept ("12.50 kg" stays "12.50").
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace ledgora::scale {

struct WeightFrame {
  std::string kg;              // unsigned decimal, e.g. "1234.5", "0.0125"
  bool negative = false;       // never set for a zero
  std::optional<bool> stable;  // unknown in the bare form
  bool net = false;
};

// nullopt for anything that is not a weight (overload, tare, garbage, an
// unknown unit): such a line is never shown as a weight.
std::optional<WeightFrame> parse_weight_frame(std::string_view line);

}  // namespace ledgora::scale
