/*
 * Moves and closes a POSIX descriptor with -1 as the empty mark; each hand-over or close stores -1
 * first, so no descriptor is closed twice.
 */
#include "auth_callback/unique_fd.h"

#include <unistd.h>

#include <cstring>
#include <utility>

namespace auth_callback {

ledgora::Error errno_error(int err) { return ledgora::make_error(std::strerror(err), err); }

UniqueFd& UniqueFd::operator=(UniqueFd&& other) noexcept {
  if (this != &other) {
    reset();
    fd_ = other.release();
  }
  return *this;
}

int UniqueFd::release() { return std::exchange(fd_, -1); }

void UniqueFd::reset() {
  if (fd_ >= 0) close(std::exchange(fd_, -1));
}

}  // namespace auth_callback
