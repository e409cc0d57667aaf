/*
 * Builds JSON text by appending each piece as it is called. Every value first goes through
 * separate(), which decides on a comma from a stack holding one flag per open container and from
 * whether a key was just written. Begin and end calls must pair up, since each end pops the stack.
 */
#include "api/json_writer.h"

#include <cstdio>

namespace ledgora::api {

// A value right after a key takes no comma, and its key has already cleared the container's first
// flag.
void JsonWriter::separate() {
  if (after_key_) {
    after_key_ = false;
    return;
  }
  if (!first_.empty()) {
    if (!first_.back()) out_ += ',';
    first_.back() = false;
  }
}

JsonWriter& JsonWriter::begin_object() {
  separate();
  out_ += '{';
  first_.push_back(true);
  return *this;
}

JsonWriter& JsonWriter::end_object() {
  out_ += '}';
  first_.pop_back();
  return *this;
}

JsonWriter& JsonWriter::begin_array() {
  separate();
  out_ += '[';
  first_.push_back(true);
  return *this;
}

JsonWriter& JsonWriter::end_array() {
  out_ += ']';
  first_.pop_back();
  return *this;
}

// The flag is set after string() returns, or the key itself would lose its comma.
JsonWriter& JsonWriter::key(std::string_view k) {
  string(k);
  out_ += ':';
  after_key_ = true;
  return *this;
}

JsonWriter& JsonWriter::null() {
  separate();
  out_ += "null";
  return *this;
}

JsonWriter& JsonWriter::integer(int64_t v) {
  separate();
  out_ += std::to_string(v);
  return *this;
}

JsonWriter& JsonWriter::decimal(Wide h) {
  separate();
  const bool negative = h < 0;
  __extension__ typedef unsigned __int128 Magnitude;
  // Negating as unsigned also works for the lowest 128-bit value, whose positive form does not fit
  // the signed type.
  Magnitude mag = negative ? Magnitude{0} - static_cast<Magnitude>(h) : static_cast<Magnitude>(h);
  if (negative) out_ += '-';
  // std::to_string has no 128-bit overload: digits from the right.
  char digits[40];
  size_t n = 0;
  Magnitude whole = mag / 100;
  // Runs at least once, so 5 hundredths become 0.05 with the leading zero.
  do {
    digits[n++] = static_cast<char>('0' + static_cast<int>(whole % 10));
    whole /= 10;
  } while (whole != 0);
  while (n > 0) out_ += digits[--n];
  if (const auto cents = static_cast<unsigned>(mag % 100); cents != 0) {
    out_ += '.';
    out_ += static_cast<char>('0' + cents / 10);
    // A trailing zero is dropped: 150 gives 1.5, while 105 gives 1.05.
    if (cents % 10 != 0) out_ += static_cast<char>('0' + cents % 10);
  }
  return *this;
}

JsonWriter& JsonWriter::decimal(std::optional<int64_t> h) { return h ? decimal(*h) : null(); }

JsonWriter& JsonWriter::decimal(std::optional<Wide> h) { return h ? decimal(*h) : null(); }

JsonWriter& JsonWriter::string(std::string_view s) {
  separate();
  out_ += '"';
  for (char c : s) {
    switch (c) {
      case '"':
        out_ += "\\\"";
        break;
      case '\\':
        out_ += "\\\\";
        break;
      case '\n':
        out_ += "\\n";
        break;
      case '\r':
        out_ += "\\r";
        break;
      case '\t':
        out_ += "\\t";
        break;
      default:
        // Without the cast, UTF-8 bytes from 0x80 up would be negative where char is signed and be
        // escaped as control characters.
        if (static_cast<unsigned char>(c) < 0x20) {
          char buf[8];
          std::snprintf(buf, sizeof buf, "\\u%04x", c);
          out_ += buf;
        } else {
          out_ += c;
        }
    }
  }
  out_ += '"';
  return *this;
}

JsonWriter& JsonWriter::string(const std::optional<std::string>& s) {
  return s ? string(*s) : null();
}

JsonWriter& JsonWriter::id(std::optional<int64_t> v) {
  return v ? string(std::to_string(*v)) : null();
}

}  // namespace ledgora::api
