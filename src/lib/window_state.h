// The main window's placement kept between starts: its normal (not
// maximised) size, the position of its top-left corner when known, and
// whether it was maximised. Logical pixels. Parsing, writing and fitting to
// the screens only; where it is stored is the platform's business.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "ledgora/result.h"

namespace ledgora::window_state {

struct Rect {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
  bool operator==(const Rect&) const = default;
};

struct Placement {
  int width = 0;
  int height = 0;
  bool has_position = false;
  int x = 0;
  int y = 0;
  bool maximized = false;
  bool operator==(const Placement&) const = default;
};

// Reads {"width", "height", "x"?, "y"?, "maximized"?}. Fails with a one-line
// message on anything else: not JSON, a missing or non-positive size, a
// value of the wrong type or out of any screen's range, only one of x and y.
Result<Placement> parse(std::string_view json);

std::string serialize(const Placement& placement);

// Makes `saved` showable: at least `min_width` × `min_height`, at most the
// work area of the screen it mostly lies on (never below the minimum), and
// wholly on that screen. A position on no screen is dropped, so the window
// is placed like a new one. `work_areas` lists the screens, the primary
// first; with none, only the minimum is applied.
Placement fit(Placement saved, int min_width, int min_height, const std::vector<Rect>& work_areas);

}  // namespace ledgora::window_state
