// JsonWriter: appends JSON text to a string without building a document
// first, for the long lists (a statement of thousands of lines) where
// nlohmann::json's per-node allocations dominate the answer time.
// Keys and string values are escaped; commas are placed automatically.
// Not thread-safe; one writer per answer.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "api/ledger_math.h"

namespace ledgora::api {

class JsonWriter {
 public:
  JsonWriter& begin_object();
  JsonWriter& end_object();
  JsonWriter& begin_array();
  JsonWriter& end_array();
  JsonWriter& key(std::string_view k);

  JsonWriter& null();
  JsonWriter& integer(int64_t v);
  // Hundredths written as a decimal number (12345 → 123.45), every digit.
  JsonWriter& decimal(Wide hundredths);
  JsonWriter& decimal(std::optional<int64_t> hundredths);
  JsonWriter& decimal(std::optional<Wide> hundredths);
  JsonWriter& string(std::string_view s);
  JsonWriter& string(const std::string& s) { return string(std::string_view(s)); }
  JsonWriter& string(const char* s) { return string(std::string_view(s)); }
  JsonWriter& string(const std::optional<std::string>& s);
  // An id written as text ("42"), or null.
  JsonWriter& id(std::optional<int64_t> v);

  std::string take() { return std::move(out_); }

 private:
  void separate();
  std::string out_;
  std::vector<bool> first_;  // per open container: nothing written yet
  bool after_key_ = false;
};

}  // namespace ledgora::api
