// libFuzzer target: the listener's handling of one request line.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "auth_callback/request_handler.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view line(reinterpret_cast<const char*>(data), size);
  const auto outcome = auth_callback::handle_request_line(line);

  // A query only ever comes with the 200 page, and only from a GET of /callback?.
  if (outcome.query) {
    if (!outcome.answer || !outcome.answer->starts_with("HTTP/1.1 200 OK\r\n")) std::abort();
    if (!line.starts_with("GET /callback?")) std::abort();
    // The query is the target's text after "/callback?", up to the first blank.
    if (line.substr(14, outcome.query->size()) != *outcome.query) std::abort();
    if (outcome.query->find(' ') != std::string::npos) std::abort();
  }
  if (outcome.answer) {
    if (!line.starts_with("GET ")) std::abort();
    // Content-Length always counts the body's bytes.
    const auto head_end = outcome.answer->find("\r\n\r\n");
    const auto length_at = outcome.answer->find("Content-Length: ");
    if (head_end == std::string::npos || length_at == std::string::npos) std::abort();
    const std::size_t announced =
        std::strtoul(outcome.answer->c_str() + length_at + 16, nullptr, 10);
    if (announced != outcome.answer->size() - head_end - 4) std::abort();
  }
  return 0;
}
