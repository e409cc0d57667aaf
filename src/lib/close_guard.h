// Closing the window while the page holds typed, unsaved input. The page says
// when it holds some; a close request is then handed to the page as the event
// `window-close-requested`, and the window closes only when the page answers
// that it may (after asking the user). A page that holds nothing, or none at
// all (not loaded yet, replaced), never delays a close.
//
// Main thread only.
#pragma once

#include <functional>

#include "ledgora/result.h"
#include "lib/command_table.h"

namespace ledgora {

class CloseGuard {
 public:
  // `ask` tells the page that the user asked to close the window.
  explicit CloseGuard(std::function<void()> ask) : ask_(std::move(ask)) {}

  void hold(bool held) { held_ = held; }
  bool held() const { return held_; }

  // The user asked to close the window. True: close it now. False: the page
  // has been asked, and `close` runs if it agrees; a repeated request asks
  // again and replaces the earlier `close`.
  bool request(std::function<void()> close);

  // The page's answer to the request it was asked. Returns the close to run
  // when it agreed, an empty function when it declined, and an error when no
  // request is waiting (the page cannot close the window on its own).
  Result<std::function<void()>> answer(bool close);

  // The page is gone (a new document replaced it): nothing is held any more
  // and a waiting request is dropped; the user asks again.
  void reset();

 private:
  std::function<void()> ask_;
  std::function<void()> pending_;  // the close of the waiting request
  bool held_ = false;
};

// window_hold_close {held: bool}: the page says whether it holds unsaved input.
// window_answer_close {close: bool}: the page's answer to a close request; the
// window closes after the reply, on the main loop. Both sync.
void register_close_commands(CommandTable& table, CloseGuard& guard);

}  // namespace ledgora
