#pragma once

namespace ledgora {

// Starts the desktop program and runs its event loop. Does not return: the
// process ends with the event loop (exit status 101 when start-up fails).
[[noreturn]] void run();

}  // namespace ledgora
