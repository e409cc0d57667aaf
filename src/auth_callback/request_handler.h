// What the callback listener answers to one request line. Pure functions:
// no I/O, safe from any thread.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace auth_callback {

struct RequestOutcome {
  // Bytes to write back in one piece; nullopt = close without answering.
  std::optional<std::string> answer;
  // The raw query of a callback request (everything after "/callback?" up
  // to the first blank), neither decoded nor validated.
  std::optional<std::string> query;
};

// `line` is what was read up to and including the first LF (or up to EOF).
// Not UTF-8, or not "GET " → no answer; a target not starting with
// "/callback?" → 404; else 200 with the Turkish page and the query.
RequestOutcome handle_request_line(std::string_view line);

// The small HTML page shown in the browser after sign-in or cancellation
// (chosen by a plain search for "error=" in the query).
std::string callback_page(std::string_view query);

// "HTTP/1.1 <status>" with the fixed headers, CR LF line ends, then `body`.
std::string http_answer(std::string_view status, std::string_view body);

}  // namespace auth_callback
