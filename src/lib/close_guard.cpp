/*
 * Keeps at most one close action waiting while the page decides. request() stores it and asks the
 * page; answer() takes it out and returns it or drops it, and the command handler posts a returned
 * close to the main loop.
 */
#include "lib/close_guard.h"

namespace ledgora {

bool CloseGuard::request(std::function<void()> close) {
  if (!held_) return true;
  // Stored before asking, so an answer given during ask_() already finds it.
  pending_ = std::move(close);
  ask_();
  return false;
}

Result<std::function<void()>> CloseGuard::answer(bool close) {
  if (!pending_) return make_error("no close request is waiting for an answer");
  // Emptied for a yes and a no alike, so an answer counts once.
  auto run = std::exchange(pending_, nullptr);
  if (!close) return std::function<void()>();
  // After a yes, a further close request goes through without asking again.
  held_ = false;
  return run;
}

void CloseGuard::reset() {
  held_ = false;
  pending_ = nullptr;
}

void register_close_commands(CommandTable& table, CloseGuard& guard) {
  using Json = nlohmann::json;
  table.add_sync("window_hold_close", [&guard](const Json& args, CommandContext&) -> Result<Json> {
    guard.hold(args.at("held").get<bool>());
    return Json(nullptr);
  });
  table.add_sync("window_answer_close",
                 [&guard](const Json& args, CommandContext& ctx) -> Result<Json> {
                   auto close = guard.answer(args.at("close").get<bool>());
                   if (!close) return close.error();
                   // Not while the page's message is being answered: the window
                   // (and its web view) goes once the reply is out.
                   if (*close) ctx.run_on_main(std::move(*close));
                   return Json(nullptr);
                 });
}

}  // namespace ledgora
