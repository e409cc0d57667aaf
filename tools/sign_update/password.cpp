/*
 * Makes the two password sources. Each is a function that does its work when called, so creating
 * one opens no file and shows no prompt. The terminal source holds a Terminal while it asks, and
 * the destructor turns echo back on whichever way the call returns.
 */
#include "sign_update/password.h"

#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "sign_update/release.h"

namespace sign_update {
namespace {

// The terminal with its settings restored when done.
class Terminal {
 public:
  Terminal() : fd_(::open("/dev/tty", O_RDWR | O_CLOEXEC)) {
    if (fd_ >= 0 && ::tcgetattr(fd_, &saved_) == 0) {
      termios quiet = saved_;
      quiet.c_lflag &= ~static_cast<tcflag_t>(ECHO);
      // The flag is set only when the change took effect. It also guards the restore, so settings
      // that were never read are not written back.
      echo_off_ = ::tcsetattr(fd_, TCSAFLUSH, &quiet) == 0;
    }
  }
  ~Terminal() {
    if (echo_off_) ::tcsetattr(fd_, TCSAFLUSH, &saved_);
    if (fd_ >= 0) ::close(fd_);
  }
  Terminal(const Terminal&) = delete;
  Terminal& operator=(const Terminal&) = delete;

  bool usable() const { return echo_off_; }
  void say(std::string_view text) const { (void)!::write(fd_, text.data(), text.size()); }
  // One line without its newline; false at end of input or on an error.
  bool read_line(std::string& line) const {
    char c = 0;
    while (true) {
      const ssize_t n = ::read(fd_, &c, 1);
      if (n < 0 && errno == EINTR) continue;
      // What was typed before end of input is not used as a password, because the caller turns
      // false into an error.
      if (n <= 0) return false;
      if (c == '\n') return true;
      line.push_back(c);
    }
  }

 private:
  int fd_;
  termios saved_{};
  bool echo_off_ = false;
};

std::string first_line(std::string text) {
  // Without a newline find returns npos, and min then keeps the whole text. "abc\r\nx" is cut to
  // "abc\r" and then to "abc".
  text.resize(std::min(text.find('\n'), text.size()));
  if (!text.empty() && text.back() == '\r') text.pop_back();
  return text;
}

}  // namespace

PasswordSource password_from_file(std::filesystem::path path) {
  return [path]() -> ledgora::Result<std::string> {
    auto text = read_file(path);
    if (!text) return text.error();
    return first_line(std::move(*text));
  };
}

PasswordSource password_from_terminal() {
  return []() -> ledgora::Result<std::string> {
    const Terminal terminal;
    if (!terminal.usable()) {
      return ledgora::make_error(
          "the secret key is password-protected: give --password-file FILE or run on a "
          "terminal");
    }
    terminal.say("Password for the secret key: ");
    std::string password;
    const bool read = terminal.read_line(password);
    // The user's Enter is not echoed, so the line break is written here.
    terminal.say("\n");
    if (!read) return ledgora::make_error("no password was entered");
    return password;
  };
}

}  // namespace sign_update
