/*
 * Fills the command table with small synchronous handlers that connect the UI's calls to the
 * window, the event hub, the resource table and the platform layer. Handlers that need the bridge,
 * shell or identity keep a reference and read it at call time, so answers reflect the current
 * state. They read arguments without validating them first, relying on the permission set's
 * argument table to have run. A handler with nothing to report answers null, and a failed Status
 * is passed on as the call's error.
 */
#include "lib/services.h"

#include <cstdlib>

#include "lib/resource_table.h"
#include "platform/system.h"

namespace ledgora {
namespace {

using Json = nlohmann::json;

Json size_json(platform::Size s) { return Json{{"width", s.width}, {"height", s.height}}; }

void register_window_queries(CommandTable& t, platform::Shell& shell) {
  // Looks the window up on each call instead of keeping a Window reference, so registration can
  // come before the main window exists. Handlers copy this lambda, and with it the reference to
  // the shell.
  auto win = [&shell]() -> platform::Window& { return shell.main_window(); };
  t.add_sync("window_inner_size", [win](const Json&, CommandContext&) -> Result<Json> {
    return size_json(win().inner_size());
  });
  t.add_sync("window_outer_size", [win](const Json&, CommandContext&) -> Result<Json> {
    return size_json(win().outer_size());
  });
  t.add_sync("window_outer_position", [win](const Json&, CommandContext&) -> Result<Json> {
    const auto p = win().outer_position();
    return Json{{"x", p.x}, {"y", p.y}};
  });
  t.add_sync("window_scale_factor", [win](const Json&, CommandContext&) -> Result<Json> {
    return Json(win().scale_factor());
  });
  t.add_sync("window_title",
             [win](const Json&, CommandContext&) -> Result<Json> { return Json(win().title()); });
  t.add_sync("window_theme",
             [win](const Json&, CommandContext&) -> Result<Json> { return Json(win().theme()); });
  using Flag = bool platform::WindowState::*;
  // Pairs a command name with the WindowState member it reads: window_is_maximized answers with
  // state().maximized. Another flag needs only one more row.
  const std::pair<const char*, Flag> flags[] = {
      {"window_is_focused", &platform::WindowState::focused},
      {"window_is_maximized", &platform::WindowState::maximized},
      {"window_is_minimized", &platform::WindowState::minimized},
      {"window_is_visible", &platform::WindowState::visible},
      {"window_is_resizable", &platform::WindowState::resizable},
      {"window_is_decorated", &platform::WindowState::decorated},
      {"window_is_fullscreen", &platform::WindowState::fullscreen},
  };
  for (const auto& [name, flag] : flags) {
    // flag is captured by value because the flags array is gone once registration returns.
    t.add_sync(name, [win, flag](const Json&, CommandContext&) -> Result<Json> {
      return Json(win().state().*flag);
    });
  }
  t.add_sync("window_toggle_maximize", [win](const Json&, CommandContext&) -> Result<Json> {
    win().toggle_maximize();
    return Json(nullptr);
  });
  t.add_sync("window_start_dragging", [win](const Json&, CommandContext&) -> Result<Json> {
    if (auto st = win().start_dragging(); !st) return st.error();
    return Json(nullptr);
  });
}

void register_events(CommandTable& t, Bridge& bridge) {
  t.add_sync("event_listen", [&bridge](const Json& args, CommandContext&) -> Result<Json> {
    // at() and get() throw on a missing key or a wrong type. The reply is the listener id that
    // event_unlisten later expects as eventId.
    return Json(bridge.events().listen(args.at("event").get<std::string>(),
                                       args.at("handler").get<std::uint32_t>()));
  });
  t.add_sync("event_unlisten", [&bridge](const Json& args, CommandContext&) -> Result<Json> {
    bridge.events().unlisten(args.at("event").get<std::string>(),
                             args.at("eventId").get<std::uint32_t>());
    return Json(nullptr);  // unlistening twice is harmless
  });
  auto emit = [](const Json& args, CommandContext& ctx) -> Result<Json> {
    // A missing payload is sent as null rather than refused.
    ctx.emit(args.at("event").get<std::string>(), args.value("payload", Json(nullptr)));
    return Json(nullptr);
  };
  t.add_sync("event_emit", emit);
  // One window: every target reaches the same listeners.
  t.add_sync("event_emit_to", emit);
}

}  // namespace

void register_platform_services(CommandTable& t, Bridge& bridge, platform::Shell& shell,
                                const AppIdentity& identity) {
  t.add_sync("opener_open_url", [](const Json& args, CommandContext&) -> Result<Json> {
    if (auto st = platform::open_url(args.at("url").get<std::string>()); !st) return st.error();
    return Json(nullptr);
  });
  register_events(t, bridge);
  t.add_sync("resources_close", [](const Json& args, CommandContext& ctx) -> Result<Json> {
    // Unlike event_unlisten, a repeated call fails: the second close of an id answers that the id
    // is invalid.
    if (auto st = ctx.resources().close(args.at("rid").get<std::uint32_t>()); !st)
      return st.error();
    return Json(nullptr);
  });
  register_window_queries(t, shell);
  t.add_sync("app_version", [&identity](const Json&, CommandContext&) -> Result<Json> {
    return Json(identity.version_text);
  });
  t.add_sync("app_name", [&identity](const Json&, CommandContext&) -> Result<Json> {
    return Json(identity.product_name);
  });
  t.add_sync("app_identifier", [&identity](const Json&, CommandContext&) -> Result<Json> {
    return Json(identity.identifier);
  });
  t.add_sync("app_shell_version", [](const Json&, CommandContext&) -> Result<Json> {
    return Json(platform::web_engine_version());
  });
}

void register_process_service(CommandTable& t) {
  t.add_sync("process_restart", [](const Json&, CommandContext&) -> Result<Json> {
    auto st = platform::restart_process();  // returns only on failure
    // The page therefore gets a reply only when the restart did not happen.
    return st.error();
  });
  // Registered so that a call is refused as not allowed rather than unknown.
  t.add_sync("process_exit", [](const Json& args, CommandContext&) -> Result<Json> {
    // Without a code the status is 0. std::exit runs atexit handlers and static destructors,
    // unlike the std::_Exit that ends run().
    std::exit(args.value("code", 0));
  });
}

}  // namespace ledgora
