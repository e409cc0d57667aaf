/*
 * Turns untyped JSON fields into checked values and gathers the refusals. Each typed reader looks
 * its field up through find(), checks the JSON type, converts, then checks the range, and adds at
 * most one detail per call before giving up on that field. An absent optional field and a refused
 * one both come back empty, so a caller has to ask failed() or finish() before relying on the
 * values. The free functions hold the number and id rules that the readers share.
 */
#include "api/validation.h"

#include <cmath>

namespace ledgora::api {

namespace {

constexpr double kMaxMagnitude = 1e12;  // 12 integer digits

// Narrows the half-open range [b, e) from both ends; an all-blank text ends with b == e and gives
// an empty string. The casts matter because isspace is undefined for negative char values, which
// UTF-8 bytes can be.
std::string trim(std::string_view s) {
  size_t b = 0, e = s.size();
  while (b < e && std::isspace(static_cast<unsigned char>(s[b]))) ++b;
  while (e > b && std::isspace(static_cast<unsigned char>(s[e - 1]))) --e;
  return std::string(s.substr(b, e - b));
}

size_t utf8_chars(std::string_view s) {
  size_t n = 0;
  // Continuation bytes have the form 10xxxxxx and are skipped, so the two bytes of Ğ count as one
  // character.
  for (unsigned char c : s) n += (c & 0xC0) != 0x80;
  return n;
}

}  // namespace

std::optional<int64_t> to_hundredths(double value) {
  // NaN compares false with everything, so the magnitude test alone would let it through. The
  // bound also keeps the cast to int64_t below in range.
  if (!std::isfinite(value) || std::fabs(value) >= kMaxMagnitude) return std::nullopt;
  double scaled = value * 100.0;
  double rounded = std::round(scaled);
  // A two-decimal value is within a few ulps of an integer after scaling;
  // 1.005 (1.00499..) or 0.333 are not.
  double tolerance = std::max(1e-7, std::fabs(scaled) * 1e-15);
  if (std::fabs(scaled - rounded) > tolerance) return std::nullopt;
  return static_cast<int64_t>(rounded);
}

std::optional<int64_t> parse_id(std::string_view text) {
  // Eighteen digits stay below 2^63, so the loop cannot overflow. Leading zeros are accepted:
  // "007" gives 7.
  if (text.empty() || text.size() > 18) return std::nullopt;
  int64_t v = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    v = v * 10 + (c - '0');
  }
  if (v <= 0) return std::nullopt;
  return v;
}

ApiError figure_too_large(std::string field) {
  return ApiError::validation({{std::move(field), std::string(kTooLarge)}});
}

Outcome<int64_t> checked_figure(Wide value, const std::string& field) {
  auto figure = to_figure(value);
  if (!figure) return figure_too_large(field);
  return *figure;
}

// Whole amounts become JSON integers, so 12300 prints as 123 and 12345 as 123.45. The limit
// message in hundredths() relies on this for its text.
nlohmann::json decimal_json(Wide hundredths) {
  if (auto figure = to_figure(hundredths)) {
    if (*figure % 100 == 0) return *figure / 100;
    return static_cast<double>(*figure) / 100.0;
  }
  return static_cast<double>(hundredths) / 100.0;
}

nlohmann::json decimal_json(std::optional<int64_t> hundredths) {
  if (!hundredths) return nullptr;
  // Picks the Wide overload, since a plain integer conversion is preferred to wrapping the value
  // in an optional again.
  return decimal_json(*hundredths);
}

nlohmann::json decimal_json(std::optional<Wide> hundredths) {
  if (!hundredths) return nullptr;
  return decimal_json(*hundredths);
}

// Missing and null fields look the same to callers, and a body that is not an object has no fields
// at all. The pointer leads into the caller's JSON, which the reader holds by reference, so the
// body must outlive the reader.
const nlohmann::json* BodyReader::find(std::string_view field) const {
  if (!body_.is_object()) return nullptr;
  auto it = body_.find(std::string(field));
  if (it == body_.end() || it->is_null()) return nullptr;
  return &*it;
}

bool BodyReader::has(std::string_view field) const { return find(field) != nullptr; }

void BodyReader::add(std::string field, std::string message) {
  details_.push_back({std::move(field), std::move(message)});
}

std::optional<int64_t> BodyReader::hundredths(std::string_view field, NumberRule rule) {
  const auto* v = find(field);
  if (v == nullptr) {
    if (rule.required) add(std::string(field), std::string(kNotNull));
    return std::nullopt;
  }
  if (!v->is_number()) {
    add(std::string(field), "must be a number");
    return std::nullopt;
  }
  auto h = to_hundredths(v->get<double>());
  if (!h) {
    add(std::string(field), std::string(kOutOfBounds));
    return std::nullopt;
  }
  if (rule.positive && *h <= 0) {
    add(std::string(field), std::string(kPositive));
    return std::nullopt;
  }
  // Without the positive rule zero is allowed, but a negative value is still refused.
  if (!rule.positive && *h < 0) {
    add(std::string(field), "must be greater than or equal to 0");
    return std::nullopt;
  }
  // The limit is inclusive and compared in hundredths: 100.5 arrives as 10050 and fails a limit of
  // 10000. A limit of 5050 would be printed as 50.5.
  if (rule.max_hundredths && *h > *rule.max_hundredths) {
    add(std::string(field),
        *rule.max_hundredths == 10000
            ? std::string(kAtMost100)
            : "must be less than or equal to " + decimal_json(*rule.max_hundredths).dump());
    return std::nullopt;
  }
  return h;
}

std::optional<std::string> BodyReader::text(std::string_view field, size_t max_length,
                                            bool required) {
  const auto* v = find(field);
  // A wrong type is refused even when the field is optional; only a missing, null or blank text
  // counts as absent.
  if (v != nullptr && !v->is_string()) {
    add(std::string(field), "must be a string");
    return std::nullopt;
  }
  std::string t = v ? trim(v->get_ref<const std::string&>()) : std::string();
  if (t.empty()) {
    if (required) add(std::string(field), "must not be blank");
    return std::nullopt;
  }
  // Measured after trimming, so surrounding blanks do not use up the allowed length.
  if (utf8_chars(t) > max_length) {
    add(std::string(field), "size must be between 0 and " + std::to_string(max_length));
    return std::nullopt;
  }
  return t;
}

std::optional<Day> BodyReader::day(std::string_view field, bool required) {
  const auto* v = find(field);
  if (v == nullptr) {
    if (required) add(std::string(field), std::string(kNotNull));
    return std::nullopt;
  }
  if (!v->is_string()) {
    add(std::string(field), "must be a date (YYYY-MM-DD)");
    return std::nullopt;
  }
  auto d = Day::parse(v->get_ref<const std::string&>());
  if (!d) add(std::string(field), "must be a date (YYYY-MM-DD)");
  return d;
}

std::optional<int64_t> BodyReader::id(std::string_view field, bool required) {
  const auto* v = find(field);
  if (v == nullptr) {
    if (required) add(std::string(field), std::string(kNotNull));
    return std::nullopt;
  }
  std::optional<int64_t> id;
  if (v->is_string()) id = parse_id(v->get_ref<const std::string&>());
  // 42.0 is a floating-point number in JSON terms and is refused. An unsigned value of 2^63 or
  // more turns negative in the conversion and fails the > 0 test.
  if (v->is_number_integer() && v->get<int64_t>() > 0) id = v->get<int64_t>();
  if (!id) add(std::string(field), "must be a valid id");
  return id;
}

std::vector<int64_t> BodyReader::id_list(std::string_view field, bool required) {
  const auto* v = find(field);
  std::vector<int64_t> ids;
  if (v == nullptr || (v->is_array() && v->empty())) {
    if (required) add(std::string(field), "must not be empty");
    return ids;
  }
  if (!v->is_array()) {
    add(std::string(field), "must be a list of ids");
    return ids;
  }
  for (const auto& item : *v) {
    std::optional<int64_t> id;
    if (item.is_string()) id = parse_id(item.get_ref<const std::string&>());
    if (item.is_number_integer() && item.get<int64_t>() > 0) id = item.get<int64_t>();
    // One bad item discards the whole list and adds a single detail, so a caller does not get a
    // partial list. Order and duplicates of a good list are kept.
    if (!id) {
      add(std::string(field), "must be a list of ids");
      return {};
    }
    ids.push_back(*id);
  }
  return ids;
}

// Copies the details, so it can be called repeatedly and the reader can go on collecting.
Check BodyReader::finish() const {
  if (details_.empty()) return done();
  return ApiError::validation(details_);
}

}  // namespace ledgora::api
