// Keeps the main window's size, position and maximised state between starts
// in <user config folder>/ledgora/window.json: applies the saved placement
// before the window is first shown, follows the window's changes and writes
// them once they have settled for a moment and when the window goes. A
// missing or unreadable file gives the first-start placement. Main thread.
#pragma once

#include <gtk/gtk.h>

#include <filesystem>
#include <vector>

#include "ledgora/result.h"
#include "lib/window_state.h"

namespace ledgora::platform::gtk {

// <user config folder>/ledgora/window.json
std::filesystem::path window_state_file();

Result<window_state::Placement> load_placement(const std::filesystem::path& file);
// Replaces `file` in one step (a reader sees the old or the new text, never
// a part), creating its folder.
Status save_placement(const std::filesystem::path& file, const window_state::Placement& placement);

// The work areas of the display's monitors, the primary first.
std::vector<window_state::Rect> monitor_work_areas(GdkDisplay* display);

class WindowGeometry {
 public:
  struct Options {
    std::filesystem::path file;
    int min_width = 0;  // of the whole window, menu bar included
    int min_height = 0;
    int default_width = 0;  // at first start
    int default_height = 0;
    bool centered = true;  // at first start
  };

  // Call before `window` is shown. Does not own the window; stops following
  // it when it is destroyed, and writes what changed then.
  WindowGeometry(GtkWindow* window, Options options);
  ~WindowGeometry();
  WindowGeometry(const WindowGeometry&) = delete;
  WindowGeometry& operator=(const WindowGeometry&) = delete;

 private:
  void restore();
  void changed();
  void save();

  static gboolean on_configure(GtkWidget*, GdkEvent*, gpointer self);
  static gboolean on_window_state(GtkWidget*, GdkEventWindowState* event, gpointer self);
  static void on_destroy(GtkWidget*, gpointer self);

  GtkWindow* window_;  // null once destroyed
  Options options_;
  window_state::Placement placement_;
  bool dirty_ = false;
  guint timer_ = 0;
};

}  // namespace ledgora::platform::gtk
