/*
 * Restores a window's size, position and maximized state from a file and writes them back as they
 * change. The constructor applies the stored placement, then listens for move, resize and state
 * events. Each event restarts one short timer, and save() runs when it expires, comparing the
 * window with placement_ and writing only if something differs or an earlier write failed.
 * Destruction of either the window or this object also saves, and window_ becomes null once the
 * GTK window is gone.
 */
#include "platform/linux/window_geometry.h"

#include "platform/linux/glib_error.h"
#include "platform/linux/gobject_ptr.h"
#include "platform/system.h"

namespace ledgora::platform::gtk {
namespace {

using window_state::Placement;
using window_state::Rect;

// Long enough that a drag or a resize writes once, when it ends.
constexpr guint kSettleMs = 400;

// The work area leaves out panels and docks where the desktop reports them.
Rect work_area(GdkMonitor* monitor) {
  GdkRectangle r{};
  gdk_monitor_get_workarea(monitor, &r);
  return {r.x, r.y, r.width, r.height};
}

}  // namespace

std::filesystem::path window_state_file() {
  return std::filesystem::path(g_get_user_config_dir()) / "ledgora" / "window.json";
}

Result<Placement> load_placement(const std::filesystem::path& file) {
  gchar* text = nullptr;
  gsize length = 0;
  GError* error = nullptr;
  if (!g_file_get_contents(file.c_str(), &text, &length, &error)) {
    return from_gerror(error, "cannot read the window state");
  }
  // Takes over the buffer before parsing, so it is freed on each return below.
  OwnedString owned(text);
  auto placement = window_state::parse(std::string_view(text, length));
  if (!placement) return make_error(placement.error().message + " in " + file.string());
  return placement;
}

Status save_placement(const std::filesystem::path& file, const Placement& placement) {
  const std::string folder = file.parent_path().string();
  // Succeeds when the folder is already there, so it can run before each write.
  if (g_mkdir_with_parents(folder.c_str(), 0700) != 0) {
    return make_error("cannot create " + folder + ": " + g_strerror(errno), errno);
  }
  const std::string text = window_state::serialize(placement);
  GError* error = nullptr;
  // The consistent mode leaves either the old or the new contents after a crash, not a
  // half-written file.
  if (!g_file_set_contents_full(file.c_str(), text.data(), static_cast<gssize>(text.size()),
                                G_FILE_SET_CONTENTS_CONSISTENT, 0600, &error)) {
    return from_gerror(error, "cannot save the window state");
  }
  return {};
}

// The primary monitor's area goes first, the others follow in the display's order. Some displays
// report no primary; then the list is simply in that order. Without a display it is empty.
std::vector<Rect> monitor_work_areas(GdkDisplay* display) {
  std::vector<Rect> areas;
  if (display == nullptr) return areas;
  GdkMonitor* primary = gdk_display_get_primary_monitor(display);
  if (primary != nullptr) areas.push_back(work_area(primary));
  for (int i = 0, n = gdk_display_get_n_monitors(display); i < n; ++i) {
    GdkMonitor* monitor = gdk_display_get_monitor(display, i);
    // The primary is already in the list, so it is skipped here to keep it from appearing twice.
    if (monitor != nullptr && monitor != primary) areas.push_back(work_area(monitor));
  }
  return areas;
}

WindowGeometry::WindowGeometry(GtkWindow* window, Options options)
    : window_(window), options_(std::move(options)) {
  // Runs before the handlers are connected, so placement_ holds the restored values before any
  // event can lead to a comparison with it.
  restore();
  g_signal_connect(window_, "configure-event", G_CALLBACK(on_configure), this);
  g_signal_connect(window_, "window-state-event", G_CALLBACK(on_window_state), this);
  g_signal_connect(window_, "destroy", G_CALLBACK(on_destroy), this);
}

WindowGeometry::~WindowGeometry() {
  // The window may outlive this object, and its handlers carry a bare `this`, so they must go.
  // After on_destroy there is no window left to touch.
  if (window_ != nullptr) {
    g_signal_handlers_disconnect_by_data(window_, this);
    save();
  }
  if (timer_ != 0) g_source_remove(timer_);
}

void WindowGeometry::restore() {
  Placement p{.width = options_.default_width, .height = options_.default_height};
  std::error_code ec;
  // A missing file is the normal first start and passes without a warning; one that exists but
  // can't be used is logged, and the defaults stay.
  if (std::filesystem::exists(options_.file, ec)) {
    if (auto saved = load_placement(options_.file)) {
      // Uses the monitors connected now, since they may differ from those present when the
      // placement was saved.
      p = window_state::fit(*saved, options_.min_width, options_.min_height,
                            monitor_work_areas(gtk_widget_get_display(GTK_WIDGET(window_))));
    } else {
      log_warning(saved.error().message + "; the window opens as at first start");
    }
  }
  // The normal size is set even for a maximized window, so it has one to return to.
  gtk_window_set_default_size(window_, p.width, p.height);
  if (p.has_position) {
    gtk_window_move(window_, p.x, p.y);
  } else if (options_.centered) {
    gtk_window_set_position(window_, GTK_WIN_POS_CENTER);
  }
  if (p.maximized) gtk_window_maximize(window_);
  placement_ = p;
}

// Reads the window's placement; a maximised, full-screen or minimised window
// keeps the normal size and position it will return to.
void WindowGeometry::save() {
  // This save covers what the pending timer would have written.
  if (timer_ != 0) {
    g_source_remove(timer_);
    timer_ = 0;
  }
  GdkWindow* gdk = window_ != nullptr ? gtk_widget_get_window(GTK_WIDGET(window_)) : nullptr;
  if (gdk != nullptr) {
    const GdkWindowState state = gdk_window_get_state(gdk);
    // Starts from the last known placement, so fields not read below keep their values. A window
    // of 1200 x 800 at 50,40 that is then maximized changes only `maximized`; its size and
    // position stay as they were.
    Placement now = placement_;
    const bool full = (state & GDK_WINDOW_STATE_FULLSCREEN) != 0;
    // Full screen hides whether the window was maximized before, so the earlier flag is kept.
    if (!full) now.maximized = (state & GDK_WINDOW_STATE_MAXIMIZED) != 0;
    if (!full && !now.maximized && (state & GDK_WINDOW_STATE_ICONIFIED) == 0) {
      gtk_window_get_size(window_, &now.width, &now.height);
      gtk_window_get_position(window_, &now.x, &now.y);
      now.has_position = true;
    }
    if (now != placement_) {
      placement_ = now;
      dirty_ = true;
    }
  }
  // Still set after a failed write, so the next save tries again even if the window hasn't changed
  // since.
  if (!dirty_) return;
  if (auto st = save_placement(options_.file, placement_); !st) {
    log_warning(st.error().message);
    return;
  }
  dirty_ = false;
}

void WindowGeometry::changed() {
  // Each event pushes the save back: with events every 50 ms during a two-second drag, it runs
  // once, 400 ms after the last.
  if (timer_ != 0) g_source_remove(timer_);
  timer_ = g_timeout_add(
      kSettleMs,
      [](gpointer data) -> gboolean {
        auto* self = static_cast<WindowGeometry*>(data);
        // Cleared first because returning G_SOURCE_REMOVE ends this source; save() would otherwise
        // try to remove the timer that is running.
        self->timer_ = 0;
        self->save();
        return G_SOURCE_REMOVE;
      },
      this);
}

gboolean WindowGeometry::on_configure(GtkWidget*, GdkEvent*, gpointer data) {
  static_cast<WindowGeometry*>(data)->changed();
  // FALSE lets GTK go on handling the event.
  return FALSE;
}

gboolean WindowGeometry::on_window_state(GtkWidget*, GdkEventWindowState*, gpointer data) {
  static_cast<WindowGeometry*>(data)->changed();
  return FALSE;
}

void WindowGeometry::on_destroy(GtkWidget*, gpointer data) {
  auto* self = static_cast<WindowGeometry*>(data);
  self->save();
  // Tells the destructor that the window is gone, so it skips the disconnecting and the second
  // save.
  self->window_ = nullptr;
}

}  // namespace ledgora::platform::gtk
