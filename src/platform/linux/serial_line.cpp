/*
 * Opens a serial device for reading, puts it in raw mode and reads from it with a bounded wait;
 * separately, it lists the ports present. Opening checks the path, resolves links, checks the
 * result again and then hands the descriptor to a SerialLine, so a later failure closes it.
 * Reading waits in poll and then reads once without blocking: zero bytes means nothing has come
 * yet, an error means the line can't be used further. A descriptor has one owner; moving leaves -1
 * behind.
 */
#include "platform/serial_line.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <map>
#include <system_error>
#include <utility>

namespace ledgora::platform {
namespace {

namespace fs = std::filesystem;

std::string system_text(int error) { return std::strerror(error); }

// Compares plain ASCII ranges, so the locale has no say. An empty string fails, which rules out a
// bare "/dev/tty".
bool all_alnum(std::string_view s) {
  if (s.empty()) return false;
  for (const char c : s) {
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'))) return false;
  }
  return true;
}

bool all_digits(std::string_view s) {
  return !s.empty() && s.find_first_not_of("0123456789") == std::string_view::npos;
}

bool is_terminal_path(std::string_view path) {
  // 8 and 9 are the lengths of the prefixes. "/dev/ttyUSB0" leaves "USB0" and passes;
  // "/dev/tty/../sda" leaves "/../sda" and fails on the slash, so a path cannot climb out of /dev.
  if (path.starts_with("/dev/tty")) return all_alnum(path.substr(8));
  if (path.starts_with("/dev/pts/")) return all_digits(path.substr(9));
  return false;
}

Result<speed_t> speed_of(int baud) {
  // termios takes speed constants, not plain numbers, so a rate outside this table is refused, not
  // rounded to a near one.
  static const std::map<int, speed_t> speeds = {{1200, B1200},   {2400, B2400},    {4800, B4800},
                                                {9600, B9600},   {19200, B19200},  {38400, B38400},
                                                {57600, B57600}, {115200, B115200}};
  const auto it = speeds.find(baud);
  if (it == speeds.end()) return make_error("unsupported baud rate " + std::to_string(baud));
  return it->second;
}

Status configure(int fd, const LineSettings& settings) {
  // The settings are all checked before the device is touched, so a bad value leaves the line as
  // it was.
  auto speed = speed_of(settings.baud);
  if (!speed) return speed.error();
  if (settings.data_bits != 7 && settings.data_bits != 8)
    return make_error("data bits must be 7 or 8");
  if (settings.stop_bits != 1 && settings.stop_bits != 2)
    return make_error("stop bits must be 1 or 2");
  termios tio{};
  if (tcgetattr(fd, &tio) != 0)
    return make_error("cannot read the line settings: " + system_text(errno));
  // Raw mode comes first because it sets 8 data bits and no parity itself; done later, it would
  // undo the frame chosen below. With 7 data bits, even parity and 1 stop bit, the flags end as
  // CS7 and PARENB, without PARODD or CSTOPB.
  cfmakeraw(&tio);
  tio.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB | PARODD | CSTOPB | CRTSCTS);
  // CLOCAL ignores the modem control lines, so a device that doesn't drive carrier detect still
  // works. CREAD turns the receiver on.
  tio.c_cflag |= CLOCAL | CREAD | (settings.data_bits == 7 ? CS7 : CS8);
  if (settings.parity != Parity::kNone) {
    tio.c_cflag |= PARENB;
    if (settings.parity == Parity::kOdd) tio.c_cflag |= PARODD;
    // PARENB adds the parity bit to the frame; INPCK is what has it checked on arriving bytes.
    tio.c_iflag |= INPCK;
  }
  if (settings.stop_bits == 2) tio.c_cflag |= CSTOPB;
  // With both at zero a read returns at once with what is there. The waiting is left to poll in
  // read_some, where the caller's timeout applies.
  tio.c_cc[VMIN] = 0;
  tio.c_cc[VTIME] = 0;
  cfsetispeed(&tio, *speed);
  cfsetospeed(&tio, *speed);
  if (tcsetattr(fd, TCSANOW, &tio) != 0)
    return make_error("cannot set the line: " + system_text(errno));
  // What waited in the buffer is an old weight, not the one on the scale now.
  tcflush(fd, TCIFLUSH);
  return {};
}

}  // namespace

Status check_serial_device_path(const std::string& path) {
  if (!is_terminal_path(path)) return make_error("not a serial device path: " + path);
  return {};
}

Result<SerialLine> SerialLine::open(const std::string& path, const LineSettings& settings) {
  // The name is checked before the file system is asked anything about it. A link /dev/ttyX to
  // /dev/ttyUSB0 passes both checks, one to /dev/sda fails the second, and a /dev/serial/by-id
  // path is refused here already.
  if (auto st = check_serial_device_path(path); !st) return st.error();
  // A link under /dev must still lead to a terminal device.
  std::error_code ec;
  const fs::path real = fs::canonical(path, ec);
  if (ec) return make_error(path + ": " + ec.message());
  if (auto st = check_serial_device_path(real.string()); !st) return st.error();
  // O_NONBLOCK keeps open from waiting for a carrier, O_NOCTTY keeps the device from becoming our
  // controlling terminal, and O_CLOEXEC keeps the descriptor from surviving an exec.
  const int fd = ::open(real.c_str(), O_RDONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return make_error(path + ": " + system_text(errno));
  // Owns the descriptor from here on, so the error returns below close it.
  SerialLine line(fd);
  struct stat info {};
  // Asks the open descriptor, not the path, so the answer is about the very file that will be
  // read.
  if (fstat(fd, &info) != 0 || !S_ISCHR(info.st_mode) || !isatty(fd))
    return make_error(path + ": not a terminal device");
  if (auto st = configure(fd, settings); !st) return make_error(path + ": " + st.error().message);
  return line;
}

SerialLine::~SerialLine() {
  if (fd_ >= 0) ::close(fd_);
}

SerialLine::SerialLine(SerialLine&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}

SerialLine& SerialLine::operator=(SerialLine&& other) noexcept {
  // Without this test a self-move would close the descriptor it is about to keep.
  if (this != &other) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = std::exchange(other.fd_, -1);
  }
  return *this;
}

Result<std::size_t> SerialLine::read_some(char* buffer, std::size_t size,
                                          std::chrono::milliseconds timeout) {
  pollfd p{.fd = fd_, .events = POLLIN, .revents = 0};
  // A timeout of zero only looks, and a negative one waits without limit.
  const int ready = ::poll(&p, 1, static_cast<int>(timeout.count()));
  if (ready < 0) {
    // A signal ends the wait early, so zero bytes can come back before the timeout has passed.
    if (errno == EINTR) return std::size_t{0};
    return make_error("cannot wait for the device: " + system_text(errno));
  }
  if (ready == 0) return std::size_t{0};
  // poll itself succeeds for a descriptor that isn't open and reports it only in revents.
  if (p.revents & POLLNVAL) return make_error("the device is closed");
  // Tried even when a hang-up is flagged, so bytes that came before it are delivered first and the
  // loss shows on a later call.
  const ssize_t n = ::read(fd_, buffer, size);
  if (n > 0) return static_cast<std::size_t>(n);
  if (n < 0 && (errno == EAGAIN || errno == EINTR)) return std::size_t{0};
  // A vanished USB adapter reads as EIO/ENODEV, a closed peer as EOF/EIO.
  if (n == 0 || (p.revents & (POLLHUP | POLLERR)))
    return make_error("the device is gone (unplugged or closed)");
  return make_error("the device is gone: " + system_text(errno));
}

std::vector<SerialPort> serial_ports() {
  std::error_code ec;
  std::map<std::string, std::string> names;  // real path -> udev's name
  // Without this folder the error code makes the loop empty, and the ports then go by their paths.
  for (const auto& link : fs::directory_iterator("/dev/serial/by-id", ec)) {
    const fs::path real = fs::canonical(link.path(), ec);
    if (!ec) names[real.string()] = link.path().filename().string();
  }
  std::vector<SerialPort> ports;
  for (const auto& entry : fs::directory_iterator("/sys/class/tty", ec)) {
    const std::string name = entry.path().filename().string();
    const bool adapter = name.starts_with("ttyUSB") || name.starts_with("ttyACM");
    // Drops the other entries of this class, such as the virtual consoles tty0 and tty1.
    if (!adapter && !name.starts_with("ttyS")) continue;
    // The kernel makes 32 ttyS placeholders; only those with a device bound
    // to a driver other than the placeholder driver are real ports.
    const fs::path driver = entry.path() / "device" / "driver";
    if (!fs::exists(driver, ec)) continue;
    if (!adapter && fs::canonical(driver, ec).filename() == "serial8250") continue;
    const std::string path = "/dev/" + name;
    if (!fs::exists(path, ec)) continue;
    const auto named = names.find(path);
    ports.push_back({path, named == names.end() ? path : named->second});
  }
  // Directory order is unspecified, so sorting gives a stable list. It is text order: ttyS10 comes
  // before ttyS2.
  std::sort(ports.begin(), ports.end(),
            [](const SerialPort& a, const SerialPort& b) { return a.path < b.path; });
  return ports;
}

}  // namespace ledgora::platform
