/*
 * Turns the window's placement into JSON and back, and fits a saved one to the present screens.
 * parse() reads numbers through read_int(), which bounds them, so that the int sums fit() makes
 * later stay small. fit() raises the size to the minimum, picks the screen by overlap(), limits
 * the size to it and only then moves the window with keep_inside(), which needs the final size.
 */
#include "lib/window_state.h"

#include <algorithm>
#include <nlohmann/json.hpp>

namespace ledgora::window_state {
namespace {

using Json = nlohmann::json;

// Far beyond any desktop, near enough that sums cannot overflow an int.
constexpr long long kLimit = 1'000'000;

Result<int> read_int(const Json& doc, const char* key, long long low) {
  const auto it = doc.find(key);
  if (it == doc.end()) return make_error(std::string("window state: no \"") + key + "\"");
  if (!it->is_number_integer()) {
    return make_error(std::string("window state: \"") + key + "\" is not a whole number");
  }
  const long long value = it->get<long long>();
  if (value < low || value > kLimit) {
    return make_error(std::string("window state: \"") + key + "\" is out of range");
  }
  return static_cast<int>(value);
}

long long overlap(const Rect& a, const Rect& b) {
  const long long w = std::min<long long>(a.x + a.width, b.x + b.width) - std::max(a.x, b.x);
  const long long h = std::min<long long>(a.y + a.height, b.y + b.height) - std::max(a.y, b.y);
  // Both sides must be positive: a window clear of a screen in both directions gives two negative
  // numbers, whose product would look like a shared area.
  return w > 0 && h > 0 ? w * h : 0;
}

// Keeps [start, start + length) inside [low, low + span); the start wins
// when it cannot fit.
int keep_inside(int start, int length, int low, int span) {
  // With start 3000, length 1100, low 1920 and span 1280 the last start that fits is 2100, so the
  // result is 2100.
  return std::max(low, std::min(start, low + span - length));
}

}  // namespace

Result<Placement> parse(std::string_view json) {
  // With exceptions off, bad text gives a discarded value instead of throwing.
  const Json doc = Json::parse(json, nullptr, false);
  if (doc.is_discarded() || !doc.is_object()) return make_error("window state: not a JSON object");
  Placement p;
  auto width = read_int(doc, "width", 1);
  if (!width) return width.error();
  auto height = read_int(doc, "height", 1);
  if (!height) return height.error();
  p.width = *width;
  p.height = *height;
  const bool has_x = doc.contains("x"), has_y = doc.contains("y");
  if (has_x != has_y) return make_error("window state: a position needs both \"x\" and \"y\"");
  if (has_x) {
    // Negative positions are valid: a window may lie partly off the primary screen's left or top
    // edge.
    auto x = read_int(doc, "x", -kLimit);
    if (!x) return x.error();
    auto y = read_int(doc, "y", -kLimit);
    if (!y) return y.error();
    p.has_position = true;
    p.x = *x;
    p.y = *y;
  }
  if (const auto it = doc.find("maximized"); it != doc.end()) {
    if (!it->is_boolean()) return make_error("window state: \"maximized\" is not true or false");
    p.maximized = it->get<bool>();
  }
  return p;
}

std::string serialize(const Placement& p) {
  Json doc = {{"width", p.width}, {"height", p.height}, {"maximized", p.maximized}};
  // Written as a pair or not at all, since parse() refuses one without the other.
  if (p.has_position) {
    doc["x"] = p.x;
    doc["y"] = p.y;
  }
  return doc.dump(2) + "\n";
}

Placement fit(Placement p, int min_width, int min_height, const std::vector<Rect>& work_areas) {
  p.width = std::max(p.width, min_width);
  p.height = std::max(p.height, min_height);
  if (work_areas.empty()) return p;

  const Rect* screen = &work_areas.front();
  if (p.has_position) {
    const Rect window{p.x, p.y, p.width, p.height};
    long long best = 0;
    for (const Rect& area : work_areas) {
      // Strictly greater, so on a tie the screen listed first is kept.
      if (const long long shared = overlap(window, area); shared > best) {
        best = shared;
        screen = &area;
      }
    }
    // Only the flag is cleared; x and y keep their old values.
    if (best == 0) p.has_position = false;
  }
  // The minimum is applied last, so it wins over a smaller screen.
  p.width = std::max(std::min(p.width, screen->width), min_width);
  p.height = std::max(std::min(p.height, screen->height), min_height);
  if (p.has_position) {
    p.x = keep_inside(p.x, p.width, screen->x, screen->width);
    p.y = keep_inside(p.y, p.height, screen->y, screen->height);
  }
  return p;
}

}  // namespace ledgora::window_state
