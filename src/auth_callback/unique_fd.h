// RAII owner of a POSIX file descriptor, and the one place where errno
// becomes a ledgora::Error.
#pragma once

#include "ledgora/result.h"

namespace auth_callback {

// strerror text of `err`, with `err` as the code.
ledgora::Error errno_error(int err);

class UniqueFd {
 public:
  UniqueFd() = default;
  explicit UniqueFd(int fd) : fd_(fd) {}
  ~UniqueFd() { reset(); }
  UniqueFd(UniqueFd&& other) noexcept : fd_(other.release()) {}
  UniqueFd& operator=(UniqueFd&& other) noexcept;
  UniqueFd(const UniqueFd&) = delete;
  UniqueFd& operator=(const UniqueFd&) = delete;

  int get() const { return fd_; }
  explicit operator bool() const { return fd_ >= 0; }
  int release();
  void reset();  // closes; close errors are not reported

 private:
  int fd_ = -1;
};

}  // namespace auth_callback
