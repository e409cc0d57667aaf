/*
 * Reads one line of indicator output as a decimal text in kg. The line is split at commas: one
 * field is a bare value, three are status, kind and value, and any other count is refused. The
 * value is then cut into sign, digits and unit, and the point is moved by the unit's shift. The
 * number stays text throughout, so no digit is lost to binary rounding. Views into the caller's
 * line are passed between the steps, and the result owns its own string.
 */
#include "scale/weight_frame.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstddef>
#include <utility>
#include <vector>

namespace ledgora::scale {
namespace {

// Longest digit run accepted; indicators show at most 7 or 8.
constexpr std::size_t kMaxDigits = 12;

struct StatusToken {
  std::string_view text;
  bool stable;
};
// A status without a row here, such as OL, makes the whole line no weight.
constexpr std::array kStatuses = {StatusToken{"ST", true}, StatusToken{"US", false}};

struct KindToken {
  std::string_view text;
  bool net;
};
constexpr std::array kKinds = {KindToken{"GS", false}, KindToken{"NT", true}};

// Where the unit puts the decimal point relative to kg: 10^shift kg per unit.
struct UnitToken {
  std::string_view text;
  int shift;
};
// The order does not matter: the whole unit is compared, so "g" cannot match the end of "kg".
constexpr std::array kUnits = {UnitToken{"kg", 0}, UnitToken{"g", -3}, UnitToken{"t", 3}};

std::string_view trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() &&
         (s.back() == ' ' || s.back() == '\t' || s.back() == '\r' || s.back() == '\n')) {
    s.remove_suffix(1);
  }
  return s;
}

bool equals_ignoring_case(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    // tolower is undefined for negative values, which a plain char can hold for bytes above 127,
    // hence the casts.
    if (std::tolower(static_cast<unsigned char>(a[i])) !=
        std::tolower(static_cast<unsigned char>(b[i]))) {
      return false;
    }
  }
  return true;
}

// Returns at least one field, and an empty one for an empty line or after a trailing comma. The
// fields point into the caller's text.
std::vector<std::string_view> split_fields(std::string_view line) {
  std::vector<std::string_view> fields;
  while (true) {
    const std::size_t comma = line.find(',');
    fields.push_back(trim(line.substr(0, comma)));
    if (comma == std::string_view::npos) return fields;
    line.remove_prefix(comma + 1);
  }
}

// digits with the point at `point` (digits.size() when there is none),
// moved by `shift` places, written without superfluous leading zeros.
std::string shifted_decimal(std::string digits, std::size_t point, int shift) {
  // `at` is the point's new index in digits. For "12.5 g" the digits are "125" and the point is 2,
  // so `at` is -1; two zeros in front give "00125" with the point at 1, hence "0.0125".
  long long at = static_cast<long long>(point) + shift;
  if (at < 1) {
    digits.insert(0, static_cast<std::size_t>(1 - at), '0');
    at = 1;
  }
  // A point beyond the last digit needs zeros behind: "2 t" has `at` 4 and one digit, so three
  // zeros make "2000".
  if (static_cast<std::size_t>(at) > digits.size()) digits.append(at - digits.size(), '0');
  std::string whole = digits.substr(0, static_cast<std::size_t>(at));
  const std::string fraction = digits.substr(static_cast<std::size_t>(at));
  const std::size_t first = whole.find_first_not_of('0');
  whole = first == std::string::npos ? "0" : whole.substr(first);
  return fraction.empty() ? whole : whole + "." + fraction;
}

struct Value {
  std::string kg;
  bool negative;
};

// [+|-] [spaces] digits[.digits] [spaces] unit
std::optional<Value> parse_value(std::string_view text) {
  bool minus = false;
  if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
    minus = text.front() == '-';
    text = trim(text.substr(1));
  }
  std::string digits;
  std::optional<std::size_t> point;
  std::size_t i = 0;
  for (; i < text.size(); ++i) {
    const char c = text[i];
    if (c >= '0' && c <= '9') {
      digits.push_back(c);
    } else if (c == '.' && !point) {
      // Remembers how many digits came before the point. A second point ends the number and falls
      // into the unit, which then matches nothing.
      point = digits.size();
    } else {
      break;
    }
  }
  // Leading zeros count towards the limit as well.
  if (digits.empty() || digits.size() > kMaxDigits) return std::nullopt;
  if (point && *point == digits.size()) return std::nullopt;  // "12." has no decimals
  const std::string_view unit = trim(text.substr(i));
  for (const auto& u : kUnits) {
    if (!equals_ignoring_case(unit, u.text)) continue;
    Value value{shifted_decimal(digits, point.value_or(digits.size()), u.shift), minus};
    // "-0000000.0kg" becomes "0.0" and drops its sign here.
    if (value.kg.find_first_not_of("0.") == std::string::npos) value.negative = false;
    return value;
  }
  return std::nullopt;
}

}  // namespace

std::optional<WeightFrame> parse_weight_frame(std::string_view line) {
  const auto fields = split_fields(trim(line));
  WeightFrame frame;
  std::string_view value_text;
  // In the bare form stable stays unset and net stays false.
  if (fields.size() == 1) {
    value_text = fields[0];
  } else if (fields.size() == 3) {
    // Status and kind are matched with exact case, unlike the unit.
    const auto status = std::find_if(kStatuses.begin(), kStatuses.end(),
                                     [&](const auto& s) { return s.text == fields[0]; });
    const auto kind = std::find_if(kKinds.begin(), kKinds.end(),
                                   [&](const auto& k) { return k.text == fields[1]; });
    if (status == kStatuses.end() || kind == kKinds.end()) return std::nullopt;
    frame.stable = status->stable;
    frame.net = kind->net;
    value_text = fields[2];
  } else {
    return std::nullopt;
  }
  auto value = parse_value(value_text);
  if (!value) return std::nullopt;
  frame.kg = std::move(value->kg);
  frame.negative = value->negative;
  return frame;
}

}  // namespace ledgora::scale
