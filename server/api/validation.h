// BodyReader: reads the fields of a JSON request body, collecting a detail
// for every refused field (field name + the detail texts the client maps to
// its Turkish messages), so one answer lists every problem at once.
//
// Numbers arrive as JSON numbers and are kept as integer hundredths; a value
// with more than two decimals or more than 12 integer digits is refused as
// "numeric value out of bounds". Texts are trimmed; an empty text counts as
// absent. Not thread-safe; one reader per request.
#pragma once

#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "api/api_error.h"
#include "api/calendar.h"
#include "api/ledger_math.h"

namespace ledgora::api {

struct NumberRule {
  bool required = false;
  bool positive = false;                  // > 0
  std::optional<int64_t> max_hundredths;  // e.g. 10000 for "at most 100"
};

class BodyReader {
 public:
  explicit BodyReader(const nlohmann::json& body) : body_(body) {}

  bool has(std::string_view field) const;
  std::optional<int64_t> hundredths(std::string_view field, NumberRule rule);
  std::optional<std::string> text(std::string_view field, size_t max_length, bool required = false);
  std::optional<Day> day(std::string_view field, bool required = false);
  // An id given as a JSON string or integer; a malformed one is refused.
  std::optional<int64_t> id(std::string_view field, bool required = false);
  std::vector<int64_t> id_list(std::string_view field, bool required = false);

  void add(std::string field, std::string message);
  bool failed() const { return !details_.empty(); }
  // VALIDATION_FAILED with every detail collected, or done.
  Check finish() const;

 private:
  const nlohmann::json* find(std::string_view field) const;
  const nlohmann::json& body_;
  std::vector<FieldError> details_;
};

inline constexpr std::string_view kNotNull = "must not be null";
inline constexpr std::string_view kPositive = "must be greater than 0";
inline constexpr std::string_view kOutOfBounds =
    "numeric value out of bounds (<12 digits>.<2 digits> expected)";
inline constexpr std::string_view kAtMost100 = "must be less than or equal to 100";
// A figure computed from the request (an amount, a payable weight, a VAT, a
// balance or running total) would be past kMaxFigure.
inline constexpr std::string_view kTooLarge = "result out of range: at most 90071992547409.92";

// VALIDATION_FAILED naming `field` as the cause of a figure past kMaxFigure.
ApiError figure_too_large(std::string field);
// `value` as a storable figure, or figure_too_large(field).
Outcome<int64_t> checked_figure(Wide value, const std::string& field);

// Converts a JSON number to hundredths; nullopt when it has more than two
// decimals or is out of range.
std::optional<int64_t> to_hundredths(double value);

// Parses a decimal id ("42"); nullopt for anything else (INVALID_ID).
std::optional<int64_t> parse_id(std::string_view text);

// Hundredths as a JSON number (12345 → 123.45). Past kMaxFigure (only sums
// that are reported, never stored, get there) it is the nearest double, which
// is what any JSON reader would make of the exact digits anyway.
nlohmann::json decimal_json(Wide hundredths);
nlohmann::json decimal_json(std::optional<int64_t> hundredths);
nlohmann::json decimal_json(std::optional<Wide> hundredths);

}  // namespace ledgora::api
