// The main window as the shell core sees it. Implemented per platform
// (linux/main_window.*). All members: main thread only.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "ledgora/result.h"

namespace ledgora::platform {

// Static settings of a window, from the application context.
struct WindowConfig {
  std::string label;
  std::string url;  // what the web view loads first
  std::string title;
  int width = 0;  // inner size, logical pixels
  int height = 0;
  int min_width = 0;
  int min_height = 0;
  bool centered = true;
  bool resizable = true;
};

struct Size {
  int width = 0;
  int height = 0;
};

struct Position {
  int x = 0;
  int y = 0;
};

struct WindowState {
  bool focused = false;
  bool maximized = false;
  bool minimized = false;
  bool visible = false;
  bool resizable = false;
  bool decorated = false;
  bool fullscreen = false;
};

// Sizes and positions are in logical pixels.
class Window {
 public:
  virtual ~Window() = default;

  virtual const std::string& label() const = 0;
  virtual Size inner_size() const = 0;
  virtual Size outer_size() const = 0;
  virtual Position outer_position() const = 0;
  virtual double scale_factor() const = 0;
  virtual std::string title() const = 0;
  virtual std::string theme() const = 0;  // "light" or "dark"
  virtual WindowState state() const = 0;

  // Un-minimises, raises and focuses the window.
  virtual void present() = 0;
  virtual void toggle_maximize() = 0;
  // Moves the window with the mouse; fails when no primary press is under way.
  virtual Status start_dragging() = 0;
};

}  // namespace ledgora::platform
