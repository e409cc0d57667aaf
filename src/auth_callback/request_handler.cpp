/*
 * Turns one request line into the bytes to send back and, for a callback, the query to hand on.
 * handle_request_line checks the encoding, the method and the target in that order, and the first
 * check that fails decides the outcome. http_answer wraps the page from callback_page, or an empty
 * body for a 404. No state is kept between calls.
 */
#include "auth_callback/request_handler.h"

#include "ledgora/utf8.h"

namespace auth_callback {
namespace {

// The blank belongs to the prefix, so "GET\t" and "GETX" are turned away, and the target starts
// right after it.
constexpr std::string_view kGet = "GET ";
constexpr std::string_view kCallbackPrefix = "/callback?";

}  // namespace

std::string callback_page(std::string_view query) {
  const bool cancelled = query.find("error=") != std::string_view::npos;
  const std::string_view title = cancelled ? "Giriş iptal edildi" : "Giriş tamamlandı";
  const std::string_view message = cancelled
                                       ? "Bu sekmeyi kapatabilirsiniz."
                                       : "Bu sekmeyi kapatıp Ledgora uygulamasına dönebilirsiniz.";
  std::string page =
      "<!doctype html><html lang=\"tr\"><head><meta "
      "charset=\"utf-8\"><title>Ledgora</title></head>\n"
      "<body style=\"font-family:system-ui,sans-serif;display:grid;place-items:center;"
      "min-height:90vh;color:#3d342b;background:#fbfaf6\">\n"
      "<div style=\"text-align:center\"><h1 style=\"font-size:20px\">";
  page += title;
  page += "</h1><p>";
  page += message;
  page += "</p></div></body></html>";
  return page;
}

std::string http_answer(std::string_view status, std::string_view body) {
  std::string out = "HTTP/1.1 ";
  out += status;
  out += "\r\nContent-Type: text/html; charset=utf-8\r\nContent-Length: ";
  // Content-Length counts bytes, and size() gives just that; the Turkish letters outside ASCII
  // take two bytes each.
  out += std::to_string(body.size());
  out += "\r\nCache-Control: no-store\r\nConnection: close\r\n\r\n";
  out += body;
  return out;
}

RequestOutcome handle_request_line(std::string_view line) {
  if (!ledgora::is_valid_utf8(line)) return {};
  if (!line.starts_with(kGet)) return {};
  std::string_view target = line.substr(kGet.size());
  // Without a further blank the target runs to the end, line ending included.
  target = target.substr(0, target.find(' '));
  if (!target.starts_with(kCallbackPrefix)) return {http_answer("404 Not Found", ""), std::nullopt};
  std::string query(target.substr(kCallbackPrefix.size()));
  // Braced initialisers are evaluated from left to right, so the page is built from `query` before
  // it is moved out.
  return {http_answer("200 OK", callback_page(query)), std::move(query)};
}

}  // namespace auth_callback
